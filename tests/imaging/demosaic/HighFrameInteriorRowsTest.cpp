// The single-pass classes run the cells inside the buffers as whole rows: those rows must give
// exactly what the checked steps give cell by cell, on any mosaic, region and plane size, and
// leave every other position of the planes as it was.
#include <gtest/gtest.h>

#include <random>

#include "HighFrameFixture.h"

namespace {

using namespace highframe_test;
using gravimund::hfinterp::CellPath;

void SetPath(HighFrameBase& object, CellPath path)
{
    if (auto* chosen = dynamic_cast<HFFarbinterpolationA001*>(&object))
        chosen->cellPath = path;
    else
        dynamic_cast<HFFarbinterpolation001&>(object).cellPath = path;
}

// Samples of the given bits; every other mosaic has only three levels (0, half, highest), so
// that ties of the directional rules and zero gradients occur.
Plane TestMosaic(int rows, int cols, int bits, unsigned seed)
{
    std::mt19937 random(seed);
    const int highest = (1 << bits) - 1;
    std::uniform_int_distribution<int> sample(0, highest), level(0, 2);
    const bool levels = seed % 2 == 1;
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(levels ? level(random) * highest / 2 : sample(random));
    return mosaic;
}

// Planes of stale random contents, the same for every path.
RgbPlanes StalePlanes(int rows, int cols, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, 65535);
    RgbPlanes out(rows, cols);
    for (Plane* plane : {&out.red, &out.green, &out.blue})
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                plane->at(r, c) = static_cast<uint16_t>(sample(random));
    return out;
}

// Equal planes, or the first position where they differ.
::testing::AssertionResult SamePlane(const Plane& got, const Plane& expected)
{
    for (int r = 0; r < expected.rows(); ++r)
        for (int c = 0; c < expected.cols(); ++c)
            if (got.at(r, c) != expected.at(r, c))
                return ::testing::AssertionFailure()
                       << "at (" << r << ", " << c << "): " << got.at(r, c) << " against " << expected.at(r, c);
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* name;
    // Mosaic rows, and columns as whole periods plus a few.
    int rows, periods, cols;
    // The region's insets from the mosaic's edges (top, left, bottom, right).
    int top, left, bottom, right;
    // Planes only as large as the filled area (true) or as the mosaic's output.
    bool exactPlanes;
};

// Odd widths; regions touching every edge or none; planes that end where the filled area ends;
// rows longer than the runs' chunks of cells.
const Case kCases[] = {
    {"whole mosaic", 23, 7, 3, 0, 0, 0, 0, false},
    {"inner region", 26, 11, 1, 3, 5, 2, 3, false},
    {"whole mosaic, exact planes", 23, 7, 3, 0, 0, 0, 0, true},
    {"inner region, exact planes", 27, 11, 5, 4, 1, 3, 0, true},
    {"rows of several chunks", 13, 150, 7, 0, 0, 0, 0, false},
};

// The planes of the checked steps and of each whole-row path, from the same stale planes.
void ExpectPathsAgree(HighFrameBase& object, const Variant& variant, const Plane& mosaic, CBereich_Offset region,
                      int planeRows, int planeCols, unsigned seed)
{
    const auto run = [&](CellPath path) {
        SetPath(object, path);
        RgbPlanes out = StalePlanes(planeRows, planeCols, seed);
        variant.run(object, &region, const_cast<CI2Matrix*>(&mosaic.matrix), out);
        return out;
    };
    const RgbPlanes checked = run(CellPath::Checked);
    ASSERT_GT(object.n, 0);
    for (const CellPath path : {CellPath::Plain, CellPath::Avx2}) {
        const RgbPlanes rows = run(path);
        EXPECT_TRUE(SamePlane(rows.red, checked.red)) << "red";
        EXPECT_TRUE(SamePlane(rows.green, checked.green)) << "green";
        EXPECT_TRUE(SamePlane(rows.blue, checked.blue)) << "blue";
    }
}

std::vector<Variant> SinglePass()
{
    const std::vector<Variant> all = AllVariants();
    return {all[0], all[1], all[2], all[3]};
}

TEST(HighFrameInteriorRows, WholeRowsGiveTheCheckedValues)
{
    unsigned seed = 1;
    for (const Variant& variant : SinglePass()) {
        for (const int period : PeriodsOf(variant)) {
            for (const Case& c : kCases) {
                const int cols = c.periods * period + c.cols;
                for (const int bits : {12, 14, 16}) {
                    for (int offset = 0; offset < 4; ++offset) {
                        SCOPED_TRACE(variant.name + " period " + std::to_string(period) + ", " + c.name + ", " +
                                     std::to_string(bits) + " bits, offset " + std::to_string(offset));
                        ++seed;
                        Plane mosaic = TestMosaic(c.rows, cols, bits, seed);
                        CBereich_Offset region =
                            Region(c.top, c.left, c.rows - 1 - c.bottom, cols - 1 - c.right, offset);
                        auto object = variant.make(period);
                        object->highest = (1 << bits) - 1;
                        RgbPlanes sized = PlanesFor(variant, period, c.rows, cols);
                        int planeRows = sized.red.rows(), planeCols = sized.red.cols();
                        if (c.exactPlanes) {
                            // Learn the filled area, then align the region so that it starts at
                            // the planes' corner and ends at their last row and column.
                            variant.run(*object, &region, &mosaic.matrix, sized);
                            region = Region(object->ys, object->xs, object->ys + object->n - 1,
                                            object->xs + object->m - 1, offset);
                            planeRows = object->nr;
                            planeCols = object->nc;
                        }
                        ASSERT_GT(planeRows, 0);
                        ASSERT_GT(planeCols, 0);
                        ExpectPathsAgree(*object, variant, mosaic, region, planeRows, planeCols, seed);
                    }
                }
            }
        }
    }
}

// Strips a few cells wide, as the border tiles of a tiled run are, starting at every column of
// a cell and at both row parities, with the mosaic around them or at its edge: the run of
// inside cells found once per call must fit every row pair, and the first row pair, whose
// outputs have no plane rows above them, must leave what the steps leave.
TEST(HighFrameInteriorRows, NarrowStripsInEveryCellPhase)
{
    unsigned seed = 500;
    for (const Variant& variant : SinglePass()) {
        for (const int period : PeriodsOf(variant)) {
            for (const int cells : {1, 2, 3}) {
                for (int phase = 0; phase < period; ++phase) {
                    for (const int top : {0, 3, 4}) {
                        SCOPED_TRACE(variant.name + " period " + std::to_string(period) + ", " +
                                     std::to_string(cells) + " cells, column " + std::to_string(phase) + ", top " +
                                     std::to_string(top));
                        ++seed;
                        const int rows = top + 12, cols = phase + (cells + 2) * period + 1;
                        const Plane mosaic = TestMosaic(rows, cols, 12, seed);
                        const CBereich_Offset region =
                            Region(top, phase, rows - 1, phase + (cells + 1) * period, static_cast<int>(seed % 4));
                        auto object = variant.make(period);
                        object->highest = 4095;
                        // Planes of the region's size: the outputs start at their first row.
                        const RgbPlanes sized = PlanesFor(variant, period, rows - top, (cells + 1) * period + 1);
                        ExpectPathsAgree(*object, variant, mosaic, region, sized.red.rows(), sized.red.cols(),
                                         seed);
                    }
                }
            }
        }
    }
}

}  // namespace
