// The driver object's camera operations: a registered camera (a scripted USB camera of the
// simulated USB library) receives them with their arguments; without one each answers its
// fixed value.
#include "driver/api/CameraServices.h"
#include "driver/api/PuxImpl.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/DefaultColorMatrices.h"
#include "driver/cameras/LumxBinding.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vyk::driver {
namespace {

// A gain feature that keeps what it is given.
class RecordingGain : public GainIF {
public:
    int32_t SetGain(double gain) override
    {
        last = gain;
        return 0;
    }
    // Holds -1 until the first call, so a gain that did not arrive can be told from one that did.
    double last = -1;
};

// Answers each call with a value built from its arguments or with a fixed one that is easy to
// recognize, so a test can tell that the call arrived here and with its arguments in the right
// order.
class ForwardedCamera : public CamBase {
public:
    using CamBase::CamBase;
    // Must stop the threads in this destructor: once its body is left, virtual calls on the object
    // reach the base class's versions and the members below are destroyed.
    ~ForwardedCamera() override { StopThreads(); }
    // Connect sets the opened state and Close clears it; Open leaves it alone.
    int32_t Connect(int32_t) override
    {
        SetOpened(true);
        return 0;
    }
    int32_t Open() override { return 0; }
    int32_t Close() override
    {
        SetOpened(false);
        return 0;
    }
    int32_t IsOpen() override { return Opened() ? 1 : 0; }
    int32_t GetSubtype() override { return 0; }
    // Returns the low byte of the code, which is the last character of a four character code.
    int32_t Dispose(void*, uint32_t code) override { return int32_t(code & 0xFF); }
    int32_t LiveStatus() override { return 5; }
    // Gives each argument its own decimal place, so 3, 2 and 1 become 321 and swapped arguments
    // show at once.
    uint32_t MSecToTicks(uint32_t msec, int32_t am, int32_t speed) override { return msec * 100 + am * 10 + speed; }
    Tt MSecToTt(uint32_t msec, int32_t, int32_t) override { return {msec, 7}; }
    GainIF* GetGainIF() override { return &gain; }
    LUMXofflineIF* GetLUMXofflineIF() override { return &offline; }

    RecordingGain gain;
    struct : LUMXofflineIF {
        int32_t Prepare() override { return 42; }
    } offline;
};

class Forwarding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cameras the registry creates through this factory are of the scripted class, which is
        // what the cast in the gain test relies on.
        pux().Registry().SetFactory([](uint32_t low, uint32_t high, int32_t model) {
            return std::make_shared<ForwardedCamera>(low, high, model);
        });
    }
    void TearDown() override
    {
        // The driver object is a single instance that outlives the test. It is shut down while the
        // factory is still set, and then factory and environment are put back for the next test.
        pux().Exit();
        pux().Registry().SetFactory(nullptr);
        ::unsetenv("VYK_SIM_CONFIG");
    }

    static PuxImpl& pux() { return *PuxImpl::Instance(); }

    // The USB back end up with one simulated camera of type 6.
    void startUsb()
    {
        // The temporary stream is closed at the end of this statement, so the settings are on disk
        // before the variable names the file.
        std::ofstream(config_ / "sim.ini") << "[torfex]\nnocameras = 1\n[torfex.camera1]\nunit = 4660\n"
                                              "product = 49153\nproduction = 0\n";
        ::setenv("VYK_SIM_CONFIG", (config_ / "sim.ini").c_str(), 1);
        // The simulator is reset after its configuration is in place and before the driver starts
        // the back end.
        const auto reset = reinterpret_cast<decltype(&::torfexsim_Reset)>(simulator_.symbol("torfexsim_Reset"));
        reset();
        uint32_t success = 0;
        EXPECT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_USB, &success), 0);
    }

    // That camera found and opened.
    CameraGuid openUsbCamera()
    {
        startUsb();
        // The count goes in as the room in the list and comes back as the number of cameras found.
        uint64_t list[4] = {};
        uint32_t count = 4;
        // These are EXPECT checks because ASSERT can only be used in functions that return void;
        // after a failure the test goes on with whatever stands in the list.
        EXPECT_EQ(pux().FindCameras(&count, list), 0);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(pux().OpenCamera(list[0]), 0);
        return list[0];
    }

    test::TempFolder config_;
    platform::SharedLibrary simulator_ = platform::SharedLibrary::open(platform::programFolder() / "libtorfex.so");
};

