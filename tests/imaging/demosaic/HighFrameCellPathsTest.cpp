// The row-doubling classes run the cells inside the buffers as whole runs (plain and AVX2) and
// the others one by one with their checks; every path must give the same planes to the bit,
// including where the edges leave values unwritten.
#include <gtest/gtest.h>

#include <random>

#include "HighFrameFixture.h"

namespace {

using namespace highframe_test;
using gravimund::hfinterp::CellPath;

// Samples of `bits` bits: mostly uniform, one in eight at 0 or the top; or, for ties in the
// rules, all of them within 0 .. 3.
Plane Samples(int rows, int cols, int bits, bool ties, unsigned seed)
{
    std::mt19937 random(seed);
    const int top = (1 << bits) - 1;
    std::uniform_int_distribution<int> any(0, ties ? 3 : top), pick(0, 15);
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int p = pick(random);
            mosaic.at(r, c) = static_cast<uint16_t>(ties || p > 1 ? any(random) : (p == 0 ? 0 : top));
        }
    }
    return mosaic;
}

std::vector<Variant> RowDoubling()
{
    std::vector<Variant> variants;
    for (const Variant& variant : AllVariants())
        if (variant.doubledRows)
            variants.push_back(variant);
    return variants;
}

struct Run {
    RgbPlanes planes;
    Plane grey;
};

constexpr CellPath kPaths[] = {CellPath::Checked, CellPath::Plain, CellPath::Avx2};

// A pass whose start moves the working area inward.
struct Inset {
    int pass = 0, by = 0;
};

// The planes of each path, from the same start; grey through the grey walk (B001 only).
std::vector<Run> EachPath(const Variant& variant, int period, const Plane& mosaic, CBereich_Offset region,
                          int planeRows, int planeCols, int lowest, int highest, Inset inset = {})
{
    std::vector<Run> runs;
    for (const CellPath path : kPaths) {
        auto object = variant.make(period);
        auto& doubling = dynamic_cast<HFFarbinterpolationB001&>(*object);
        doubling.cellPath = path;
        doubling.lowest = lowest;
        doubling.highest = highest;
        doubling.insets[inset.pass] = inset.by;
        Run run{RgbPlanes(planeRows, planeCols, 7), Plane(planeRows, planeCols, 7)};
        variant.run(doubling, &region, const_cast<CI2Matrix*>(&mosaic.matrix), run.planes);
        if (variant.name == "B001")
            doubling.InterpolateGrau(&region, const_cast<CI2Matrix*>(&mosaic.matrix), &run.grey.matrix);
        runs.push_back(std::move(run));
    }
    return runs;
}

void ExpectSame(const std::vector<Run>& runs)
{
    for (size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE(i == 1 ? "plain" : "avx2");
        EXPECT_EQ(runs[i].planes.red.samples(), runs[0].planes.red.samples());
        EXPECT_EQ(runs[i].planes.green.samples(), runs[0].planes.green.samples());
        EXPECT_EQ(runs[i].planes.blue.samples(), runs[0].planes.blue.samples());
        EXPECT_EQ(runs[i].grey.samples(), runs[0].grey.samples());
    }
}

