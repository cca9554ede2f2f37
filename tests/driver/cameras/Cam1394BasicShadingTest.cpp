// The FireWire camera's black and white references and its shading data. The reference sizes
// come from the real camera access library; its reference acquisitions and shading data are
// later work, so those four names are scripted here.
#include "driver/api/CameraCatalogue.h"
#include "driver/cameras/Cam1394BasicShading.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/SignalSets.h"
#include "tests/driver/cameras/FireWireFeatureFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace vyk::driver {
namespace {

// What the scripted names saw and answer.
struct Script {
    int32_t blackResult = 0;
    int32_t whiteResult = 0;
    int32_t sizeResult = 0;
    int32_t computeResult = 0;
    // Black and white acquisitions share this list in the order of the calls, so after one of
    // each, index 0 is black and 1 is white.
    std::vector<LumxShadingParameters> records;
    std::vector<int32_t> sizeArguments;
    std::vector<int32_t> computeArguments;
    const void* computeBlack = nullptr;
    const void* computeWhite = nullptr;
    // Starts at -1 because 0 is a real shading type, the one for white alone.
    int32_t computedType = -1;
    int computes = 0;
};
// The scripted library entries are plain functions and cannot capture the fixture, so they share
// this one object. SetUp resets it, or results and counts would leak into the next test.
Script script;

// Fills the buffer as an acquisition would. The size is taken from the first word, so the driver
// must have written it before the call; the fill starts behind it and leaves it intact.
int32_t acquireBlack(uint32_t, uint32_t, const LumxShadingParameters* record, int32_t shortTicks, void* black)
{
    script.records.push_back(*record);
    EXPECT_EQ(shortTicks, 1);
    // The reference after the header the driver wrote.
    const uint32_t size = le::Get32(static_cast<uint8_t*>(black));
    std::memset(static_cast<uint8_t*>(black) + 4, 0x5A, size - 4);
    return script.blackResult;
}

// Byte 4 is the first byte after the size word, and 0x5A is what acquireBlack puts there. A test
// that restores other bytes as black reference and then acquires a white one would fail this
// check.
int32_t acquireWhite(uint32_t, uint32_t, const LumxShadingParameters* record, void* black, void* white)
{
    script.records.push_back(*record);
    EXPECT_EQ(static_cast<uint8_t*>(black)[4], 0x5A) << "against the black reference";
    const uint32_t size = le::Get32(static_cast<uint8_t*>(white));
    std::memset(static_cast<uint8_t*>(white) + 4, 0xA5, size - 4);
    return script.whiteResult;
}

// Halving the frame gives a result that differs from its input, so 640 x 480 must turn up as 320 x
// 240 in the shading data. In the stored list, index 8 is flag and index 9 is extra.
int32_t shadingSize(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t width,
                    int32_t height, int32_t flag, int32_t extra, int32_t* outWidth, int32_t* outHeight)
{
    script.sizeArguments = {mode, kind, f1, f2, f3, f4, width, height, flag, extra};
    *outWidth = width / 2;
    *outHeight = height / 2;
    return script.sizeResult;
}

int32_t computeShading(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t flag,
                       int32_t extra, void* black, void* secondBlack, void* white, int32_t ticks, LumxShadingData* data)
{
    ++script.computes;
    // The pointers are kept apart from this list of numbers. Here flag is at index 6, extra at 7
    // and the ticks at 8.
    script.computeArguments = {mode, kind, f1, f2, f3, f4, flag, extra, ticks};
    EXPECT_EQ(secondBlack, nullptr);
    script.computeBlack = black;
    script.computeWhite = white;
    script.computedType = data->ShadingType;
    return script.computeResult;
}

class FireWireShading : public SimulatedFireWireBus {
protected:
    void SetUp() override
    {
        // The bus comes first because the two size queries below ask the library about its camera.
        // Kind 1 is the black reference and kind 0 the white one.
        SimulatedFireWireBus::SetUp();
        script = {};
        signals_.BuildForModel(3);
        int32_t size = 0;
        ASSERT_EQ(LUMX_GetDataSize(kLo, kHi, 1, &size), 0);
        blackSize_ = uint32_t(size);
        ASSERT_EQ(LUMX_GetDataSize(kLo, kHi, 0, &size), 0);
        whiteSize_ = uint32_t(size);
        ASSERT_GT(blackSize_, 64u);
    }
    // Makes a fresh camera and feature of the given type, with no references. A reference returned
    // earlier is dead after the next call, though script and the counters carry on.
    Cam1394BasicShading& shading(int32_t type)
    {
        // The feature works on *camera_ itself, so it has to go before emplace destroys the old
        // camera. For the same reason camera_ is declared before shading_, which is then destroyed
        // first.
        shading_.reset();
        camera_.emplace(kLo, kHi, type, 3);
        shading_.emplace(*camera_, Cam1394BasicShading::Sources{
                                       &signals_,
                                       [this](uint32_t ms) {
                                           // Keeps the exposure that was asked for; a test that
                                           // sets it to 0 beforehand can see that a refused
                                           // exposure never got this far.
                                           blackMs_ = ms;
                                           return ms * 10;
                                       },
                                       [](uint32_t ticks) { return Cam1394BasicShading::Exposure{ticks + 1, 250}; },
                                       [this] { return static_cast<const void*>(defects_); },
                                       [] { return Cam1394BasicShading::FrameSize{640, 480}; },
                                       [] { return 12u; },
                                       [this] { return gains_; },
                                       [this] { ++flagsCleared_; },
                                   });
        return *shading_;
    }
    std::vector<uint8_t> reference(uint32_t size, uint8_t fill)
    {
        std::vector<uint8_t> bytes(size, fill);
        le::Put32(bytes.data(), size);
        return bytes;
    }