TEST_F(Forwarding, WithoutCameraEachOperationAnswersItsValue)
{
    // A GUID of type 7 for which no camera is opened. Operations without a camera answer either 0
    // or the error 3, and setting the exposure time belongs to the ones that answer 0.
    const CameraGuid none = makeGuid(0x1234, 7);
    uint32_t length = 0;
    double gain = 0;
    puxAcquisParams params{};
    EXPECT_EQ(pux().GetBlackRefLength(none, &length), 0u);
    EXPECT_EQ(pux().LiveStatus(none), 0);
    EXPECT_EQ(pux().MSecToTicks(none, 100, 0, 0), 0u);
    EXPECT_EQ(pux().GetGain(none, &gain), 3);
    EXPECT_EQ(pux().GetAcquisParams(none, &params), 3);
    EXPECT_EQ(pux().MSecToTt(none, 100, 0, 0).addTicks, 0u);
    EXPECT_EQ(pux().SetExposureTime(none, 100), 0);
    EXPECT_EQ(pux().SetGain(none, 2.0), 3);
    EXPECT_EQ(pux().Dispose(none, nullptr, PUX_FOURCC('C', 'J', 'O', 'P')), 3);
    EXPECT_EQ(pux().Dispose(none, nullptr, PUX_FOURCC('X', 'Y', 'Z', 'W')), 3);

    // The behavior call with GUID 0 and value 2 turns the refreshed search on. The next call
    // answers 3 for want of a camera, yet still turns it off, so the error does not mean that
    // nothing changed.
    EXPECT_EQ(pux().ConfigureBehavior(0, 2), 0);
    EXPECT_TRUE(pux().RefreshSearch());
    EXPECT_EQ(pux().ConfigureBehavior(none, 0), 3);
    EXPECT_FALSE(pux().RefreshSearch());

    // "AGCM" answers from the GUID's type alone: type 7 takes row 12.
    ColorMatrix matrix{};
    ASSERT_EQ(pux().Dispose(none, matrix.data(), PUX_FOURCC('A', 'G', 'C', 'M')), 0);
    EXPECT_EQ(matrix, DefaultColorMatrixTable()[12].matrix);
}

TEST_F(Forwarding, ARegisteredCameraReceivesTheCalls)
{
    const CameraGuid guid = openUsbCamera();
    EXPECT_EQ(pux().MSecToTicks(guid, 3, 2, 1), 321u);
    EXPECT_EQ(pux().MSecToTt(guid, 9, 0, 0).addTicks, 7u);
    EXPECT_EQ(pux().LiveStatus(guid), 5);
    EXPECT_EQ(pux().Dispose(guid, nullptr, PUX_FOURCC('X', 'Y', 'Z', 'W')), 'W');
    // This code does not reach the camera's Dispose, which would answer with the letter P; the 42
    // comes from the offline interface.
    EXPECT_EQ(pux().Dispose(guid, nullptr, PUX_FOURCC('C', 'J', 'O', 'P')), 42);
    // The base class's own answers reach the client too.
    EXPECT_EQ(pux().SetWhiteBalanceFromRect(guid, nullptr), 18);
    puxAcquisParams params{};
    EXPECT_EQ(pux().GetAcquisParams(guid, &params), 0);
    EXPECT_EQ(params.Version, PUX_VERSION_300V);
}

