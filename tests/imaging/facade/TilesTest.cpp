// The tiled colour interpolation: the kernel over the whole region, the border tiles the border
// mode selects, the mirroring or clearing of the sides left out, and the step entries.
#include <gtest/gtest.h>

#include <array>

#include "InterpolationFixture.h"
#include "imaging/base/RandBereiche000.h"
#include "imaging/facade/ZaleqBorderTile.h"

namespace {

using namespace facade_test;

// Adds to the interpolation fixture the kernel region as computed outside the tiled run, so that
// tests can tell kernel samples from border samples.
class TilesTest : public InterpolationTest {
protected:
    // Runs even when an ASSERT has ended the test early, so a simulated allocation failure cannot
    // leak into the next test.
    ~TilesTest() override { gravimund::FailTilePlaneAllocationsAfter(-1); }

    // The kernel region of a code over the frame, in output coordinates.
    CBereich Core(int code, const Frame& frame)
    {
        RandBereiche000 borders(frame.mosaic.matrix, frame.region);
        // The border width has to be set before the kernel is requested, because the kernel is the
        // region minus that border; the width depends on the code.
        borders.SetRand(facade.GetMaxRand(code));
        CBereich core;
        borders.SetKernBrc(core);
        return core;
    }
};

// Both ends belong to the region: rows 2 to 5 include row 5 but not row 6.
bool Inside(const CBereich& region, int row, int col)
{
    return row >= region.firstRow && row <= region.lastRow && col >= region.firstCol && col <= region.lastCol;
}

// Without tiles or mirroring the outer samples have no source, so they must be 0 instead of
// leftovers. The step table confirms that nothing ran after the kernel.
TEST_F(TilesTest, BorderMode0ClearsEverythingOutsideTheKernel)
{
    SetBorderMode(0);
    Frame frame = RampFrame(96, 80);
    ASSERT_EQ(Interpolate(2114, frame), 0);
    const CBereich core = Core(2114, frame);
    for (const Plane* plane : {&frame.out.red, &frame.out.green, &frame.out.blue}) {
        for (int r = 0; r < plane->rows(); ++r) {
            for (int c = 0; c < plane->cols(); ++c) {
                if (!Inside(core, r, c)) {
                    ASSERT_EQ(plane->at(r, c), 0) << r << " " << c;
                }
            }
        }
    }
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich"}));
}

TEST_F(TilesTest, BorderMode1ProcessesFourTilesAndMirrorsNothing)
{
    Frame frame = RampFrame(96, 80);
    ASSERT_EQ(Interpolate(2018, frame), 0);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand",
                                                                      "Rechter Rand", "Oberer Rand", "Unterer Rand"}));
    const std::vector<StepEntry> steps = Steps(*facade.stepTable);
    // The kernel is step 1 and the tiles follow as 2 to 5, so a skipped or doubled step would
    // shift the numbers.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(steps[i].step, i);
}

