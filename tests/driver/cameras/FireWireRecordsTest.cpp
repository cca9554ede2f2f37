// The FireWire acquisition's tables and the record words that follow from a client's record:
// mode translation, buffers per run mode, step lists and exposure words.
#include "driver/api/CameraCatalogue.h"
#include "driver/api/timing.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/FireWireExposureWords.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/FireWireModeTable.h"
#include "driver/cameras/FireWireProcessingSteps.h"
#include "driver/cameras/SignalSets.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::driver {
namespace {

// Checks the table as a whole first, then single rows by lookup. The rows for type 19 mode 5 and
// type 2 mode 5 must agree, because types 19 and 20 have no values of their own here but read
// those of type 2.
TEST(ModeTranslation, TheTableHoldsEveryRowOnceAndTypes19And20ReadType2)
{
    const auto table = ModeTranslationTable();
    ASSERT_EQ(table.size(), 87u);
    // Compares each row with the ones after it, so every pair is checked once. Type and mode
    // together are the key of the table; a second row with the same key would make the answer of
    // the lookup depend on the row order.
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) {
            EXPECT_FALSE(table[i].type == table[j].type && table[i].mode == table[j].mode) << i << " " << j;
        }
    }
    struct Case {
        int32_t type, mode, code, binning;
        std::array<int32_t, 4> factors;
    };
    // In these rows either the acquisition code or the binning code is set, not both. A row with
    // an acquisition code has factors of 1, as in type 0 mode 1 with code 257, while type 0 mode 5
    // has code 0, binning code 1 and factors 2, 1, 1, 2.
    const Case cases[] = {
        {0, 1, 257, 0, {1, 1, 1, 1}},     {0, 5, 0, 1, {2, 1, 1, 2}},     {0, 13, 258, 0, {1, 1, 1, 1}},
        {1, 12, 275, 0, {1, 1, 1, 1}},    {2, 5, 0, 1, {3, 3, 1, 3}},     {19, 5, 0, 1, {3, 3, 1, 3}},
        {20, 10, 4, 0, {1, 1, 1, 1}},     {3, 15, 0, 2, {10, 10, 10, 10}}, {3, 17, 278, 0, {1, 1, 1, 1}},
        {4, 4, 0, 2, {3, 3, 3, 3}},       {5, 8, 292, 0, {1, 1, 1, 1}},   {17, 4, 0, 1, {7, 7, 1, 7}},
        {18, 9, 0, 1, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        const ModeTranslation row = FindModeTranslation(c.type, c.mode);
        EXPECT_TRUE(IsTranslated(row)) << c.type << "/" << c.mode;
        EXPECT_EQ(row.acquisitionCode, c.code) << c.type << "/" << c.mode;
        EXPECT_EQ(row.binningCode, c.binning) << c.type << "/" << c.mode;
        EXPECT_EQ(row.binningFactors, c.factors) << c.type << "/" << c.mode;
    }
    // Pairs without a row, among them type 21 just past the aliased types and a negative mode. The
    // lookup returns a row by value, so a miss shows in its mode field and not as a null pointer.
    for (auto [type, mode] : {std::pair{0, 9}, {4, 5}, {6, 0}, {17, 7}, {21, 0}, {0, -1}}) {
        const ModeTranslation row = FindModeTranslation(type, mode);
        EXPECT_FALSE(IsTranslated(row)) << type << "/" << mode;
        EXPECT_EQ(row.mode, kNoTranslationMode);
    }
}

