// The colour matrix of a USB camera and the host processing of its raw frames
// through the real camera access library, over the simulated USB library.
#include "tests/driver/cameras/UsbFeatureFixture.h"

#include "driver/cameras/UsbColorMatrixRows.h"
#include "driver/cameras/UsbReferenceRecords.h"

namespace vyk::driver {
namespace {

using test_usb::Record;

// Drives the USB camera object over the simulated USB library and checks two roads. The
// colour-matrix tests set a source, a matrix or a balance, then count the writes of the
// colour-matrix record and read the record back. The host-processing tests send raw frames through
// the loaded camera access library, some of whose binding rows are replaced by scripted functions
// for one test. Those functions report through static members that outlive a test, so a test that
// relies on one sets it first. Scripts must be in place before the grab or reference that is to
// reach them.
class UsbColorMatrix : public test_usb::UsbFeatureTest {};

TEST_F(UsbColorMatrix, CorrectColorsSelectsASourceAndWritesOnce)
{
    // The calls are cleared after opening, so the count of writes covers the acquisition alone.
    CamUK& camera = OpenWith(true, {});
    puxAcquisParams params = Params(0, 1, 0);
    params.correctColors = 2;
    ClearCalls();
    ASSERT_EQ(camera.PrepareAcquisition(params, true), 0);
    EXPECT_EQ(Writes(usbfn::kColorMatrix), 1);
    auto& matrix = static_cast<UsbColorMatrixFeature&>(*camera.GetColorMatrixIF());
    // The code 2 selects source 1: a nonzero code comes out one lower as an index.
    EXPECT_EQ(matrix.Selected(), 1);
    const auto record = Written(usbfn::kColorMatrix, 20);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 1);
    // The expected record is built from the engine's own final matrix. This checks that the bytes
    // sent agree with the selected source, whatever its coefficients are: two leading bytes, then
    // nine 16-bit values, 2 + 18 = 20 bytes.
    UsbColorMatrixRecord expected{};
    SetUsbColorMatrixRows(expected, matrix.Final());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record.begin()));
    // The count stays at 1 because an unchanged request must not write the record again.
    ASSERT_EQ(camera.PrepareAcquisition(params, true), 0);
    EXPECT_EQ(Writes(usbfn::kColorMatrix), 1) << "the same request again";
}