// Left and top tiles at steps 2 and 3; right and bottom mirrored from the kernel's edge.
TEST_F(TilesTest, LeftAndTopTilesRunAndTheOtherSidesAreMirrored)
{
    // The mode is a sum of side values, and this sum of 10 selects the left and the top tile.
    SetBorderMode(2 + 8);
    Frame frame = RampFrame(96, 80);
    ASSERT_EQ(Interpolate(2114, frame), 0);
    const std::vector<StepEntry> steps = Steps(*facade.stepTable);
    ASSERT_EQ(StepNames(*facade.stepTable),
              (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand", "Oberer Rand", "Randspiegelung"}));
    EXPECT_EQ(steps[2].step, 2);
    // Step numbers count what actually ran and are not tied to a side: the top tile is step 3 here
    // but step 4 when all four tiles run.
    EXPECT_EQ(steps[3].step, 3);
    EXPECT_EQ(steps[4].step, 4);

    const CBereich core = Core(2114, frame);
    for (const Plane* plane : {&frame.out.red, &frame.out.green, &frame.out.blue}) {
        // The edge itself is repeated: lastCol + 1 takes the value of lastCol, and lastCol + 2
        // that of lastCol - 1. The row five below the kernel's first one keeps the check away from
        // the top corner.
        for (int k = 1; core.lastCol + k < plane->cols(); ++k)
            EXPECT_EQ(plane->at(core.firstRow + 5, core.lastCol + k), plane->at(core.firstRow + 5, core.lastCol - k + 1));
        for (int k = 1; core.lastRow + k < plane->rows(); ++k)
            EXPECT_EQ(plane->at(core.lastRow + k, core.firstCol + 5), plane->at(core.lastRow - k + 1, core.firstCol + 5));
    }
}

// The tiles' counters: the colour-tone line keeps none, so the entries carry 0.
TEST_F(TilesTest, EntriesCarryTheTileSizeAndZeroCountersWhereTheCodeKeepsNone)
{
    Frame frame = RampFrame(96, 80);
    ASSERT_EQ(Interpolate(2114, frame), 0);
    const int r = facade.GetMaxRand(2114);
    // Each tile is the border strip of width r, extended by e on all its sides. If r were 4, e
    // would be 10 and the left tile 96 + 20 = 116 rows by 4 + 20 = 24 columns.
    const int e = 2 * r + 2;
    const std::vector<StepEntry> steps = Steps(*facade.stepTable);
    ASSERT_EQ(steps.size(), 6u);
    // The kernel entry reports the size of the whole frame, not that of the smaller kernel region.
    EXPECT_EQ(steps[1].text, "Kernbereich : 96 80 0 0");
    EXPECT_EQ(steps[2].text, "Linker Rand : " + std::to_string(96 + 2 * e) + " " + std::to_string(r + 2 * e) + " 0 0");
    EXPECT_EQ(steps[5].text, "Unterer Rand : " + std::to_string(r + 2 * e) + " " + std::to_string(80 + 2 * e) + " 0 0");
}

// The flat part shows that no side or corner is left unfilled or distorted. The ramp part shows
// that adding the tiles does not disturb the kernel.
TEST_F(TilesTest, AFlatMosaicGivesTheFlatValueEverywhereAndTheKernelIsThePlainRun)
{
    for (const int code : {2018, 2133}) {
        Frame flat = FlatFrame(72, 88, 3000);
        ASSERT_EQ(Interpolate(code, flat), 0) << code;
        for (const uint16_t sample : Samples(flat.out))
            ASSERT_EQ(sample, 3000) << code;

        Frame tiled = RampFrame(72, 88);
        // Two frames with equal content, because each run writes into its frame's own output
        // planes.
        Frame plain = RampFrame(72, 88);
        ASSERT_EQ(Interpolate(code, tiled), 0);
        ASSERT_EQ(Einfach(code, plain), 0);
        // Outside the kernel the two runs may differ, since only one of them fills the border from
        // tiles, so the comparison stops at its edges.
        const CBereich core = Core(code, tiled);
        for (const auto& [mine, theirs] : {std::pair{&tiled.out.red, &plain.out.red},
                                            std::pair{&tiled.out.green, &plain.out.green},
                                            std::pair{&tiled.out.blue, &plain.out.blue}}) {
            for (int row = core.firstRow; row <= core.lastRow; ++row)
                for (int col = core.firstCol; col <= core.lastCol; ++col)
                    ASSERT_EQ(mine->at(row, col), theirs->at(row, col)) << code;
        }
    }
}

// The refinements of the curvature line through the tiles of border mode 1: green comes back
// exactly; the chromaticity codes' red and blue pass through integer chromaticities scaled to
// 16383 and lose up to 3 to their truncations.
TEST_F(TilesTest, TheCurvatureRefinementsGiveAFlatMosaicBackThroughTheirTiles)
{
    // The expectations hold only if all four tiles run, so the fixture's default mode is made a
    // condition of the test.
    ASSERT_EQ(facade.borderMode, 1);
    for (const int code : {2027, 2032, 2034, 2035, 2036, 2037, 2038, 2041}) {
        // Exact for the codes below 2037; 2037, 2038 and 2041 get the tolerance for red and blue.
        const int tolerance = code >= 2037 ? 3 : 0;
        // The two ends of the usable range and a value between them; at 1 a truncation could reach
        // 0, and at 16383 an overshoot would pass the maximum. The difference below is computed as
        // int, so it may be negative.
        for (const uint16_t v : {uint16_t{1}, uint16_t{3000}, uint16_t{16383}}) {
            Frame flat = FlatFrame(96, 100, v);
            ASSERT_EQ(Interpolate(code, flat), 0) << code;
            for (const uint16_t sample : flat.out.green.samples())
                ASSERT_EQ(sample, v) << code;
            for (const Plane* plane : {&flat.out.red, &flat.out.blue})
                for (const uint16_t sample : plane->samples())
                    ASSERT_LE(std::abs(sample - v), tolerance) << code << " " << v;
        }
    }
}

// Near the region's edge the tiles must use real neighbouring samples, not mirrored ones; only
// then do the corners match a run over the whole mosaic.
TEST_F(TilesTest, ARegionInsideTheMosaicTakesItsTilesFromTheSurroundings)
{
    Frame whole = RampFrame(120, 120);
    // Rows 30 to 89 and columns 31 to 90 make a 60 x 60 output, so output (0, 0) lies on mosaic
    // (30, 31) and output (59, 59) on (89, 90).
    Frame part(Plane(whole.mosaic.rows(), whole.mosaic.cols()), demosaic_test::Region(30, 31, 89, 90, 0));
    // The frame is built around a blank mosaic of the right size, and the ramps are put in before
    // the run.
    part.mosaic = demosaic_test::Mosaic(demosaic_test::ColourRamps(120, 120, 16383), 0);
    ASSERT_EQ(Interpolate(2018, part), 0);
    ASSERT_EQ(Interpolate(2018, whole), 0);
    EXPECT_EQ(part.out.green.at(0, 0), whole.out.green.at(30, 31));
    EXPECT_EQ(part.out.red.at(59, 59), whole.out.red.at(89, 90));
}

// A left tile that would lie more than a mosaic width outside cannot be filled.
TEST_F(TilesTest, AMosaicTooSmallForItsTilesGivesTheCopyFailure)
{
    Frame frame = RampFrame(8, 8);
    EXPECT_EQ(Interpolate(2133, frame), gravimund::kBorderCopyFailed);
    // The failed run must not leave its work plane behind in the facade.
    EXPECT_EQ(facade.workPlane2.data, nullptr);
}

TEST_F(TilesTest, AFailingTilePlaneAllocationGivesTwoAndLeaksNothing)
{
    // The number of allocations that succeed before one fails, so the failure moves from the first
    // to the fourth and each stage has to clean up what came before it.
    for (const int successes : {0, 1, 2, 3}) {
        gravimund::FailTilePlaneAllocationsAfter(successes);
        Frame frame = RampFrame(64, 64);
        EXPECT_EQ(Interpolate(2018, frame), gravimund::kAllocationFailed) << successes;
        // The running mark has to be cleared on the failure path as well as after a normal run.
        EXPECT_FALSE(facade.interpolationRunning);
    }
}

// Global because the callback is a plain function pointer and cannot carry state; both values have
// to be set before each run.
int callbackCalls = 0;
int abortAfter = 0;

// With abortAfter at 10 the calls 1 to 10 return 0 and the eleventh returns 1, which requests the
// abort. An abortAfter of 0 never aborts.
int CountCalls(int, int)
{
    ++callbackCalls;
    return abortAfter > 0 && callbackCalls > abortAfter ? 1 : 0;
}

// The calls of a run without tiles bound those of the kernel; a callback that aborts after
// them aborts inside a tile, whose planes are freed (LeakSanitizer).
TEST_F(TilesTest, AnAbortInsideABorderTileLeaksNothing)
{
    // The callback and its interval stay the same for both runs below, which is what makes their
    // call counts comparable.
    std::array<void*, 1> callback = {reinterpret_cast<void*>(&CountCalls)};
    facade.SetZeigerParameter(1002, callback.data());
    int interval[1] = {1};
    facade.SetParameter(1003, interval, nullptr);
    SetBorderMode(0);
    Frame kernelOnly = RampFrame(256, 256);
    callbackCalls = 0;
    abortAfter = 0;
    ASSERT_EQ(Interpolate(2114, kernelOnly), 0);
    const int kernelCalls = callbackCalls;
    // A count of 0 would switch the abort off in the second run, and the test would then prove
    // nothing.
    ASSERT_GT(kernelCalls, 0);

    SetBorderMode(1);
    Frame frame = RampFrame(256, 256);
    callbackCalls = 0;
    abortAfter = kernelCalls;
    EXPECT_EQ(Interpolate(2114, frame), gravimund::kAborted);
    const std::vector<std::string> names = StepNames(*facade.stepTable);
    // Start and the kernel have their entries; the left tile was interrupted before it could add
    // its own.
    EXPECT_EQ(names.size(), 2u) << "aborted in the first tile";
    // The variable outlives the test, so the abort is switched off again.
    abortAfter = 0;
}

// One argument is missing in each call: the mosaic, then the region, then the last argument. Each
// must be answered with the refusal code instead of being dereferenced.
TEST_F(TilesTest, TheTileOperationsRefuseMissingPlanes)
{
    Frame frame = RampFrame(32, 32);
    EXPECT_EQ(facade.InterpolateMitRandspiegelung(2018, &frame.region, nullptr, &frame.out.red.matrix,
                                                  &frame.out.green.matrix, &frame.out.blue.matrix),
              gravimund::kNotServed);
    EXPECT_EQ(facade.InterpolateRandBereich(0, 2018, nullptr, &frame.mosaic.matrix, &frame.out.red.matrix,
                                            &frame.out.green.matrix, &frame.out.blue.matrix),
              gravimund::kNotServed);
    EXPECT_EQ(facade.InterpolateRand(0, 2018, &frame.region, &frame.mosaic.matrix, nullptr), gravimund::kNotServed);
}

}  // namespace