TEST(ModeTranslation, BuffersStartFlagsAndStatesFollowTheRunMode)
{
    struct Case {
        int32_t runas;
        uint32_t listSize, count, flags;
        int32_t state;
    };
    // For run modes 1, 5 and 7 the client's list size sets the number of buffers, and an empty
    // list gives 3 for modes 1 and 5. Run mode 2 keeps its two buffers even with a list of 7, and
    // run mode 8 keeps one with a list of 3. Run modes 2 and 3 share state 2 but differ in buffers
    // and start flags.
    const Case cases[] = {
        {0, 0, 1, 0, 0},          {1, 0, 3, kStartLive, 1}, {1, 5, 5, kStartLive, 1}, {2, 0, 2, kStartTwice, 2},
        {2, 7, 2, kStartTwice, 2}, {3, 1, 1, kStartIntoImage, 2}, {4, 0, 1, 0, 0},   {5, 0, 3, kStartLive, 5},
        {7, 4, 4, kStartLive, 7}, {8, 3, 1, 0, 0},          {12, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const RunasBuffers b = BufferCountForRunas(c.runas, c.listSize);
        EXPECT_EQ(b.count, c.count) << c.runas;
        EXPECT_EQ(b.startFlags, c.flags) << c.runas;
        EXPECT_EQ(AcquisitionStateFromRunMode(c.runas), c.state) << c.runas;
    }
}

TEST(ModeTranslation, InterpolationIndexesGiveTheirSteps)
{
    // Indexes 0 to 5 have their own step. Those past the end, here 6 and 7, and the negative one
    // below fall back to 7, the step of index 0.
    const int32_t expected[] = {7, 8, 30, 31, 44, 45, 7, 7};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ColorInterpolationSteps(i), expected[i]) << i;
    }
    EXPECT_EQ(ColorInterpolationSteps(-1), 7);
}

// Copies the step list up to and including its terminating 0, so whatever stands behind the
// terminator does not take part in the comparison. A list without a 0 is copied in full.
std::vector<int32_t> Steps(const LumxProcessingParameters& proc)
{
    std::vector<int32_t> out;
    for (int32_t code : proc.LumxStepList) {
        out.push_back(code);
        // The terminator is pushed before the test, which is why each expected list ends in 0 and
        // an empty list reads as a single 0.
        if (code == 0) {
            break;
        }
    }
    return out;
}

// One input of the step builder with the list it must give. The two flags stand for pointers in
// the processing record: they decide whether shading data and a matrix are present at all.
struct StepCase {
    const char* name;
    ProcessingStepInputs in;
    bool shading, matrix;
    std::vector<int32_t> steps;
};

// Sets the five inputs that nearly every case varies. The others, such as defects, white balance,
// gains and the Dorva step, keep their defaults until a case changes them.
ProcessingStepInputs Inputs(int32_t type, int32_t row, int32_t code, int32_t ci, uint32_t e)
{
    ProcessingStepInputs in;
    in.type = type;
    in.modeRow = row;
    in.acquisitionCode = code;
    in.interpolation = ci;
    in.colorCode = e;
    return in;
}