TEST_F(UsbColorMatrix, AUserMatrixWhileAnotherSourceIsSelected)
{
    CamUK& camera = OpenWith(true, {});
    auto& matrix = static_cast<UsbColorMatrixFeature&>(*camera.GetColorMatrixIF());
    // Source 1 is written first, so that there is a known record to compare with after the user
    // matrix is set.
    matrix.Select(1);
    ASSERT_EQ(matrix.WriteRecord(), 0);
    const auto before = Written(usbfn::kColorMatrix, 20);
    ClearCalls();
    const double user[9] = {0.4, 0.35, 0.25, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(matrix.SetColorMatrix(user), 0);
    // The user matrix is only stored while source 1 is selected: no write, the camera's record
    // unchanged and the selection kept. It can still be read back.
    EXPECT_EQ(Writes(usbfn::kColorMatrix), 0);
    EXPECT_EQ(Written(usbfn::kColorMatrix, 20), before);
    EXPECT_EQ(matrix.Selected(), 1);
    double out[9] = {};
    ASSERT_EQ(matrix.GetColorMatrix(out), 0);
    EXPECT_EQ(out[1], 0.35);

    // With the user matrix selected it goes to the camera.
    matrix.Select(3);
    ASSERT_EQ(matrix.SetColorMatrix(user), 0);
    EXPECT_EQ(Writes(usbfn::kColorMatrix), 1);
    // A saturation of 3.5 is out of range and is refused with 8, the same answer as for a null
    // pointer.
    const puxSaturation outside{1, 3.5};
    EXPECT_EQ(matrix.ActivateSaturationControl(&outside), 8);
    EXPECT_EQ(matrix.ActivateSaturationControl(nullptr), 8);
}

TEST_F(UsbColorMatrix, BalanceSelectsTheIdentitySourceAndWrites)
{
    CamUK& camera = OpenWith(true, {});
    auto& matrix = static_cast<UsbColorMatrixFeature&>(*camera.GetColorMatrixIF());
    ClearCalls();
    // One exponent differs from zero, so the balance is not neutral. With no source selected
    // before, the identity source 4 carries it, and the record is written at once without a
    // separate WriteRecord.
    const double exponents[3] = {0.5, 0, 0};
    ASSERT_EQ(matrix.SetColorBalance(exponents, 1), 0);
    EXPECT_EQ(matrix.Selected(), 4);
    EXPECT_EQ(Writes(usbfn::kColorMatrix), 1);
    const double outside[3] = {0, 0, 2};
    EXPECT_EQ(matrix.SetColorBalance(outside, 1), 8);
}

TEST_F(UsbColorMatrix, MonochromeInitializeKeepsTheUserMatrix)
{
    // A monochrome camera still stores a user matrix. Initialize must not put another one in its
    // place, so the 2.0 set before it is read back after it.
    CamUK& camera = OpenWith(false, {});
    ColorMatrixIF& matrix = *camera.GetColorMatrixIF();
    const double user[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    ASSERT_EQ(matrix.SetColorMatrix(user), 0);
    ASSERT_EQ(matrix.Initialize(), 0);
    double out[9] = {};
    ASSERT_EQ(matrix.GetColorMatrix(out), 0);
    EXPECT_EQ(out[0], 2.0);
}

// A raw Bayer frame of 64 x 48 12-bit samples.
struct RawFrame {
    // The samples are built before the constructor body takes their address. The record only
    // points into the vector, so a copied RawFrame would still point at the samples of the one it
    // was copied from.
    RawFrame() : samples(64 * 48, 2048)
    {
        record.Version = PUX_VERSION_300V;
        record.Bytes = sizeof(puxImg);
        record.dimX = 64;
        record.dimY = 48;
        record.pBw = samples.data();
        record.channels = 1;
        record.bitmask = 0xFFF;
        record.bytesperPixel = 2;
        // One plane of two bytes a sample: 64 x 48 x 2 = 6144 bytes.
        record.channelBytes = 64 * 48 * 2;
        record.stdTicks = 5000;
        record.exposuretime = 5000;
        record.orientation = 1;
    }
    std::vector<uint16_t> samples;
    puxImg record{};
};

// A colour camera with host processing, and the means to replace rows of the library's binding
// table. Each replaced entry is saved with its row and put back in TearDown, so a script never
// reaches the next test.
class UsbHostProcessingTest : public test_usb::UsbFeatureTest {
protected:
    void TearDown() override
    {
        // The order matters: the real entries come back first, then the library is ended while it
        // is still loaded, then it is unloaded, and the base fixture goes last.
        for (const auto& [row, entry] : replaced_) {
            lumx::Rows()[row].entry.store(entry);
        }
        // The processing made the library's offline context, which its exit ends.
        LUMX_Exit();
        UnloadCameraAccessLibrary();
        UsbFeatureTest::TearDown();
    }
    // The colour camera after a single acquisition of the window with these
    // codes, which ran through the host processing; its completion is the first.
    CamUK& Grabbed(int32_t ciCode, int32_t transfer, uint32_t correctColors = 0)
    {
        CamUK& camera = OpenWith(true, {});
        puxAcquisParams params = Params(0, 1, transfer);
        params.ciCode = ciCode;
        params.correctColors = PUX_BOOL(correctColors);
        // The checks here are EXPECT and not ASSERT, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_EQ(camera.Grab(&params, nullptr), 0);
        EXPECT_TRUE(completions_.WaitFor(1));
        return camera;
    }
    // A binding row of the loaded library calls `function` until the test ends.
    template <class Function> void Script(size_t row, Function function)
    {
        ASSERT_EQ(EnsureCameraAccessLibrary(), 0);
        replaced_.emplace_back(row, lumx::Rows()[row].entry.load());
        lumx::Rows()[row].entry.store(reinterpret_cast<void (*)()>(function));
    }
    // Every call of LUMX_Set_DIBLuts is counted, then made.
    void CountDibLuts()
    {
        Script(lumx::Set_DIBLuts, &CountingDibLuts);
        // Script has just appended the saved entry, so the last pair holds the real function that
        // the counting one forwards to.
        realDibLuts_ = replaced_.back().second;
    }
    // The host black reference from the two raw frames: a mark behind the block's
    // header.
    static int32_t ScriptedBlack(const LUMX_IMAGE* first, const LUMX_IMAGE* second, void* block)
    {
        ++blackCalls;
        // The ticks tell the test at which two exposures the raw frames were taken, the first
        // argument first.
        blackTicks = {first->Ticks, second->Ticks};
        static_cast<uint8_t*>(block)[64] = 0xB1;
        return 0;
    }
    // Notes the exposure of the frame and answers whatever the test has set, so that failures of
    // the library can be played as well.
    static int32_t ScriptedWhite(const LUMX_IMAGE* frame, void*, void*)
    {
        whiteTicks = frame->Ticks;
        return whiteAnswer;
    }
    static inline int blackCalls = 0;
    static inline uint32_t whiteTicks = 0;
    static inline int32_t whiteAnswer = 0;
    static inline std::array<uint32_t, 2> blackTicks{};
    std::vector<std::pair<size_t, void (*)()>> replaced_;
    // Static, because the binding table holds plain function pointers. It keeps the red table's
    // pointer, then calls the real function with unchanged arguments, so the frame is processed as
    // usual.
    static int32_t CountingDibLuts(uint32_t low, uint32_t high, const uint8_t* grey, const uint8_t* red,
                                   const uint8_t* green, const uint8_t* blue, int32_t length)
    {
        ++dibLutCalls;
        lastDibRed = red;
        return reinterpret_cast<decltype(&CountingDibLuts)>(realDibLuts_)(low, high, grey, red, green, blue, length);
    }
    static inline void (*realDibLuts_)() = nullptr;
    static inline int dibLutCalls = 0;
    static inline const uint8_t* lastDibRed = nullptr;
};

TEST_F(UsbHostProcessingTest, OnlyOnePlaneRawFramesAreProcessed)
{
    CamUK& camera = Grabbed(1, 4);
    LUMXofflineIF& host = *camera.GetLUMXofflineIF();
    ASSERT_EQ(host.Prepare(), 0) << "the camera access library beside the driver";
    RawFrame raw;
    raw.record.channels = 3;
    // Three channels are refused with 1 although the plane pointer is set; one channel without a
    // plane is refused the same way.
    EXPECT_EQ(host.Process(&raw.record, nullptr), 1);
    raw.record.channels = 1;
    raw.record.pBw = nullptr;
    EXPECT_EQ(host.Process(&raw.record, nullptr), 1);
}

TEST_F(UsbHostProcessingTest, ARawFrameBecomesThreeEightBitPlanes)
{
    CamUK& camera = Grabbed(1, 4, 1);
    // The same conversion is checked twice: on the frame that the grab delivered, and on a raw
    // frame handed to Process directly.
    const auto delivered = completions_.At(0);
    EXPECT_EQ(delivered.status, 0);
    EXPECT_EQ(delivered.copy.channels, 3);
    EXPECT_EQ(delivered.copy.bitmask, 255u);
    RawFrame raw;
    // Without a list of client records the result replaces the raw record's own description: three
    // planes of 64 x 48 = 3072 bytes, and the single plane pointer is cleared.
    ASSERT_EQ(camera.GetLUMXofflineIF()->Process(&raw.record, nullptr), 0);
    EXPECT_EQ(raw.record.channels, 3);
    EXPECT_EQ(raw.record.bitmask, 255u);
    EXPECT_EQ(raw.record.bytesperPixel, 1u);
    EXPECT_EQ(raw.record.channelBytes, 64u * 48);
    ASSERT_NE(raw.record.pGreen, nullptr);
    EXPECT_EQ(raw.record.pBw, nullptr);
}

TEST_F(UsbHostProcessingTest, IntoTheClientsRecord)
{
    CamUK& camera = Grabbed(1, 0);
    RawFrame raw;
    test_usb::ClientImage client(64, 48, 3);
    // With a list, the result goes to the client's record, which also takes over the raw frame's
    // bit mask, ticks and orientation.
    puxImg* list[1] = {&client.record};
    ASSERT_EQ(camera.GetLUMXofflineIF()->Process(&raw.record, list), 0);
    EXPECT_EQ(client.record.bitmask, 0xFFFu) << "the raw frame's";
    EXPECT_EQ(client.record.stdTicks, 5000u);
    EXPECT_EQ(client.record.orientation, 1u);
}

TEST_F(UsbHostProcessingTest, ADibWithGammaOffStillResetsTheDibTables)
{
    // The counter is installed before the grab, because the acquired frame goes through the
    // processing too and makes the first call.
    CountDibLuts();
    dibLutCalls = 0;
    CamUK& camera = Grabbed(1, 219);
    EXPECT_EQ(dibLutCalls, 1) << "the acquisition's frame";
    EXPECT_EQ(completions_.At(0).copy.channels, PUX_CHANNELS_DIB);
    RawFrame raw;
    ASSERT_EQ(camera.GetLUMXofflineIF()->Process(&raw.record, nullptr), 0);
    EXPECT_EQ(dibLutCalls, 2);
    EXPECT_EQ(lastDibRed, nullptr) << "the identity tables";
    EXPECT_EQ(raw.record.channels, PUX_CHANNELS_DIB);
    // The orientation changes from 1 to 2 with the DIB. A row of 64 pixels with 3 bytes each is
    // 192 bytes, so 48 rows give 9216.
    EXPECT_EQ(raw.record.orientation, 2u);
    EXPECT_EQ(raw.record.channelBytes, 48u * 192);
}

TEST_F(UsbHostProcessingTest, AHostWhiteReferenceNeedsTheHostBlack)
{
    CamUK& camera = Grabbed(1, 4);
    auto& host = static_cast<UsbHostProcessing&>(*camera.GetLUMXofflineIF());
    // No black reference has been made, so the white one is refused with 40 and there is no black
    // block to copy out.
    EXPECT_EQ(host.ComputeWhiteReference(1000), 40);
    uint8_t buffer[16] = {};
    EXPECT_EQ(host.CopyBlackOut(buffer), 8) << "no block";
}

TEST_F(UsbHostProcessingTest, AColourCamerasReferencesKeepTheirHostBlocks)
{
    Script(lumx::BlackShading2FromRawImages, &ScriptedBlack);
    blackCalls = 0;
    // The capabilities give a 64 x 48 sensor and exposures from 20 to 2000000 in steps of 1, so
    // both exposures expected of the black reference, 20 and 1000000, can be set exactly.
    CamUK& camera = OpenWith(true, {{usbfn::kMultiShot, Record(4).u16(0, 8)},
                                    {usbfn::kResolution, Record(48).u16(2, 4096).u16(10, 64).u16(12, 48)},
                                    {usbfn::kExposure, test_usb::ExposureRanges({{20, 2000000, 1}})}});
    Answer(0, usbfn::kReferences, Record(32).u32(12, 100));
    ShadingIF& shading = *camera.GetShadingIF();
    ASSERT_EQ(shading.GetBlackRef(nullptr, 0), 0);
    EXPECT_EQ(blackCalls, 1);
    EXPECT_EQ(blackTicks, (std::array<uint32_t, 2>{20, 1000000})) << "the smallest exposure and one second";

    // The camera's part of the saved reference is 6144 + 2048 = 8192 bytes; what GetBlackRefLength
    // reports beyond that is the host block.
    const uint32_t cameraPart = 64 * 48 * 2 + 2048;
    uint32_t length = 0;
    ASSERT_EQ(shading.GetBlackRefLength(&length), 0);
    ASSERT_GT(length, cameraPart) << "the host block comes first";
    const uint32_t host = length - cameraPart;
    std::vector<uint8_t> buffer(length);
    ASSERT_EQ(shading.SaveBlackRef(buffer.data()), 0);
    // The host block begins with its own length. Offsets 40 and 44 are its words 10 and 11, and
    // byte 64 carries the mark left by ScriptedBlack.
    EXPECT_EQ(le::Get32(buffer.data()), host);
    EXPECT_EQ(le::Get32(buffer.data() + 40), 0x1234u) << "the camera's GUID";
    EXPECT_EQ(le::Get32(buffer.data() + 44), 0x000A4700u);
    EXPECT_EQ(buffer[64], 0xB1);
    // The camera's part follows directly behind the host block; its first word is the 100 scripted
    // in the references answer.
    EXPECT_EQ(le::Get32(buffer.data() + host), 100u);
    EXPECT_EQ(le::Get32(buffer.data() + host + 4), kBlackTag);

    auto& offline = static_cast<UsbHostProcessing&>(*camera.GetLUMXofflineIF());
    camera.FreeInternalMemory(2);
    // The buffer still holds the saved reference. The refused copy must leave it as it is, because
    // the next step restores from it.
    EXPECT_EQ(offline.CopyBlackOut(buffer.data()), 8) << "freed";
    ASSERT_EQ(shading.RestoreBlackRef(buffer.data()), 0);
    std::vector<uint8_t> copy(host);
    ASSERT_EQ(offline.CopyBlackOut(copy.data()), 0);
    EXPECT_EQ(copy[64], 0xB1) << "the host block restored";
    // The white reference from one raw frame at the exposure asked for.
    whiteAnswer = 0;
    Script(lumx::WhiteShading2FromRawImage, &ScriptedWhite);
    // This succeeds only because the host black block was restored above; without one the answer
    // would be 40.
    ASSERT_EQ(offline.ComputeWhiteReference(1000), 0);
    EXPECT_EQ(whiteTicks, 1000u);
    std::vector<uint8_t> white(offline.WhiteSize());
    ASSERT_FALSE(white.empty());
    ASSERT_EQ(offline.CopyWhiteOut(white.data()), 0);
    EXPECT_EQ(le::Get32(white.data()), white.size());
    EXPECT_EQ(le::Get32(white.data() + 80), 0x1234u) << "the camera's GUID in words 20 and 21";
    EXPECT_EQ(le::Get32(white.data() + 84), 0x000A4700u);
    // The library's answers are translated: 32 becomes 42 and 31 becomes 43.
    whiteAnswer = 32;
    EXPECT_EQ(offline.ComputeWhiteReference(1000), 42);
    whiteAnswer = 31;
    EXPECT_EQ(offline.ComputeWhiteReference(1000), 43);

    // The library computes no shading table: the frame is processed without the shading step.
    puxAcquisParams params = Params(0, 1, 4);
    params.ciCode = 1;
    params.buseblackref = 1;
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    EXPECT_EQ(completions_.At(0).status, 0);
    EXPECT_EQ(completions_.At(0).copy.channels, 3);
}

}  // namespace
}  // namespace vyk::driver
