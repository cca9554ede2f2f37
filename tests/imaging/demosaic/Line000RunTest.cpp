// Whole runs of the 000 demosaicing line: flat mosaics, geometry and mirroring, shifted mosaics,
// refused inputs, progress and abort, the description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;

// Fill value for planes before a run. It lies far above 16383, the highest scene level used with
// it, so a sample that still holds it was not written.
constexpr uint16_t kUnwritten = 0xFFFF;

// The parameter is the variant's number. MakeLine000 turns it into the object, and Mirrors and
// Shrink answer what that variant does at its border.
class EveryLine000Variant : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Line000, EveryLine000Variant, testing::Values(14, 17, 26, 31, 33, 34, 35, 36, 37, 40, 41, 42, 43),
                         [](const auto& info) { return VariantName(info.param); });

// An empty plane counts as uniform too, since all_of holds on an empty range.
bool Uniform(const Plane& plane, uint16_t value)
{
    return std::all_of(plane.samples().begin(), plane.samples().end(), [&](uint16_t s) { return s == value; });
}

// Relies on no run producing kUnwritten as a result, because one such sample in any of the three
// planes counts as unwritten.
bool AllWritten(const RgbPlanes& planes)
{
    for (const Plane* plane : {&planes.red, &planes.green, &planes.blue})
        if (std::find(plane->samples().begin(), plane->samples().end(), kUnwritten) != plane->samples().end())
            return false;
    return true;
}

TEST_P(EveryLine000Variant, FlatMosaicGivesItsValueInEveryPlane)
{
    // Equal red, green and blue make the mosaic the same value at every Bayer position, so any
    // deviation comes from the interpolation. The levels run from 1 up to 16382, one below 16383.
    for (const uint16_t v : {uint16_t{1}, uint16_t{200}, uint16_t{4097}, uint16_t{16382}}) {
        Plane mosaic = Mosaic(FlatScene(80, 84, v, v, v), 0);
        const CBereich_Offset region = Region(0, 0, 79, 83, 0);
        RgbPlanes planes(region, kUnwritten);
        auto algorithm = MakeLine000(GetParam());
        ASSERT_EQ(RunLine000(*algorithm, region, mosaic, planes), 0);
        // A mirroring variant fills its border from the inside, so the whole plane must hold the
        // value. For the others only the inner block is checked: rows 36 to 43 and columns 36 to
        // 47 of the 80 × 84 planes.
        if (Mirrors(GetParam())) {
            EXPECT_TRUE(Uniform(planes.red, v) && Uniform(planes.green, v) && Uniform(planes.blue, v)) << v;
            continue;
        }
        // Inside the last pass's area green comes back exactly; red and blue pass through
        // chromaticities scaled to 16383, whose integer truncations cost up to 3.
        for (int r = 36; r < 80 - 36; ++r)
            for (int c = 36; c < 84 - 36; ++c) {
                ASSERT_EQ(planes.green.at(r, c), v) << v << " at " << r << ", " << c;
                ASSERT_LE(std::abs(planes.red.at(r, c) - v), 3) << v << " at " << r << ", " << c;
                ASSERT_LE(std::abs(planes.blue.at(r, c) - v), 3) << v << " at " << r << ", " << c;
            }
    }
}

TEST(Curvature, AllZeroMosaicGivesTheMinimumGreen)
{
    Plane mosaic(40, 40, 0);
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    RgbPlanes planes(region, kUnwritten);
    BMFarbinterpolation014 algorithm;
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    // Zero input comes out as 1, not 0, and this holds for the whole plane, border included. Only
    // green is checked.
    EXPECT_TRUE(Uniform(planes.green, 1));
}