TEST(ProcessingSteps, ListsFollowPipelineRowMatrixAndTails)
{
    // Takes the inputs by value and returns the changed copy, so that a case can set one more
    // field inside the table's initializer.
    auto with = [](ProcessingStepInputs in, auto change) {
        change(in);
        return in;
    };
    // Each case differs little from a neighbour, so a failure points to one rule. With row 3 and
    // index 3 the list is 1, 31, 0; color code 1 with a matrix appends 15, while 0x10001 puts 33
    // before the interpolation step instead. Without a matrix the same high bits add nothing. The
    // row can override the index too: on row 51 index 2 gives step 7 instead of 30, but index 3
    // keeps its 31.
    const StepCase cases[] = {
        {"type 0 row 3, index 3", Inputs(0, 3, 0, 3, 0), false, false, {1, 31, 0}},
        {"with a matrix", Inputs(0, 3, 0, 3, 1), false, true, {1, 31, 15, 0}},
        {"with high bits", Inputs(0, 3, 0, 3, 0x10001), false, true, {1, 33, 31, 0}},
        {"high bits without matrix", Inputs(0, 3, 0, 3, 0x10000), false, false, {1, 31, 0}},
        {"shading and defects", with(Inputs(0, 3, 0, 0, 0), [](auto& i) { i.defects = true; }), true, false, {3, 5, 7, 0}},
        {"raw row 0 keeps only defects", with(Inputs(0, 0, 0, 3, 1), [](auto& i) { i.defects = true; }), true, true, {5, 0}},
        {"row 11 without defects", Inputs(0, 11, 0, 3, 0), false, false, {0}},
        {"row 4 smooths", Inputs(0, 4, 0, 3, 0), false, false, {1, 8, 0}},
        {"row 13: no linear step", Inputs(0, 13, 0, 2, 0), false, false, {30, 0}},
        {"row 18 white balance", with(Inputs(1, 18, 275, 1, 0), [](auto& i) { i.whiteBalance = true; }), false, true,
         {8, 10, 15, 0}},
        {"row 18 high matrix", Inputs(1, 18, 275, 1, 0x20000), false, true, {8, 15, 0}},
        {"row 51 index 2", Inputs(2, 51, 1, 2, 0), false, false, {1, 7, 0}},
        {"row 51 index 3", Inputs(2, 51, 1, 3, 0), false, false, {1, 31, 0}},
        {"transfer 219", with(Inputs(0, 3, 0, 0, 0), [](auto& i) { i.transfer219 = true; }), false, false, {1, 7, 34, 0}},
        {"type 17 row 134 matrix", Inputs(17, 134, 0, 0, 2), false, true, {1, 7, 15, 15, 0}},
        {"type 17 row 135 Dorva", with(Inputs(17, 135, 512, 0, 0), [](auto& i) { i.dorvaStep = 2; }), false, false,
         {7, 42, 0}},
        {"type 17 raw Dorva", with(Inputs(17, 0, 0, 0, 0), [](auto& i) { i.dorvaStep = 1; }), false, false, {38, 0}},
        {"type 18 row 141 Dorva", with(Inputs(18, 141, 0, 0, 0), [](auto& i) { i.dorvaStep = 3; }), false, false,
         {37, 0}},
        {"type 18 Dorva 4 is none", with(Inputs(18, 141, 0, 0, 0), [](auto& i) { i.dorvaStep = 4; }), false, false,
         {0}},
        {"direct, low code", Inputs(0, 1, 257, 0, 1), false, true, {1, 7, 15, 0}},
        {"direct, bits 12-27", Inputs(0, 1, 257, 0, 0x1001), false, true, {1, 7, 33, 7, 0}},
        {"direct, high half only", Inputs(0, 1, 257, 0, 0x10000000), false, false, {1, 0}},
        {"direct, shading", Inputs(1, 2, 274, 0, 0), true, false, {3, 7, 0}},
        {"direct row 29", with(Inputs(0, 29, 258, 0, 0), [](auto& i) { i.rowShading = true; }), true, false, {3, 0}},
        {"direct row 29 without shading mode", Inputs(0, 29, 258, 0, 0), true, false, {0}},
        {"direct row 40", Inputs(0, 40, 258, 0, 0), false, false, {0}},
    };
    // One zeroed matrix and one table word serve all cases, as the expected lists depend on
    // whether the pointers are set.
    double matrix[9]{};
    int32_t table = 0;
    for (const StepCase& c : cases) {
        // A fresh record for each case, because the builder can leave a list as it finds it and
        // steps of the case before would then pass for new ones.
        LumxProcessingParameters proc{};
        proc.ShadingData = c.shading ? &table : nullptr;
        proc.MatrixData = c.matrix ? matrix : nullptr;
        BuildProcessingSteps(c.in, proc);
        EXPECT_EQ(Steps(proc), c.steps) << c.name;
    }
}

// The value 99 marks the list as untouched: acquisition code 300 belongs to no pipeline, and the
// builder must then return without even writing a terminator.
TEST(ProcessingSteps, AnUnknownCodeKeepsTheListAndType17WhiteBalanceResetsTheFactors)
{
    LumxProcessingParameters proc{};
    proc.LumxStepList[0] = 99;
    BuildProcessingSteps(Inputs(0, 3, 300, 0, 0), proc);
    EXPECT_EQ(proc.LumxStepList[0], 99);

    // Reuses the record that still holds the 99, so this build must overwrite it. White balance
    // adds step 10 after the interpolation step 7, and the color factors come out as 2, 3 and 3,
    // with the gains 1 and 5 in none of them.
    ProcessingStepInputs in = Inputs(17, 135, 0, 0, 0);
    in.whiteBalance = true;
    in.gains = {1.0, 2.0, 3.0, 5.0};
    BuildProcessingSteps(in, proc);
    EXPECT_EQ(Steps(proc), (std::vector<int32_t>{7, 10, 0}));
    EXPECT_EQ(proc.ColorFactors[0], 2.0);
    EXPECT_EQ(proc.ColorFactors[1], 3.0);
    EXPECT_EQ(proc.ColorFactors[2], 3.0);
}

// Starts from the driver's own default parameters, so the fields a test does not set hold what a
// client would get and not zeros.
puxAcquisParams Record(int32_t runas, int32_t mode)
{
    puxAcquisParams r = CamBase::DriverAcquisParams();
    r.runas = runas;
    r.mode = mode;
    return r;
}