TEST(HighFrameCellPaths, RunsOfCellsMatchTheCheckedSteps)
{
    const struct {
        int bits;
        bool ties;
        int lowest, highest;
    } samples[] = {{12, false, 1, 4095},
                   {14, false, 1, 16383},
                   {16, false, 0, 65535},
                   {12, false, 600, 3000},
                   {12, true, 1, 4095}};
    // Odd widths; regions inside the mosaic and reaching all of its edges.
    const struct {
        int rows, cols;
        int top, left, bottom, right;
    } areas[] = {{22, 151, 0, 0, 21, 150}, {23, 97, 3, 5, 19, 90}, {9, 45, 0, 1, 8, 44}};
    unsigned seed = 1;
    for (const Variant& variant : RowDoubling()) {
        // The facade's periods, and two whose cells are gathered (10: an odd cell step).
        std::vector<int> periods = PeriodsOf(variant);
        if (!variant.fixedPeriod)
            periods.insert(periods.end(), {10, 20});
        for (const int period : periods) {
            for (const auto& s : samples) {
                for (const auto& a : areas) {
                    for (int offset = 0; offset < 4; ++offset) {
                        SCOPED_TRACE(variant.name + " period " + std::to_string(period) + " bits " +
                                     std::to_string(s.bits) + " mosaic " + std::to_string(a.rows) + "x" +
                                     std::to_string(a.cols) + " offset " + std::to_string(offset));
                        const Plane mosaic = Samples(a.rows, a.cols, s.bits, s.ties, seed++);
                        const CBereich_Offset region = Region(a.top, a.left, a.bottom, a.right, offset);
                        const RgbPlanes sized = PlanesFor(variant, period, a.rows, a.cols);
                        ExpectSame(EachPath(variant, period, mosaic, region, sized.red.matrix.rows,
                                            sized.red.matrix.cols, s.lowest, s.highest));

                        // Planes exactly as large as the filled area, which starts at their corner.
                        auto probe = variant.make(period);
                        RgbPlanes wide = PlanesFor(variant, period, a.rows, a.cols);
                        CBereich_Offset probed = region;
                        variant.run(*probe, &probed, const_cast<CI2Matrix*>(&mosaic.matrix), wide);
                        if (probe->n <= 0)
                            continue;
                        const CBereich_Offset aligned =
                            Region(probe->ys, probe->xs, probe->ys + probe->n - 1, probe->xs + probe->m - 1, offset);
                        ExpectSame(
                            EachPath(variant, period, mosaic, aligned, probe->nr, probe->nc, s.lowest, s.highest));
                    }
                }
            }
        }
    }
}

// Strips a few cells wide, as the border tiles of a tiled run are, at every column of a cell,
// with the mosaic around them or ending with them, planes of the region's size or exactly as
// large as the filled area: the first pass marks its cells with its own reach, so its last row
// pair and last cells run whole where the second pass's cannot.
TEST(HighFrameCellPaths, NarrowStripsInEveryCellPhase)
{
    unsigned seed = 700;
    for (const Variant& variant : RowDoubling()) {
        for (const int period : PeriodsOf(variant)) {
            for (const int cells : {2, 3, 5}) {
                for (int phase = 0; phase < period / 2; ++phase) {
                    for (const int right : {0, 3}) {
                        SCOPED_TRACE(variant.name + " period " + std::to_string(period) + ", " +
                                     std::to_string(cells) + " cells, column " + std::to_string(phase) + ", right " +
                                     std::to_string(right));
                        const int width = (cells + 1) * (period / 2) + 1;
                        const int rows = 15, cols = phase + width + right;
                        const Plane mosaic = Samples(rows, cols, 12, seed % 3 == 0, seed);
                        const CBereich_Offset region = Region(3, phase, rows - 1, phase + width - 1, static_cast<int>(seed % 4));
                        ++seed;
                        const RgbPlanes sized = PlanesFor(variant, period, rows - 3, width);
                        ExpectSame(EachPath(variant, period, mosaic, region, sized.red.matrix.rows,
                                            sized.red.matrix.cols, 1, 4095));
                        auto probe = variant.make(period);
                        RgbPlanes wide = PlanesFor(variant, period, rows, cols);
                        CBereich_Offset probed = region;
                        variant.run(*probe, &probed, const_cast<CI2Matrix*>(&mosaic.matrix), wide);
                        if (probe->n <= 0)
                            continue;
                        const CBereich_Offset aligned = Region(probe->ys, probe->xs, probe->ys + probe->n - 1,
                                                               probe->xs + probe->m - 1, region.bayerOffset);
                        ExpectSame(EachPath(variant, period, mosaic, aligned, probe->nr, probe->nc, 1, 4095));
                    }
                }
            }
        }
    }
}