TEST(Line000, GetMaxRandCountsTheFirstBorderTwiceOrIsTheLinesConstant)
{
    // Asked of fresh objects that have seen no region and no mosaic, so the border width has to be
    // available before a run.
    EXPECT_EQ(BMFarbinterpolation014().GetMaxRand(), 12);
    EXPECT_EQ(BMFarbinterpolation026().GetMaxRand(), 18);
    EXPECT_EQ(BMFarbinterpolation033().GetMaxRand(), 18);
    EXPECT_EQ(BMFarbinterpolation031().GetMaxRand(), 16);
    for (const int number : {34, 35})
        EXPECT_EQ(MakeLine000(number)->GetMaxRand(), 18) << number;
    for (const int number : {36, 37, 40})
        EXPECT_EQ(MakeLine000(number)->GetMaxRand(), 40) << number;
    for (const int number : {17, 41, 42, 43})
        EXPECT_EQ(MakeLine000(number)->GetMaxRand(), 6) << number;
}

// Region from odd first column (Bayer offset 0) and an odd-sized region at the mosaic's edges.
TEST_P(EveryLine000Variant, WorkingAreaIsAlignedAndEveryOutputPixelIsWritten)
{
    if (!Mirrors(GetParam()))
        GTEST_SKIP() << "the base's geometry; the variant keeps its border as the passes left it";
    const RgbScene scene = ZonePlate(41, 45, 16383);
    Plane mosaic = Mosaic(scene, 0);
    // The target position is where the first working pixel lands in the output planes, which is
    // its distance from the region's first row and column.
    struct Case {
        CBereich_Offset region;
        int workFirstRow, workFirstCol, workRows, workCols, targetRow, targetCol;
    };
    // In the first case column 1 does not fit offset 0, so work starts at column 2 and target
    // column 1; columns 2 to 40 are 39, cut to the even 38. The second cuts 41 × 45 to 40 × 44. In
    // the third, offset 3 fits a start at (1, 1), so nothing moves. In the last the region begins
    // outside the mosaic: work is clipped to (0, 0), which lands at 0 - (-3) = 3 and 0 - (-2) = 2.
    const Case cases[] = {
        {Region(0, 1, 39, 40, 0), 0, 2, 40, 38, 0, 1},
        {Region(0, 0, 40, 44, 0), 0, 0, 40, 44, 0, 0},
        {Region(1, 1, 40, 44, 3), 1, 1, 40, 44, 0, 0},
        {Region(-3, -2, 40, 44, 0), 0, 0, 40, 44, 3, 2},
    };
    for (const Case& c : cases) {
        auto algorithm = MakeLine000(GetParam());
        CBereich_Offset region = c.region;
        RgbPlanes planes(region, kUnwritten);
        // ParameterInitUndCheck is called on its own here, so its inputs are set by hand. The
        // fields hold addresses: the region copy and the planes have to live as long as the object
        // uses them.
        algorithm->region = &region;
        algorithm->mosaic = &mosaic.matrix;
        algorithm->red = &planes.red.matrix;
        algorithm->green = &planes.green.matrix;
        algorithm->blue = &planes.blue.matrix;
        ASSERT_EQ(algorithm->ParameterInitUndCheck(), 0);
        EXPECT_EQ(algorithm->workFirstRow, c.workFirstRow);
        EXPECT_EQ(algorithm->workFirstCol, c.workFirstCol);
        EXPECT_EQ(algorithm->workRows, c.workRows);
        EXPECT_EQ(algorithm->workCols, c.workCols);
        EXPECT_EQ(algorithm->targetRow, c.targetRow);
        EXPECT_EQ(algorithm->targetCol, c.targetCol);
        // Closes the separate preparation before the same object goes through a complete run.
        algorithm->ParameterExit();
        ASSERT_EQ(RunLine000(*algorithm, region, mosaic, planes), 0);
        if (!Mirrors(GetParam()))
            continue;
        EXPECT_TRUE(AllWritten(planes)) << c.region.firstRow << " " << c.region.firstCol;
        // Columns left of the final valid area mirror those inside it, down to the plane's first.
        const int first = algorithm->targetCol;
        // targetCol is read again after the run because the passes have moved it inward; with the
        // starting value 0 the index would be -1. The mirror line lies between first - 1 and
        // first, so column first - 1 - k equals first + k. With first = 11, column 0 equals column
        // 21.
        for (int r = 0; r < planes.green.rows(); ++r)
            ASSERT_EQ(planes.green.at(r, 0), planes.green.at(r, 2 * first - 1)) << r;
    }
}