TEST_F(Forwarding, SetGainClampsToTheTypesRange)
{
    const CameraGuid guid = openUsbCamera();
    CameraTypeInfo summary{};
    ASSERT_EQ(pux().GetCameraTypeSummary(guid, &summary), 0);
    const double lowest = summary.GainRange[0];  // copies: the packed record's doubles are unaligned
    const double highest = summary.GainRange[1];
    auto* camera = static_cast<ForwardedCamera*>(pux().Registry().FindCamera(guid).get());
    ASSERT_NE(camera, nullptr);
    // A gain out of range is not refused: the call succeeds and the camera receives the nearest
    // limit of its type.
    EXPECT_EQ(pux().SetGain(guid, highest + 100), 0);
    EXPECT_EQ(camera->gain.last, highest);
    EXPECT_EQ(pux().SetGain(guid, 0.0), 0);
    EXPECT_EQ(camera->gain.last, lowest);
}

// The camera access library's defect search, scripted: it answers `answerBytes` bytes of
// defect words, or asks for more room (17) with the length it needs.
struct DefectSearchScript {
    // The binding holds a plain function pointer, which cannot carry an object, so the script and
    // what it records live in static members.
    static inline int32_t answerBytes = 0;
    static inline int32_t code = 0;
    static inline int32_t calls = 0;
    static inline int32_t methodSeen = -1;
    static inline uint32_t bitsSeen = 0;

    static int32_t search(const LUMX_IMAGE* image, const LumxBlemishParameters* parameters, LumxDefectBuffer*,
                          LumxDefectBuffer* result, int32_t capacity)
    {
        ++calls;
        methodSeen = parameters->Method;
        bitsSeen = image->BitsPerSample;
        // The length is written before the capacity check, so the caller learns how much room it
        // needs even when the answer is 17.
        result->Size = answerBytes;
        if (answerBytes > capacity) {
            return 17;
        }
        std::memset(result->Words, 0x5A, size_t(answerBytes));
        return code;
    }
};

class DefectSearch : public Forwarding {
protected:
    void SetUp() override
    {
        // The base fixture comes first on the way up and last on the way down, where the saved
        // binding entry is restored before the driver shuts down.
        Forwarding::SetUp();
        LumxRow& row = lumx::Rows()[lumx::BlemishSuche];
        saved_ = row.entry.load();
        row.entry.store(reinterpret_cast<void (*)()>(&DefectSearchScript::search));
        // Static values survive from one test to the next, so the counter and the code start
        // afresh here. The answer length is not reset; a test that reaches the script sets it
        // itself.
        DefectSearchScript::calls = 0;
        DefectSearchScript::code = 0;
        image_.bitmask = 0xFFF;
        image_.orientation = 3;
    }
    void TearDown() override
    {
        lumx::Rows()[lumx::BlemishSuche].entry.store(saved_);
        Forwarding::TearDown();
    }

    // Starts each search with a zeroed buffer, so bytes the driver did not write stay 0. The
    // result record carries the capacity in and the size out.
    int32_t search(int32_t capacity)
    {
        buffer_.assign(size_t(capacity), 0);
        result_ = {capacity, buffer_.data()};
        return pux().SearchBlemishes(&image_, parameters_.data(), &result_);
    }

    void (*saved_)() = nullptr;
    puxImg image_{};
    std::array<uint8_t, 616> parameters_{};
    std::vector<uint8_t> buffer_;
    puxBlemishResult result_{};
};

TEST_F(DefectSearch, NeedsTheUsbBackEndAndAllPointers)
{
    EXPECT_EQ(search(4096), 19);
    startUsb();
    // The search above has already filled in the result record, so the missing image is the one
    // fault. The error 8 must come before the library is called.
    EXPECT_EQ(pux().SearchBlemishes(nullptr, parameters_.data(), &result_), 8);
    EXPECT_EQ(DefectSearchScript::calls, 0);
}