TEST(LumxRecords, TheWholeSensorModeOfTypes17And18SendsCode512)
{
    InitCatalogueTables();
    struct Case {
        int32_t type, mode, runas;
        uint8_t fullSensor;
        int32_t code;
    };
    // Code 512 needs type, mode, run mode and the full sensor option to agree. The fourth to sixth
    // cases each break one condition of the first: mode 2, run mode 1, option off. The last takes
    // a type outside the pair, which sends the 0 of its table row.
    const Case cases[] = {
        {17, 1, 0, 1, 512}, {17, 5, 0, 1, 512}, {18, 1, 0, 1, 512}, {17, 2, 0, 1, 0},
        {17, 1, 1, 1, 0},   {17, 1, 0, 0, 0},   {0, 3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        puxAcquisParams record = Record(c.runas, c.mode);
        record.optionBytes[kOptionFullSensor] = c.fullSensor;
        const int32_t m = ModeRowIndex(c.type, c.mode);
        EXPECT_EQ(AcquisitionModeCode(FindModeTranslation(c.type, c.mode), c.type, m, record), c.code)
            << c.type << "/" << c.mode << " runas " << c.runas;
    }
}

TEST(LumxRecords, KindTransferAndFixedWords)
{
    AcqModeProps single{};
    single.ShotType = 1;
    struct Case {
        int32_t type, runas, transfer;
        uint8_t dorvaRow;
        int32_t kind, sent;
        bool dispatch;
    };
    // The run mode chooses between single and live, and the Dorva row moves either to its Dorva
    // kind and makes the function return true. A transfer code of 0 is sent as 1 for type 1 but as
    // 0 for types 0 and 2; the codes 219 and 3 go out unchanged.
    const Case cases[] = {
        {0, 0, 0, 0, kKindSingle, 0, false}, {0, 1, 219, 0, kKindLive, 219, false},
        {1, 0, 0, 0, kKindSingle, 1, false}, {1, 5, 3, 0, kKindLive, 3, false},
        {2, 0, 0, 2, kKindSingleDorva, 0, true}, {2, 1, 0, 2, kKindLiveDorva, 0, true},
    };
    for (const Case& c : cases) {
        puxAcquisParams record = Record(c.runas, 5);
        record.ccdtransferCode = c.transfer;
        record.optionBytes[kOptionDorvaRow] = c.dorvaRow;
        LumxAcquisitionParameters acq{};
        // A value other than 0, so that the check below shows the count is really written.
        acq.SequenceCount = 7;
        // All cases share the row of type 0 mode 5, whatever type they pass on. Its binning code 1
        // and factors 2, 1, 1, 2 are where the binning words checked below come from.
        const ModeTranslation row = FindModeTranslation(0, 5);
        EXPECT_EQ(FillAcquisitionMode(acq, row, c.type, 5, single, record), c.dispatch);
        EXPECT_EQ(acq.OnlineMode, c.kind) << c.type << " " << c.runas;
        EXPECT_EQ(acq.Reduc8Bit, c.sent) << c.type << " " << c.runas;
        EXPECT_EQ(acq.SoftwareGain, 1);
        EXPECT_EQ(acq.SequenceCount, 0);
        EXPECT_EQ(acq.BinningMode, 1);
        EXPECT_EQ(acq.SubSampX, 2);
        EXPECT_EQ(acq.BinningY, 2);
    }
    // With shot type 4 a Dorva row alone is not enough: run mode 0 returns false, and run mode 8
    // with the same row returns true and sends the single Dorva kind.
    AcqModeProps scan{};
    scan.ShotType = 4;
    puxAcquisParams record = Record(0, 5);
    record.optionBytes[kOptionDorvaRow] = 1;
    LumxAcquisitionParameters acq{};
    EXPECT_FALSE(FillAcquisitionMode(acq, FindModeTranslation(0, 5), 0, 5, scan, record));
    record.runas = 8;
    EXPECT_TRUE(FillAcquisitionMode(acq, FindModeTranslation(0, 5), 0, 5, scan, record));
    EXPECT_EQ(acq.OnlineMode, kKindSingleDorva);
}

TEST(LumxRecords, WindowGainsAndInterpolation)
{
    AcqModeProps mode{};
    puxAcquisParams record = Record(0, 3);
    // The bounds are left, top, right and bottom, while the window wants a size: 110 - 10 gives
    // the width 100 and 70 - 20 the height 50. The binning of 2 comes with row 15; row 3 below
    // gives 1.
    record.rcsensorBounds[0] = 10;
    record.rcsensorBounds[1] = 20;
    record.rcsensorBounds[2] = 110;
    record.rcsensorBounds[3] = 70;
    LumxProcessingParameters proc{};
    FillProcessingWindow(proc, 15, mode, record);
    EXPECT_EQ((std::array{proc.WindowX, proc.WindowY, proc.WindowWidth, proc.WindowHeight, proc.Binning}),
              (std::array{10, 20, 100, 50, 2}));
    // A mode with a fixed resolution brings its own rectangle, which must win over the bounds
    // still set in the record.
    mode.FixRes = 1;
    mode.left = 1;
    mode.top = 2;
    mode.width = 3;
    mode.height = 4;
    FillProcessingWindow(proc, 3, mode, record);
    EXPECT_EQ((std::array{proc.WindowX, proc.WindowY, proc.WindowWidth, proc.WindowHeight, proc.Binning}),
              (std::array{1, 2, 3, 4, 1}));

    // Four different gains, so that each factor shows which gain it was taken from.
    const std::array<double, 4> g{2.0, 3.0, 5.0, 7.0};
    FillWhiteBalanceWords(proc, 0, 18, record, g);
    EXPECT_EQ((std::array{proc.BayerFactors[0], proc.BayerFactors[3], proc.ColorFactors[0], proc.ColorFactors[2]}),
              (std::array{2.0, 7.0, 2.0, 7.0}));
    // For type 4 on row 46 the first two gains change places, giving 3, 2, 5.
    FillWhiteBalanceWords(proc, 4, 46, record, g);
    EXPECT_EQ((std::array{proc.ColorFactors[0], proc.ColorFactors[1], proc.ColorFactors[2]}), (std::array{3.0, 2.0, 5.0}));
    // Here the Bayer factors take the gains in the order third, first, fourth, second. The color
    // factor must return to 1, although the record still holds the 3 of the call before.
    record.mode = 7;
    FillWhiteBalanceWords(proc, 5, 3, record, g);
    EXPECT_EQ((std::array{proc.BayerFactors[0], proc.BayerFactors[1], proc.BayerFactors[2], proc.BayerFactors[3]}),
              (std::array{5.0, 2.0, 7.0, 3.0}));
    EXPECT_EQ(proc.ColorFactors[0], 1.0);
    // The same type and row as in the first call, which passed the gains through. With white
    // balance off, all factors checked must be set back to 1 and not left at their old values.
    record.bwhitebalance = 0;
    FillWhiteBalanceWords(proc, 0, 18, record, g);
    EXPECT_EQ((std::array{proc.BayerFactors[0], proc.BayerFactors[3], proc.ColorFactors[0]}), (std::array{1.0, 1.0, 1.0}));

    AcqModeProps offered{};
    offered.options.iCount = 3;
    offered.options.colInterpol[0] = 0;
    offered.options.colInterpol[1] = 1;
    offered.options.colInterpol[2] = 2;
    struct Case {
        int32_t runas, ciCode, ci;
    };
    // Live run modes 1 and 5 fall back to index 0 even though code 1 is offered, while run modes 0
    // and 3 keep it. Code 3 is not among the three offered ones and gives 0 as well.
    for (const Case c : {Case{0, 2, 2}, Case{0, 1, 1}, Case{1, 1, 0}, Case{5, 1, 0}, Case{3, 1, 1}, Case{0, 3, 0}}) {
        puxAcquisParams r = Record(c.runas, 3);
        r.ciCode = c.ciCode;
        EXPECT_EQ(InterpolationIndex(offered, r), c.ci) << c.runas << " " << c.ciCode;
    }
}

// The timing of a camera that takes Tt pairs, and a record whose pair is about 81 microseconds.
ExposureTiming PairTiming(uint32_t type)
{
    ExposureTiming timing;
    timing.Type = type;
    // Both counts of the pair may use 22 bits, up to 4194303.
    timing.MaxTicks = {0x3FFFFF, 0x3FFFFF};
    timing.TtMode = 1;
    return timing;
}

puxAcquisParams ShortPairRecord(int32_t runas)
{
    puxAcquisParams record = Record(runas, 3);
    // With no standard ticks the exposure rests on the additional ticks alone, which keeps it well
    // below the floor of 500 microseconds.
    record.stdTicks = 0;
    record.addTicks = 1000;
    return record;
}

// A pair below the floor is refused with 8, whereas a time set on the timing object is raised to
// the floor and accepted. Type 2 has the floor when the third argument carries 0x8000; type 19 has
// it without that bit.
TEST(ExposureWords, TheFloorHoldsForThePairCamerasInTheFastLiveModes)
{
    ExposureTiming timing = PairTiming(2);
    puxAcquisParams record = ShortPairRecord(5);
    EXPECT_EQ(CheckExposureFloor(timing, 2, 0x8000, record), 8);
    EXPECT_EQ(CheckExposureFloor(timing, 2, 0, record), 0) << "the older generation has no floor";
    EXPECT_EQ(CheckExposureFloor(timing, 19, 0, record), 8);
    record.runas = 1;
    EXPECT_EQ(CheckExposureFloor(timing, 2, 0x8000, record), 0);
    // Run mode 10 is subject to the floor, as the clamp calls below show, so the 0 expected here
    // is due to the longer pair.
    record.runas = 10;
    record.stdTicks = 10;
    EXPECT_EQ(CheckExposureFloor(timing, 2, 0x8000, record), 0);

    // From here on the timing object holds a time. The 100 microseconds are too short, but the
    // check changes them in place and reports success, so callers must read the time again
    // afterwards.
    timing.SetTime(100);
    EXPECT_EQ(CheckExposureFloor(timing, 2, 0x8000, record), 0);
    EXPECT_EQ(timing.Time, kExposureFloorMicroSeconds);

    EXPECT_EQ(ClampExposureFloor(100, 19, 0, record), 500u);
    EXPECT_EQ(ClampExposureFloor(900, 19, 0, record), 900u);
    // Outside the fast live modes a short time passes unchanged.
    record.runas = 0;
    EXPECT_EQ(ClampExposureFloor(100, 19, 0, record), 100u);
}

TEST(ExposureWords, PairCamerasSendTheRegisterFormAndOthersTheTicks)
{
    ExposureTiming timing = PairTiming(19);
    puxAcquisParams record = ShortPairRecord(1);
    // The record's pair of 0 and 1000 is not sent as it stands: the additional word becomes 1303.
    // The line parameter 640 is also stored in the timing object as a side effect.
    ExposureWords w = ComputeExposureWords(timing, 19, 0, 3, record, 640);
    EXPECT_EQ(w.stdTicks, 0u);
    EXPECT_EQ(w.addTicks, 1303u);
    EXPECT_EQ(timing.LineParam, 640);

    // Once a time is set it takes precedence over the ticks that are still in the record.
    timing.SetTime(10000);
    w = ComputeExposureWords(timing, 19, 0, 3, record, 640);
    // Builds the expected words through the same conversions, from time to pair, to ticks, to the
    // register form, so that no fixed numbers need to be kept in step with the timing tables.
    const Tt pair = MicroSecondsToTtByType(19, true, 10000, ModeFromRowIndex(19, 3), 0, false);
    const Tt expected = TicksToTtComplement(TtToTicks(pair.stdTicks, pair.addTicks));
    EXPECT_EQ(w.stdTicks, expected.stdTicks);
    EXPECT_EQ(w.addTicks, expected.addTicks);

    // Type 0 takes no pairs, so the record's 1234 and 5 must arrive unchanged.
    ExposureTiming plain;
    plain.Type = 0;
    plain.MaxTicks = {0xFFFFF, 0xFFFFF};
    record.stdTicks = 1234;
    record.addTicks = 5;
    w = ComputeExposureWords(plain, 0, 0, 3, record, 640);
    EXPECT_EQ(w.stdTicks, 1234u);
    EXPECT_EQ(w.addTicks, 5u);
    // With a time set, the computed ticks replace the 1234 and the additional word is cleared,
    // although the record still says 5.
    plain.SetTime(10000);
    w = ComputeExposureWords(plain, 0, 0, 3, record, 640);
    EXPECT_EQ(w.stdTicks, plain.Ticks);
    EXPECT_NE(w.stdTicks, 1234u);
    EXPECT_EQ(w.addTicks, 0u);
}

}  // namespace
}  // namespace vyk::driver