TEST(Curvature, OutermostElevenRowsAndColumnsAreMirrored)
{
    Plane mosaic = Mosaic(ZonePlate(48, 52, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 47, 51, 0);
    RgbPlanes planes(region, kUnwritten);
    BMFarbinterpolation014 algorithm;
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    for (const Plane* plane : {&planes.red, &planes.green, &planes.blue}) {
        // The valid area is rows 11 to 36 and columns 11 to 40, and its edge line is itself
        // repeated: row 10 equals row 11, row 0 equals row 21, row 37 equals row 36 and row 47
        // equals row 26. Both inner loops span the full width or height, so the corners must be
        // mirrored in both directions.
        for (int k = 0; k < 11; ++k) {
            for (int c = 0; c < plane->cols(); ++c) {
                ASSERT_EQ(plane->at(10 - k, c), plane->at(11 + k, c));
                ASSERT_EQ(plane->at(37 + k, c), plane->at(36 - k, c));
            }
            for (int r = 0; r < plane->rows(); ++r) {
                ASSERT_EQ(plane->at(r, 10 - k), plane->at(r, 11 + k));
                ASSERT_EQ(plane->at(r, 41 + k), plane->at(r, 40 - k));
            }
        }
    }
}

// The same scene one column (one row) further in, with the Bayer offset toggled, gives the
// same output planes.
TEST_P(EveryLine000Variant, ShiftedMosaicGivesTheSamePlanes)
{
    Plane mosaic = Mosaic(ColourRamps(84, 88, 16383), 2);
    const CBereich_Offset region = Region(0, 0, 83, 87, 2);
    // The reference and the shifted planes start from the same default fill, so border samples
    // that a variant leaves alone compare equal as well.
    RgbPlanes reference(region);
    // Each run gets a new object, so no state from an earlier run can influence the comparison.
    ASSERT_EQ(RunLine000(*MakeLine000(GetParam()), region, mosaic, reference), 0);
    struct Shift {
        int rows, cols;
    };
    for (const Shift s : {Shift{0, 1}, Shift{1, 0}}) {
        Plane shifted = Shifted(mosaic, s.rows, s.cols);
        // Bit 0 of the offset follows the column and bit 1 the row: a shift by one column gives 2
        // ^ 1 = 3, a shift by one row gives 2 ^ 2 = 0.
        const int offset = 2 ^ (s.cols != 0 ? 1 : 2);
        // Both corners move with the scene, so the region keeps its 84 × 88 size and the planes
        // can be compared sample by sample.
        const CBereich_Offset moved = Region(s.rows, s.cols, 83 + s.rows, 87 + s.cols, offset);
        RgbPlanes planes(moved);
        ASSERT_EQ(RunLine000(*MakeLine000(GetParam()), moved, shifted, planes), 0);
        EXPECT_EQ(planes.red.samples(), reference.red.samples());
        EXPECT_EQ(planes.green.samples(), reference.green.samples());
        EXPECT_EQ(planes.blue.samples(), reference.blue.samples());
    }
}

// Planes one row smaller than the region, unequal planes, a missing input and working areas
// the passes consume are refused before anything is written.
TEST_P(EveryLine000Variant, RefusesInputsTheRunCannotServe)
{
    Plane mosaic = Mosaic(GreyRamp(80, 80, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    // The same object serves all the calls below, so a refusal must leave it able to accept a
    // later valid run.
    auto algorithm = MakeLine000(GetParam());
    RgbPlanes small(39, 40, 7);
    EXPECT_EQ(RunLine000(*algorithm, region, mosaic, small), 1);
    // The untouched fill shows that the size check comes before the first write.
    EXPECT_TRUE(Uniform(small.red, 7) && Uniform(small.green, 7) && Uniform(small.blue, 7));
    RgbPlanes unequal(region, 7);
    Plane wideBlue(40, 41, 7);
    CBereich_Offset r = region;
    // Blue alone is one column wider than the other two planes. Interpolate is called directly
    // here to pass planes that do not belong together, and below to pass null pointers.
    EXPECT_EQ(algorithm->Interpolate(&r, &mosaic.matrix, &unequal.red.matrix, &unequal.green.matrix,
                                     &wideBlue.matrix), 1);
    EXPECT_EQ(algorithm->Interpolate(&r, &mosaic.matrix, nullptr, &unequal.green.matrix, &unequal.blue.matrix), 1);
    EXPECT_EQ(algorithm->Interpolate(nullptr, &mosaic.matrix, &unequal.red.matrix, &unequal.green.matrix,
                                     &unequal.blue.matrix), 1);
    EXPECT_TRUE(Uniform(unequal.red, 7));

    // Pass borders plus the ring the final mirroring recomputes.
    const int smallest = 2 * Shrink(GetParam()) + 2;
    // The passes take Shrink from each side and 2 × 2 pixels must remain. With a Shrink of 11 that
    // makes 24, so 22 is refused and 24 runs.
    for (const int size : {smallest - 2, smallest}) {
        const CBereich_Offset tiny = Region(0, 0, size - 1, size - 1, 0);
        RgbPlanes planes(tiny, kUnwritten);
        EXPECT_EQ(RunLine000(*algorithm, tiny, mosaic, planes), size == smallest ? 0 : 1) << size;
        // At the accepted size only a mirroring variant fills the planes completely. At the
        // refused size the green plane keeps its fill everywhere.
        EXPECT_EQ(AllWritten(planes), size == smallest && Mirrors(GetParam())) << size;
        EXPECT_EQ(Uniform(planes.green, kUnwritten), size < smallest) << size;
    }
    const CBereich_Offset inverted = Region(30, 30, 0, 0, 0);
    RgbPlanes planes(40, 40, 7);
    EXPECT_EQ(RunLine000(*algorithm, inverted, mosaic, planes), 1);
    // The planes have the right 40 × 40 size for this region; what is refused is its position,
    // beyond the 80 × 80 mosaic.
    const CBereich_Offset outside = Region(100, 100, 139, 139, 0);
    EXPECT_EQ(RunLine000(*algorithm, outside, mosaic, planes), 1);
    EXPECT_TRUE(Uniform(planes.green, 7));
}

TEST_P(EveryLine000Variant, DescriptionIsTheBases)
{
    char text[200];
    // Starts at a value no description can have, so the comparison below proves that the call set
    // it.
    int length = -1;
    auto algorithm = MakeLine000(GetParam());
    ASSERT_EQ(algorithm->GetBeschreibung(sizeof text, length, text), 0);
    const std::string first = "Basisklasse der Farbinterpolation [BMFarbinterpolation000]";
    const std::string expected = first + "\nAlgorithmenbeschreibung nicht vorhanden beschrieben\n";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    // This buffer would hold exactly the first line and its terminator, but not the whole text.
    // The description is not cut to fit: the result is an empty string with length 0.
    algorithm->GetBeschreibung(static_cast<int>(first.size()) + 1, length, text);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(text, "");
}

// Progress of the fast path; the callbacks record their calls.
std::vector<int> counts;
// File-level like counts, because the callbacks are plain functions and have no object in which to
// keep their records.
std::vector<intptr_t> contexts;
// Number of the call, counted from 1, that CountCall answers with a non-zero value; 0 lets the run
// go to its end.
int abortAt = 0;

// The call is recorded before the answer is formed, so the aborting call is itself part of counts.
int CountCall(int count, int total)
{
    counts.push_back(count);
    EXPECT_EQ(total, 100);
    return abortAt != 0 && static_cast<int>(counts.size()) == abortAt;
}

int ContextCall(int count, int, intptr_t context)
{
    counts.push_back(count);
    contexts.push_back(context);
    return 0;
}

// Counts the clean-up calls and then forwards to the base, so the run behaves as it does without
// the recording.
class ExitRecording : public BMFarbinterpolation017 {
public:
    int ParameterExit() override
    {
        ++exits;
        return BMFarbinterpolation017::ParameterExit();
    }
    int exits = 0;
};

class Progress : public testing::Test {
protected:
    void SetUp() override
    {
        // The records outlive a single test, so without this reset a test would see the calls of
        // the one before.
        counts.clear();
        contexts.clear();
        abortAt = 0;
    }

    // Prepares a run as the facade does: total and the zeroed counters.
    void Prepare(BMFarbinterpolation017& algorithm)
    {
        CBereich_Offset r = region;
        algorithm.totalMessages = algorithm.GetMaxSendCount(&r, &mosaic.matrix);
        algorithm.pixelRemainder = algorithm.startRemainder = algorithm.messagesSent = 0;
    }

    Plane mosaic{1000, 1000, 500};
    CBereich_Offset region = Region(0, 0, 999, 999, 0);
    RgbPlanes planes{region};
};

TEST_F(Progress, PlainCallbackCountsEveryMessage)
{
    BMFarbinterpolation017 algorithm;
    algorithm.SetCountMsg(reinterpret_cast<void*>(&CountCall));
    Prepare(algorithm);
    EXPECT_EQ(algorithm.totalMessages, 100);
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    // The run sends 99 of the 100 announced messages, numbered from 1 without gaps.
    std::vector<int> expected(99);
    for (int i = 0; i < 99; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(counts, expected);
}

TEST_F(Progress, SendStepAndContextCallback)
{
    BMFarbinterpolation017 algorithm;
    algorithm.SetCountMsgmC(reinterpret_cast<void*>(&ContextCall));
    algorithm.callbackContext = 77;
    // Only every tenth message reaches the callback. With 99 messages sent, the last one reported
    // is 90, which makes nine calls, each carrying the context 77.
    algorithm.sendStep = 10;
    Prepare(algorithm);
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    EXPECT_EQ(counts, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(contexts, std::vector<intptr_t>(9, 77));
}

TEST_F(Progress, NonZeroAnswerAbortsAfterParameterExit)
{
    ExitRecording algorithm;
    abortAt = 10;
    algorithm.SetCountMsg(reinterpret_cast<void*>(&CountCall));
    Prepare(algorithm);
    // Stays 0 if nothing is thrown, so the check for 3 also proves that the abort leaves the run
    // as a thrown int and not as a return value.
    int code = 0;
    try {
        RunLine000(algorithm, region, mosaic, planes);
    } catch (int thrown) {
        code = thrown;
    }
    EXPECT_EQ(code, 3);
    // The clean-up has run exactly once although the run was left by an exception, and no further
    // message followed the tenth.
    EXPECT_EQ(algorithm.exits, 1);
    EXPECT_EQ(counts.size(), 10u);
}

TEST_F(Progress, NullContextCallbackSwitchesProgressOff)
{
    BMFarbinterpolation017 algorithm;
    algorithm.SetCountMsg(reinterpret_cast<void*>(&CountCall));
    // Setting a null context callback also drops the plain one set just before. The messages are
    // still counted up to 99; only the calls to the outside stop.
    algorithm.SetCountMsgmC(nullptr);
    EXPECT_EQ(algorithm.callbackMode, 0);
    Prepare(algorithm);
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(algorithm.messagesSent, 99);
}

// The curvature line has no divisors: nothing is counted and nothing divided by zero.
TEST(Curvature, PassesWithoutDivisorCountNothing)
{
    Plane mosaic(100, 100, 300);
    CBereich_Offset region = Region(0, 0, 99, 99, 0);
    BMFarbinterpolation014 algorithm;
    EXPECT_EQ(algorithm.GetMaxSendCount(&region, &mosaic.matrix), 1);
    // Even a large starting remainder must not lead to a message: the divisor stays 0, so the
    // counting has to be skipped before it would divide.
    algorithm.startRemainder = 999;
    RgbPlanes planes(region);
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    EXPECT_EQ(algorithm.messagesSent, 0);
    EXPECT_EQ(algorithm.currentDivisor, 0);
}

} // namespace