TEST_F(DefectSearch, AnswerCopiedWithTheOrientationWord)
{
    startUsb();
    DefectSearchScript::answerBytes = 100;
    DefectSearchScript::code = 40;  // defects found counts as success
    ASSERT_EQ(search(4096), 0);
    EXPECT_EQ(result_.size, 100);
    EXPECT_EQ(DefectSearchScript::methodSeen, 1) << "word 0 flipped";
    EXPECT_EQ(DefectSearchScript::bitsSeen, 12u);
    uint16_t orientation = 0;
    // The orientation is a 16-bit word at byte 24 of the answer. The script filled it with 0x5A
    // bytes, so the 2 was written by the driver, from the image's orientation 3. It is copied out
    // because the buffer is a plain byte array.
    std::memcpy(&orientation, buffer_.data() + 24, sizeof orientation);
    EXPECT_EQ(orientation, 2);
    // Byte 99 is the last of the 100 answered, and byte 100 must stay untouched.
    EXPECT_EQ(buffer_[99], 0x5A);
    EXPECT_EQ(buffer_[100], 0);

    DefectSearchScript::code = 5;
    EXPECT_EQ(search(4096), 31);
}

TEST_F(DefectSearch, TooSmallACapacityReportsTheNeededSize)
{
    startUsb();
    DefectSearchScript::answerBytes = 100;
    // The client's 50 bytes cannot hold the 100 found, so the call fails with 36 but still reports
    // the size to allocate.
    EXPECT_EQ(search(50), 36);
    EXPECT_EQ(result_.size, 100);
}

TEST_F(DefectSearch, ALongAnswerIsFetchedWithTheLengthTheLibraryNeeds)
{
    startUsb();
    DefectSearchScript::answerBytes = 5000;
    ASSERT_EQ(search(8192), 0);
    // The first call is answered with 17 and the length 5000, the second with the data. The
    // client's own buffer of 8192 was large enough throughout.
    EXPECT_EQ(DefectSearchScript::calls, 2);
    EXPECT_EQ(result_.size, 5000);
    EXPECT_EQ(buffer_[4999], 0x5A);
    // Beyond 16 MiB the search is not retried.
    DefectSearchScript::answerBytes = 17 * 1024 * 1024;
    // The 17 MiB asked for would not fit the client's 16 bytes either, but the result is the
    // general error 31 and not 36, which is kept for an answer that was fetched.
    EXPECT_EQ(search(16), 31);
}

TEST(CameraServices, ImageRecordOfADriverImage)
{
    uint8_t plane = 0;
    puxImg image{};
    image.pBw = &plane;
    image.channels = 1;
    image.dimX = 640;
    image.dimY = 480;
    image.stdTicks = 12;
    image.addTicks = 34;
    // The sample depth is the number of bits set in the mask: 0x0FFF gives 12, and an empty mask
    // gives 0. The image keeps the last mask, 0xFF, for the checks after the loop.
    for (const auto& [mask, bits] : {std::pair{0x0FFFu, 12u}, {0xFFFFu, 16u}, {0u, 0u}, {0xFFu, 8u}}) {
        image.bitmask = mask;
        LUMX_IMAGE record{};
        ConvertPuxImgToLumxImage(image, record);
        EXPECT_EQ(record.BitsPerSample, bits) << mask;
        EXPECT_EQ(record.BitMask, mask);
    }
    LUMX_IMAGE record{};
    ConvertPuxImgToLumxImage(image, record);
    EXPECT_EQ(record.Plane, &plane);
    EXPECT_EQ(record.Width, 640u);
    EXPECT_EQ(record.CameraClass, 1u);
    EXPECT_EQ(record.ColourFlag, 0u);
    EXPECT_EQ(record.Ticks, 12u);
    EXPECT_EQ(record.AdditionalTicks, 34u);
    // Refills the same record, so the color flag must change from 0 to 1 when the image has three
    // channels.
    image.channels = 3;
    ConvertPuxImgToLumxImage(image, record);
    EXPECT_EQ(record.ColourFlag, 1u);

    EXPECT_EQ(CheckResultToError(0), 0);
    EXPECT_EQ(CheckResultToError(1), 31);
    // Result 5 becomes error 8 here, while a defect search that ends with code 5 reports 31, so
    // the two mappings must not be merged.
    EXPECT_EQ(CheckResultToError(5), 8);
}

}  // namespace
}  // namespace vyk::driver