    ScriptedLumxRow black_{lumx::AcquireBlackShading2, &acquireBlack};
    ScriptedLumxRow white_{lumx::AcquireWhiteShading2, &acquireWhite};
    ScriptedLumxRow size_{lumx::GetShadingDataSizeEx4, &shadingSize};
    ScriptedLumxRow compute_{lumx::ComputeShadingDataEx4, &computeShading};
    SignalSetTable signals_;
    // The first word decides whether the defect data has entries: 0 means none, and a test sets it
    // to 3 to have some.
    intptr_t defects_[2] = {0, 0};
    Cam1394BasicShading::Gains gains_{2.0, 1.0, 1.0, 0.5};
    uint32_t blackMs_ = 0;
    int flagsCleared_ = 0;
    uint32_t blackSize_ = 0;
    uint32_t whiteSize_ = 0;
    std::optional<FeatureTestCamera> camera_;
    std::optional<Cam1394BasicShading> shading_;
};

TEST_F(FireWireShading, BlackReferenceExposures)
{
    // An asked exposure of 0 picks the type's own default, such as 10000 ms for type 0 and 3000
    // for type 4. Otherwise type 0 refuses 99 and takes 100, and also takes 20000, while types 4,
    // 5 and 17 refuse 10001. Refusals answer 8 and leave the recorded exposure at 0.
    const struct {
        int32_t type;
        uint32_t asked;
        int32_t result;
        uint32_t ms;
    } cases[] = {
        {0, 0, 0, 10000}, {4, 0, 0, 3000},  {5, 0, 0, 5000},     {17, 0, 0, 1000},  {18, 0, 0, 1000},
        {0, 50, 8, 0},    {0, 99, 8, 0},    {0, 100, 0, 100},    {0, 20000, 0, 20000},
        {4, 10001, 8, 0}, {5, 10001, 8, 0}, {17, 10001, 8, 0},   {18, 10000, 0, 10000},
    };
    for (const auto& c : cases) {
        Cam1394BasicShading& s = shading(c.type);
        blackMs_ = 0;
        EXPECT_EQ(s.GetBlackRefEx(nullptr, 0, c.asked), c.result) << c.type << " " << c.asked;
        EXPECT_EQ(blackMs_, c.ms) << c.type << " " << c.asked;
    }
}

TEST_F(FireWireShading, TheBlackRecordAndItsProgress)
{
    Cam1394BasicShading& s = shading(1);
    ASSERT_EQ(s.GetBlackRef(+[](uint32_t, uint32_t, intptr_t) -> int32_t { return 0; }, 7), 0);
    ASSERT_EQ(script.records.size(), 1u);
    const LumxShadingParameters& r = script.records[0];
    const LumxAcquisitionParameters& a = r.Acquisition;
    EXPECT_EQ(a.SequenceCount, signals_.GetRow(1).SequenceCount);
    EXPECT_EQ(a.SequenceEntries, signals_.GetRow(1).SequenceEntries) << "row 1 of the signal table";
    EXPECT_EQ(a.stdTicks, 100000) << "10000 ms through the camera's conversion";
    EXPECT_EQ(a.Reduc8Bit, 1) << "type 1";
    EXPECT_EQ(a.AltFrame, 0);
    EXPECT_EQ(a.SoftwareGain, 0);
    EXPECT_EQ(a.SubSampX, 1);
    EXPECT_EQ(a.SubSampY, 1);
    EXPECT_EQ(a.BinningX, 1);
    EXPECT_EQ(a.BinningY, 1);
    EXPECT_EQ(a.AcquisMode, 0);
    // The pointer is handed over although its first word is 0; the white record drops it in that
    // case.
    EXPECT_EQ(static_cast<const void*>(r.DefectData), static_cast<const void*>(defects_));
    EXPECT_EQ(r.AverageCount, 1);
    // The period is a tenth of the expected time: 2 * 10000 ms / 10 = 2000.
    EXPECT_EQ(camera_->ProgressPeriod(), 2000u) << "types 0 and 1 expect twice the exposure";
    EXPECT_EQ(flagsCleared_, 1);

    std::vector<uint8_t> saved(blackSize_);
    ASSERT_EQ(s.SaveBlackRef(saved.data()), 0);
    EXPECT_EQ(le::Get32(saved.data()), blackSize_) << "the first word holds the size";
    EXPECT_EQ(saved.back(), 0x5A);
}

TEST_F(FireWireShading, ResultsOfTheReferenceAcquisitions)
{
    // Each pair is the library's result and the one the client gets. The two acquisitions
    // translate differently: 30 is 12 for black but 8 for white, and 31 is 8 for black but 14 for
    // white.
    const std::pair<int32_t, int32_t> black[] = {{0, 0}, {29, 4}, {30, 12}, {31, 8}, {1, 8}};
    for (const auto& [library, result] : black) {
        Cam1394BasicShading& s = shading(0);
        script.blackResult = library;
        EXPECT_EQ(s.GetBlackRef(nullptr, 0), result) << library;
        // The white result is still 0 in this loop, so 39 can only come from the missing black
        // reference.
        EXPECT_EQ(s.GetWhiteRef(10, nullptr, 0), result == 0 ? 0 : 39)
            << "a failed black acquisition leaves no black reference";
    }
    const std::pair<int32_t, int32_t> white[] = {{0, 0}, {29, 4}, {31, 14}, {32, 13}, {30, 8}};
    for (const auto& [library, result] : white) {
        Cam1394BasicShading& s = shading(0);
        // The loop above leaves a failing black result behind, and each white case needs a black
        // reference first.
        script.blackResult = 0;
        ASSERT_EQ(s.GetBlackRef(nullptr, 0), 0);
        script.whiteResult = library;
        EXPECT_EQ(s.GetWhiteRef(10, nullptr, 0), result) << library;
        std::vector<uint8_t> table(whiteSize_);
        EXPECT_EQ(s.GetWhiteTable(table.data()), result == 0 ? 0 : 8) << library;
    }
}

TEST_F(FireWireShading, TheWhiteRecord)
{
    Cam1394BasicShading& s = shading(5);
    EXPECT_EQ(s.GetWhiteRef(10, nullptr, 0), 39) << "no black reference yet";
    // The refusal comes before the library is called, so no record was made.
    EXPECT_TRUE(script.records.empty());
    ASSERT_EQ(s.GetBlackRef(nullptr, 0), 0);
    ASSERT_EQ(s.GetWhiteRef(10, +[](uint32_t, uint32_t, intptr_t) -> int32_t { return 0; }, 0), 0);
    ASSERT_EQ(script.records.size(), 2u);
    const LumxShadingParameters& r = script.records[1];
    EXPECT_EQ(r.Acquisition.stdTicks, 11) << "the camera's choice of ticks";
    EXPECT_EQ(r.Acquisition.AltFrame, 1) << "type 5";
    EXPECT_EQ(r.Acquisition.SoftwareGain, 1);
    EXPECT_EQ(r.Acquisition.Reduc8Bit, 0);
    EXPECT_TRUE(r.DefectData == nullptr) << "defect data without entries is not handed over";
    // A tenth of the 250 that the exposure source returned with its ticks.
    EXPECT_EQ(camera_->ProgressPeriod(), 25u);
    defects_[0] = 3;
    // The black reference is still held, so this adds just one record, the third in the list.
    ASSERT_EQ(s.GetWhiteRef(10, nullptr, 0), 0);
    EXPECT_EQ(static_cast<const void*>(script.records[2].DefectData), static_cast<const void*>(defects_));
    std::vector<uint8_t> table(whiteSize_);
    ASSERT_EQ(s.GetWhiteTable(table.data()), 0);
    EXPECT_EQ(le::Get32(table.data()), whiteSize_);
    EXPECT_EQ(table.back(), 0xA5);
}

TEST_F(FireWireShading, RestoreAndSaveKeepTheBytesOfAReferenceOfTheCamerasSize)
{
    Cam1394BasicShading& s = shading(0);
    std::vector<uint8_t> out(blackSize_);
    EXPECT_EQ(s.SaveBlackRef(out.data()), 8) << "nothing to save";
    EXPECT_EQ(s.RestoreBlackRef(nullptr), 8);
    EXPECT_EQ(s.SaveBlackRef(nullptr), 8);
    const auto wrong = reference(blackSize_ + 4, 0x11);
    EXPECT_EQ(s.RestoreBlackRef(wrong.data()), 8) << "a buffer that names another size";
    EXPECT_EQ(s.SaveBlackRef(out.data()), 8) << "and the refusal leaves no reference";
    EXPECT_EQ(s.GetWhiteRef(10, nullptr, 0), 39);

    auto in = reference(blackSize_, 0x33);
    // One odd byte in the middle makes the comparison notice a copy that stops early or is
    // shifted, which an even fill could hide.
    in[blackSize_ / 2] = 0x77;
    ASSERT_EQ(s.RestoreBlackRef(in.data()), 0);
    ASSERT_EQ(s.SaveBlackRef(out.data()), 0);
    EXPECT_EQ(out, in);

    const auto white = reference(whiteSize_, 0x44);
    EXPECT_EQ(s.SetWhiteTable(reference(whiteSize_ - 4, 0).data()), 8);
    ASSERT_EQ(s.SetWhiteTable(white.data()), 0);
    std::vector<uint8_t> whiteOut(whiteSize_);
    ASSERT_EQ(s.GetWhiteTable(whiteOut.data()), 0);
    EXPECT_EQ(whiteOut, white);

    uint32_t length = 0;
    EXPECT_EQ(s.GetBlackRefLength(nullptr), 8);
    ASSERT_EQ(s.GetBlackRefLength(&length), 0);
    EXPECT_EQ(length, blackSize_);
    ASSERT_EQ(s.GetWhiteRefLength(&length), 0);
    EXPECT_EQ(length, whiteSize_);

    // The two references are freed apart from each other, so after this only the white one can
    // still be read.
    EXPECT_EQ(s.FreeShadingMemory(Cam1394BasicShading::kFreeBlack), 0);
    EXPECT_EQ(s.SaveBlackRef(out.data()), 8);
    EXPECT_EQ(s.GetWhiteTable(whiteOut.data()), 0) << "the white reference stays";
    EXPECT_EQ(s.FreeShadingMemory(Cam1394BasicShading::kFreeWhite), 0);
    EXPECT_EQ(s.GetWhiteTable(whiteOut.data()), 8);
}

// A processing record whose step list holds a shading step, and whose table word is marked.
int32_t untouched = 0;
LumxProcessingParameters processingWithShadingStep()
{
    LumxProcessingParameters p{};
    // Step 3 is the shading step and appears twice to show that one removal takes the first only.
    // The 0 ends the list.
    const int32_t steps[] = {1, 3, 5, 31, 3, 0};
    std::copy(std::begin(steps), std::end(steps), p.LumxStepList);
    // An address that is neither null nor the feature's data, so a test can tell a record left
    // alone from one that was cleared.
    p.ShadingData = &untouched;
    return p;
}

std::vector<int32_t> steps(const LumxProcessingParameters& p)
{
    return {std::begin(p.LumxStepList), std::find(std::begin(p.LumxStepList), std::end(p.LumxStepList), 0)};
}

TEST_F(FireWireShading, ShadingDataForAnAcquisition)
{
    Cam1394BasicShading& s = shading(0);
    ASSERT_EQ(s.GetBlackRef(nullptr, 0), 0);
    ASSERT_EQ(s.GetWhiteRef(10, nullptr, 0), 0);
    // The four binning factors 2, 1, 1, 2 go through as f1 to f4, with 1 before them as the kind.
    // Uneven factors show a mix-up of their order, and the ticks 1234 must come out last in the
    // compute call.
    Cam1394BasicShading::Request request;
    request.modeCode = 0;
    request.modeId = 5;
    request.binningCode = 1;
    request.binningFactors = {2, 1, 1, 2};
    request.ticks = 1234;
    // The references asked for choose the shading type: both give 2, black alone 4 and white alone
    // 0. The last row repeats the first choice with a failing computation, so only the outcome
    // differs.
    const struct {
        bool black, white, whiteBalance;
        int32_t computeResult;
        int32_t type;  // -1: not computed
        bool valid;
    } cases[] = {
        {true, true, true, 0, 2, true},  {true, false, false, 0, 4, true}, {false, true, false, 0, 0, true},
        {true, true, false, 2, 2, false},
    };
    for (const auto& c : cases) {
        request.black = c.black;
        request.white = c.white;
        request.whiteBalance = c.whiteBalance;
        script.computeResult = c.computeResult;
        auto p = processingWithShadingStep();
        s.PrepareShadingData(request, p);
        EXPECT_EQ(script.sizeArguments, (std::vector<int32_t>{0, 1, 2, 1, 1, 2, 640, 480, 1, 0}));
        EXPECT_EQ(script.computeArguments, (std::vector<int32_t>{0, 1, 2, 1, 1, 2, 1, 0, 1234}));
        EXPECT_EQ(script.computedType, c.type);
        EXPECT_EQ(script.computeBlack != nullptr, c.black);
        EXPECT_EQ(script.computeWhite != nullptr, c.white);
        const LumxShadingData* data = s.Data();
        // Without valid data the processing must not run its shading step, so the pointer becomes
        // null and the step is taken out together. Data() itself stays readable.
        EXPECT_EQ(p.ShadingData, c.valid ? data : nullptr);
        EXPECT_EQ(steps(p), c.valid ? (std::vector<int32_t>{1, 3, 5, 31, 3}) : (std::vector<int32_t>{1, 5, 31, 3}))
            << "only the first shading step goes";
        EXPECT_EQ(data->RawChannels, 4);
        EXPECT_EQ(data->DimX, 320);
        EXPECT_EQ(data->DimY, 240);
        EXPECT_EQ(data->BitDepth, 12);
        EXPECT_EQ(data->user_rawfactors, c.whiteBalance ? 1 : 0);
        EXPECT_EQ(data->DarkTable != nullptr, true);
        EXPECT_EQ(data->rawfactors[0], 2.0) << "the camera's white balance";
        EXPECT_EQ(data->rawfactors[3], 0.5);
    }
    gains_ = {3.0, 1.0, 1.0, 1.0};
    // UpdateGains computes again from the remembered request, here the last row. The script still
    // answers 2, so it reports false; with 0 the same request succeeds and holds the new factor
    // 3.0.
    EXPECT_FALSE(s.UpdateGains(gains_)) << "recomputed for the last request, which failed";
    script.computeResult = 0;
    EXPECT_TRUE(s.UpdateGains(gains_));
    EXPECT_EQ(s.Data()->rawfactors[0], 3.0);
}

TEST_F(FireWireShading, ShadingDataThatCannotBeMade)
{
    Cam1394BasicShading& s = shading(2);
    Cam1394BasicShading::Request request;
    request.white = true;
    request.modeId = 5;
    // A new record is made before each call, since a failed preparation has already taken out a
    // shading step.
    auto p = processingWithShadingStep();
    s.PrepareShadingData(request, p);
    EXPECT_EQ(script.computes, 0) << "no white reference";
    EXPECT_EQ(p.ShadingData, nullptr);
    EXPECT_EQ(steps(p), (std::vector<int32_t>{1, 5, 31, 3}));
    EXPECT_EQ(s.Data()->rawfactors[0], 0.0) << "nothing computed: the gains are not taken";

    ASSERT_EQ(s.GetBlackRef(nullptr, 0), 0);
    request = {};
    request.black = true;
    request.modeId = 5;
    p = processingWithShadingStep();
    s.PrepareShadingData(request, p);
    EXPECT_EQ(p.ShadingData, s.Data());
    // The camera's first gain is 2.0, so the 1.0 shows that it was deliberately not used.
    EXPECT_EQ(s.Data()->rawfactors[0], 1.0) << "type 2 in mode 5 keeps neutral gains";
    EXPECT_EQ(script.sizeArguments[8], 0) << "not a type 0 or 1 camera";

    script.sizeResult = 2;
    p = processingWithShadingStep();
    s.PrepareShadingData(request, p);
    EXPECT_EQ(p.ShadingData, nullptr) << "no size, no data";
    EXPECT_EQ(steps(p), (std::vector<int32_t>{1, 5, 31, 3}));

    script.sizeResult = 0;
    const int computes = script.computes;
    // The count taken just before must not move. The tables from the earlier success are handed
    // over again, although the size query failed in between.
    request.tablesValid = true;
    p = processingWithShadingStep();
    s.PrepareShadingData(request, p);
    EXPECT_EQ(script.computes, computes) << "valid tables are used as they stand";
    EXPECT_EQ(p.ShadingData, s.Data());

    // Changes the camera under the existing feature, which asks it at each preparation. The record
    // keeps both its marker and its shading step.
    camera_->shading = false;
    p = processingWithShadingStep();
    s.PrepareShadingData(request, p);
    EXPECT_EQ(p.ShadingData, &untouched) << "a mode without shading support is left alone";
    EXPECT_EQ(steps(p), (std::vector<int32_t>{1, 3, 5, 31, 3}));
}

// Runs row 46, the middle of the three, and looks for the 1 in extra, which is 0 for the other
// requests checked here. A black reference is enough to reach both library calls.
TEST_F(FireWireShading, ModeRowsFortyFiveToFortySevenAreFlagged)
{
    InitCatalogueTables();
    for (int32_t type : {0, 1, 2, 4, 5, 17, 18}) {
        const int32_t mode = ModeFromRowIndex(type, 46);
        // A type counts only if the row gives a mode and that mode leads back to row 46. Otherwise
        // the request would use another row and the flag would prove nothing.
        if (mode == 0 || ModeRowIndex(type, mode) != 46) {
            continue;
        }
        Cam1394BasicShading& s = shading(type);
        ASSERT_EQ(s.GetBlackRef(nullptr, 0), 0);
        Cam1394BasicShading::Request request;
        request.black = true;
        request.modeId = mode;
        auto p = processingWithShadingStep();
        s.PrepareShadingData(request, p);
        EXPECT_EQ(script.sizeArguments[9], 1) << "type " << type << " mode " << mode;
        EXPECT_EQ(script.computeArguments[7], 1);
        // One matching type is enough. Running out of types fails the test, so it cannot pass
        // without having checked anything.
        return;
    }
    FAIL() << "no type has mode row 46";
}

}  // namespace
}  // namespace vyk::driver