// The last cells of a row whose reach passes the mosaic's or the planes' right-hand edge (a
// tile's copy ends there) write what the checked steps write and nothing more: mosaics that
// end one column past the working area up to past every cell's reach, planes exactly as wide as
// the filled area or a few columns wider, runs of one cell to more than eight.
TEST(HighFrameCellPaths, LastCellsAtTheRightHandEdges)
{
    unsigned seed = 900;
    for (const Variant& variant : RowDoubling()) {
        for (const int period : PeriodsOf(variant)) {
            const int step = period / 2;
            for (const int cells : {1, 3, 9}) {
                for (int pastArea = 1; pastArea <= period + 3; ++pastArea) {
                    for (const int offset : {0, 3}) {
                        const int rows = 13, left = 3, cols = left + 1 + cells * period + pastArea;
                        const Plane mosaic = Samples(rows, cols, 12, seed % 4 == 0, seed);
                        ++seed;
                        // The area the geometry aligns, which the mosaic passes by pastArea columns.
                        auto probe = variant.make(period);
                        RgbPlanes wide = PlanesFor(variant, period, rows, cols);
                        CBereich_Offset probed = Region(2, left, rows - 1, cols - 1 - pastArea, offset);
                        variant.run(*probe, &probed, const_cast<CI2Matrix*>(&mosaic.matrix), wide);
                        ASSERT_GT(probe->n, 0);
                        const CBereich_Offset aligned =
                            Region(probe->ys, probe->xs, probe->ys + probe->n - 1, probe->xs + probe->m - 1, offset);
                        for (int widerBy = 0; widerBy <= 3; ++widerBy) {
                            SCOPED_TRACE(variant.name + " period " + std::to_string(period) + ", " +
                                         std::to_string(cells) + " cells, mosaic " + std::to_string(step) +
                                         "-column cells ending " + std::to_string(cols - probe->xs - probe->m) +
                                         " columns past the area, planes " + std::to_string(widerBy) + " wider");
                            ExpectSame(
                                EachPath(variant, period, mosaic, aligned, probe->nr, probe->nc + widerBy, 1, 4095));
                        }
                    }
                }
            }
        }
    }
}

// A pass that moves the working area runs the passes one after the other, each over its own
// area, still with the runs of whole cells and the edge forms.
TEST(HighFrameCellPaths, PassInsetsMatchTheCheckedSteps)
{
    unsigned seed = 1300;
    for (const Variant& variant : RowDoubling()) {
        for (const int period : PeriodsOf(variant)) {
            for (int pass = 0; pass < 3; ++pass) {
                for (const int by : {1, 2, 5}) {
                    SCOPED_TRACE(variant.name + " period " + std::to_string(period) + ", pass " +
                                 std::to_string(pass) + " inset " + std::to_string(by));
                    const Plane mosaic = Samples(24, 123, 12, false, seed++);
                    const CBereich_Offset region = Region(0, 0, 23, 122, static_cast<int>(seed % 4));
                    const RgbPlanes sized = PlanesFor(variant, period, 24, 123);
                    ExpectSame(EachPath(variant, period, mosaic, region, sized.red.matrix.rows,
                                        sized.red.matrix.cols, 1, 4095, {pass, by}));
                }
            }
        }
    }
}

// A class derived from a row-doubling one may change a step: its cells run through the steps.
class MarkedGreen : public HFFarbinterpolationB008 {
public:
    using HFFarbinterpolationB008::HFFarbinterpolationB008;
    int GruenAufRotInterpolation() override { return Put(green, outRow, outCol, 4321); }
};

TEST(HighFrameCellPaths, DerivedClassesAndSharedPlanesRunCellByCell)
{
    const Plane mosaic = Samples(22, 151, 12, false, 99);
    const CBereich_Offset region = Region(0, 0, 21, 150, 0);
    for (const CellPath path : kPaths) {
        MarkedGreen marked(8);
        marked.cellPath = path;
        RgbPlanes out(44, 75);
        CBereich_Offset r = region;
        marked.Interpolate(&r, const_cast<CI2Matrix*>(&mosaic.matrix), &out.red.matrix, &out.green.matrix,
                           &out.blue.matrix);
        EXPECT_EQ(out.green.at(marked.oy + 8, marked.ox + 20), 4321);
    }
    // Red and blue in one plane: each write lands in the order the steps make it.
    std::vector<std::vector<uint16_t>> shared;
    for (const CellPath path : kPaths) {
        HFFarbinterpolationB004 object(8);
        object.cellPath = path;
        Plane both(44, 75, 7), green(44, 75, 7);
        CBereich_Offset r = region;
        object.Interpolate(&r, const_cast<CI2Matrix*>(&mosaic.matrix), &both.matrix, &green.matrix, &both.matrix);
        shared.push_back(both.samples());
    }
    EXPECT_EQ(shared[1], shared[0]);
    EXPECT_EQ(shared[2], shared[0]);
}

}  // namespace
