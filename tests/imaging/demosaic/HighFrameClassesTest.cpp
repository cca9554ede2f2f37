// The HighFrame classes on their own: geometry, flat mosaics, the sources of each step, and the
// runs at the edges of the buffers.
#include <gtest/gtest.h>

#include <random>

#include "HighFrameFixture.h"
#include "imaging/demosaic/HighFrameGreen.h"

namespace {

using namespace highframe_test;
using gravimund::hfinterp::Cross;

// Label for SCOPED_TRACE: the tests loop over classes and periods with one set of expectations, so
// a failure has to say which combination it ran with.
std::string Trace(const Variant& variant, int period)
{
    return variant.name + " period " + std::to_string(period);
}

// Each run fills the geometry fields of the object, which are then compared with the row. For A001
// with period 12, columns 12 to 95 are used: m = 84 is seven periods, and an eighth would need
// columns up to 107 of 100. Two output columns per period give nc = 14 and ox = 12 · 2 / 12 = 2.
TEST(HighFrameGeometry, AlignsTheWorkingAreaToTheMosaicAndThePlanes)
{
    struct Case {
        // Compared as a string with Variant::name below, so it has to be spelled exactly as the
        // fixture spells it.
        const char* variant;
        int period, firstRow, firstCol, bayerOffset;
        // First mosaic row and column of the area, its mosaic rows and columns, then the first
        // output row and column and the output size. With bayerOffset 3 the start moves to row 3,
        // and n drops to 34: 3 + 36 = 39 would pass row 38, where the lower reserve begins.
        int ys, xs, n, m, oy, ox, nr, nc;
    };
    // Mosaic 40 × 100, region to its last row and column.
    const Case cases[] = {
        {"A001", 12, 0, 0, 0, 2, 12, 36, 84, 2, 2, 36, 14},
        {"001", 12, 0, 0, 0, 2, 12, 36, 84, 2, 2, 36, 14},
        {"A001", 12, 0, 0, 3, 3, 13, 34, 84, 3, 2, 34, 14},
        // The A line keeps a first column of 2, the fixed period steps it to 14.
        {"A001", 12, 0, 2, 0, 2, 2, 36, 96, 2, 0, 36, 16},
        {"001", 12, 0, 2, 0, 2, 14, 36, 84, 2, 2, 36, 14},
        {"B001", 8, 0, 0, 0, 2, 8, 36, 88, 4, 4, 72, 44},
        {"007", 12, 0, 0, 0, 2, 12, 36, 84, 4, 4, 72, 28},
    };
    for (const Case& c : cases) {
        for (const Variant& variant : AllVariants()) {
            if (variant.name != c.variant)
                continue;
            SCOPED_TRACE(Trace(variant, c.period) + " offset " + std::to_string(c.bayerOffset));
            auto object = variant.make(c.period);
            Plane mosaic(40, 100, 500);
            CBereich_Offset region = Region(c.firstRow, c.firstCol, 39, 99, c.bayerOffset);
            RgbPlanes out = PlanesFor(variant, c.period, 40, 100);
            variant.run(*object, &region, &mosaic.matrix, out);
            EXPECT_EQ(object->ys, c.ys);
            EXPECT_EQ(object->xs, c.xs);
            EXPECT_EQ(object->n, c.n);
            EXPECT_EQ(object->m, c.m);
            EXPECT_EQ(object->oy, c.oy);
            EXPECT_EQ(object->ox, c.ox);
            EXPECT_EQ(object->nr, c.nr);
            EXPECT_EQ(object->nc, c.nc);
        }
    }
}

// Two mosaic rows stay above and below the processed rows and one column to their right; the row
// doubling gives twice the rows and a column per quarter period.
TEST(HighFrameGeometry, KeepsItsReserveForAnyRegion)
{
    // One generator serves all classes and periods, so adding a variant or a period changes the
    // regions that the later ones draw.
    std::mt19937 random(7);
    // Reaches beyond the 30 × 64 mosaic on both sides. First and last coordinates are drawn
    // independently, so reversed regions occur as well.
    std::uniform_int_distribution<int> coordinate(-8, 70);
    std::uniform_int_distribution<int> offset(0, 3);
    for (const Variant& variant : AllVariants()) {
        for (const int period : PeriodsOf(variant)) {
            SCOPED_TRACE(Trace(variant, period));
            auto object = variant.make(period);
            for (int i = 0; i < 50; ++i) {
                Plane mosaic(30, 64, 700);
                // Separate declarators are evaluated in order, so the draws always reach y0, y1,
                // x0 and x1 in this sequence. As function arguments their order would be
                // unspecified.
                int y0 = coordinate(random), y1 = coordinate(random), x0 = coordinate(random), x1 = coordinate(random);
                CBereich_Offset region = Region(y0, x0, y1, x1, offset(random));
                RgbPlanes out = PlanesFor(variant, period, 40, 140);
                variant.run(*object, &region, &mosaic.matrix, out);
                // An empty area has no position to hold a reserve for, and such regions are
                // expected among the draws.
                if (object->n <= 0 || object->m <= 0)
                    continue;
                EXPECT_GE(object->ys, 2);
                // With 30 rows the area ends before row 28, so a step on the last row pair can
                // still read the row below it.
                EXPECT_LE(object->ys + object->n, 30 - 2);
                EXPECT_LE(object->xs + object->m, 64 - 1);
                EXPECT_EQ(object->n % 2, 0);
                if (variant.doubledRows) {
                    EXPECT_EQ(object->nr, 2 * object->n);
                    // One output column stands for a quarter period: with period 8 that is two
                    // mosaic columns, so 44 output columns cover 88 mosaic columns.
                    EXPECT_EQ(object->nc * period / 4, object->m);
                } else {
                    EXPECT_EQ(object->nr, object->n);
                    EXPECT_EQ(object->nc * period / 2, 2 * object->m / 2);
                    // Whole periods are asked for in this branch alone; the row doubling advances
                    // in cells of half a period.
                    EXPECT_EQ(object->m % period, 0);
                }
            }
        }
    }
}

// The loop holds no expectation of its own: it needs each run to return. Coordinates of
// ±2000000000 are chosen so that a plain int difference between them, 4000000000, would overflow.
TEST(HighFrameGeometry, HostileRegionsGiveAnEmptyAreaAtOnce)
{
    for (const Variant& variant : AllVariants()) {
        SCOPED_TRACE(variant.name);
        auto object = variant.make(12);
        Plane mosaic(30, 64, 700);
        RgbPlanes out = PlanesFor(variant, 12, 30, 64, 9);
        for (const CBereich_Offset& region :
             {Region(-2000000000, -2000000000, 2000000000, 2000000000, 1), Region(2000000000, 0, 2000000001, 60, 0),
              Region(0, 2000000000, 20, 2000000000, 2), Region(10, 10, 5, 5, 0)}) {
            // The run takes a pointer to a region that it may change, while the list elements are
            // const, so each run gets its own copy.
            CBereich_Offset r = region;
            variant.run(*object, &r, &mosaic.matrix, out);
        }
        if (variant.fixedPeriod)
            continue;
        auto unusable = variant.make(12);
        // Set on the finished object, so that the run itself has to cope with a period of 3,
        // whatever the constructor does with its argument.
        unusable->period = 3;
        CBereich_Offset r = Region(0, 0, 29, 63, 0);
        variant.run(*unusable, &r, &mosaic.matrix, out);
        EXPECT_EQ(unusable->n, 0);
        // The planes are shared with the loop above, so the fill value 9 at this position shows
        // that neither this run nor the four before it wrote there.
        EXPECT_EQ(out.green.at(5, 3), 9);
    }
}

// A flat mosaic gives the flat value over the filled area, but for the positions within two
// output rows and columns of its edge (the last row pair's four rows and the odd row before them
// for the row doubling): those are left unwritten
// or computed from outside the area, and belong to the border that the tiling fills.
TEST(HighFrameClasses, FlatMosaicStaysFlat)
{
    for (const Variant& variant : AllVariants()) {
        for (const int period : PeriodsOf(variant)) {
            SCOPED_TRACE(Trace(variant, period));
            auto object = variant.make(period);
            Plane mosaic(40, 200, 1234);
            CBereich_Offset region = Region(0, 0, 39, 199, 0);
            RgbPlanes out = PlanesFor(variant, period, 40, 200);
            variant.run(*object, &region, &mosaic.matrix, out);
            // With four columns or fewer the inner range below would be empty and the test would
            // pass without comparing a sample.
            ASSERT_GT(object->nc, 4);
            // Rows left out at the lower end. For 40 mosaic rows the row doubling has oy = 4 and
            // nr = 72, so rows 6 to 70 are checked; the other classes have oy = 2 and nr = 36, so
            // rows 4 to 35.
            const int bottom = variant.doubledRows ? 5 : 2;
            for (const Plane* plane : {&out.red, &out.green, &out.blue}) {
                for (int r = object->oy; r < object->oy + object->nr; ++r) {
                    for (int c = object->ox; c < object->ox + object->nc; ++c) {
                        const bool inner = r >= object->oy + 2 && r < object->oy + object->nr - bottom &&
                                           c >= object->ox + 2 && c < object->ox + object->nc - 2;
                        if (inner) {
                            // ASSERT ends the test at the first wrong sample; a fault that spreads
                            // over a plane would otherwise print thousands of failures.
                            ASSERT_EQ(plane->at(r, c), 1234) << r << ", " << c;
                        }
                    }
                }
            }
        }
    }
}

// The step sources as data: each output of an interior cell against the mean, copy or
// directional mean of the mosaic samples its table row names, on a random mosaic.
enum class Rule { Copy, Mean, Directional };
// One row of a step table. outRow and outCol count from the first output of the cell, the pairs in
// at are mosaic row and column offsets from the start of the cell. Copy reads one pair, Mean two
// and Directional all four; entries not given are zero and not read.
struct Source {
    const char* plane;
    int outRow, outCol;
    Rule rule;
    int at[4][2];
};

// Computes the expected value straight from the mosaic. For Directional the order of the sites
// matters: the first two form one direction and the last two the other, so exchanging sites
// between the pairs compares different gradients.
int Evaluate(const Source& s, const Plane& mosaic, int row, int col)
{
    const auto in = [&](int k) { return int(mosaic.at(row + s.at[k][0], col + s.at[k][1])); };
    switch (s.rule) {
    case Rule::Copy: return in(0);
    case Rule::Mean: return (in(0) + in(1)) >> 1;
    default: return gravimund::hfinterp::DirectionalMean(in(0), in(1), in(2), in(3));
    }
}

// Runs the class once on a random mosaic and checks one cell. The mapping from mosaic to output
// used here, one output row per mosaic row and two output columns per period, fits the classes
// without row doubling; the others have tests of their own.
void CheckSources(const Variant& variant, int period, std::initializer_list<Source> sources, int cell)
{
    auto object = variant.make(period);
    Plane mosaic = RandomMosaic(40, 200, 11);
    CBereich_Offset region = Region(0, 0, 39, 199, 0);
    RgbPlanes out = PlanesFor(variant, period, 40, 200);
    variant.run(*object, &region, &mosaic.matrix, out);
    // Three row pairs down, so the reads one row above and two rows below the cell start stay
    // clear of the edges of the area.
    const int pair = 3;
    const int row = object->ys + 2 * pair, col = object->xs + cell * period;
    const int outRow = object->oy + 2 * pair, outCol = object->ox + 2 * cell;
    for (const Source& s : sources) {
        // The first letter of the name selects the plane; anything but R or G means blue.
        const Plane& plane = s.plane[0] == 'R' ? out.red : s.plane[0] == 'G' ? out.green : out.blue;
        EXPECT_EQ(plane.at(outRow + s.outRow, outCol + s.outCol), Evaluate(s, mosaic, row, col))
            << s.plane << "(" << s.outRow << "," << s.outCol << ")";
    }
}

TEST(HighFrameSinglePass, A001StepsReadTheirSites)
{
    // Variants are picked by their position in the fixture's list, so these tests depend on its
    // order: 0 is 001, 1 is A001, 2 is A002, 5 is B001 and 7 is B004.
    const Variant a001 = AllVariants()[1];
    for (const int period : {4, 8, 10, 12, 16}) {
        SCOPED_TRACE(period);
        // Column of the second site in the cell: half a period, moved on by one if that is even.
        // Periods 4, 8, 10, 12 and 16 give 3, 5, 5, 7 and 9. It has to be odd, because in a red
        // row the even offsets from a red site are red and the odd ones green.
        const int s = period / 2 + (period / 2 % 2 == 0 ? 1 : 0);
        // Cell 2 is used because some sources lie left of the cell start. In the offsets, s - 1
        // and s + 1 are even and so hit red in row 0, while the four diagonals around a red site
        // hit blue.
        CheckSources(a001, period,
                     {{"R", 0, 0, Rule::Copy, {{0, 0}}},
                      {"G", 0, 1, Rule::Copy, {{0, s}}},
                      {"G", 1, 0, Rule::Copy, {{1, 0}}},
                      {"B", 1, 1, Rule::Copy, {{1, s}}},
                      {"G", 1, 1, Rule::Directional, {{0, s}, {2, s}, {1, s - 1}, {1, s + 1}}},
                      {"G", 0, 0, Rule::Directional, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
                      {"R", 0, 1, Rule::Mean, {{0, s - 1}, {0, s + 1}}},
                      {"R", 1, 0, Rule::Mean, {{0, 0}, {2, 0}}},
                      {"B", 0, 1, Rule::Mean, {{-1, s}, {1, s}}},
                      {"B", 1, 0, Rule::Mean, {{1, -1}, {1, 1}}},
                      {"R", 1, 1, Rule::Directional, {{0, s + 1}, {2, s - 1}, {0, s - 1}, {2, s + 1}}},
                      {"B", 0, 0, Rule::Directional, {{-1, 1}, {1, -1}, {-1, -1}, {1, 1}}}},
                     2);
    }
}

// From its second cell on, the fixed-period class takes its red site six columns left of the cell
// start and its green three columns right; on the first cell the left pair is (x - 3, x).
TEST(HighFrameSinglePass, Class001UsesItsCachedColumns)
{
    const Variant c001 = AllVariants()[0];
    // Offsets from the start of cell 2. a and b are the red and green columns of the cell itself;
    // a2 is the b of the cell before, 3 - 12 = -9, and b2 the a of the next one, -6 + 12 = 6.
    const int a2 = -9, a = -6, b = 3, b2 = 6;
    CheckSources(c001, 12,
                 {{"R", 0, 0, Rule::Copy, {{0, a}}},
                  {"G", 0, 1, Rule::Copy, {{0, b}}},
                  {"G", 1, 0, Rule::Copy, {{1, a}}},
                  {"B", 1, 1, Rule::Copy, {{1, b}}},
                  {"G", 0, 0, Rule::Directional, {{-1, a}, {1, a}, {0, a2}, {0, b}}},
                  {"G", 1, 1, Rule::Directional, {{0, b}, {2, b}, {1, a}, {1, b2}}},
                  {"R", 0, 1, Rule::Mean, {{0, a}, {0, b2}}},
                  {"R", 1, 0, Rule::Mean, {{0, a}, {2, a}}},
                  {"R", 1, 1, Rule::Directional, {{0, a}, {2, b2}, {2, a}, {0, b2}}},
                  {"B", 0, 1, Rule::Mean, {{-1, b}, {1, b}}},
                  {"B", 1, 0, Rule::Mean, {{1, a2}, {1, b}}},
                  {"B", 0, 0, Rule::Directional, {{-1, a2}, {1, b}, {-1, b}, {1, a2}}}},
                 2);
    // In the first cell the red site is the cell start itself instead of six columns left of it,
    // while the green stays three columns right.
    CheckSources(c001, 12, {{"R", 0, 0, Rule::Copy, {{0, 0}}}, {"G", 0, 1, Rule::Copy, {{0, 3}}}}, 0);
}

TEST(HighFrameSinglePass, WithPeriod12The001AndA001SitesDiffer)
{
    const std::vector<Variant> all = AllVariants();
    Plane mosaic = RandomMosaic(20, 100, 3);
    CBereich_Offset region = Region(0, 0, 19, 99, 0);
    for (const Variant* variant : {&all[0], &all[1]}) {
        auto object = variant->make(12);
        RgbPlanes out = PlanesFor(*variant, 12, 20, 100);
        variant->run(*object, &region, &mosaic.matrix, out);
        // Second cell in both mosaic and output. Both classes start at column 12 here, so x is 24:
        // 001 takes red from column 18 and green from 27, A001 takes them from 24 and 31 for the
        // same output positions.
        const int r = object->ys, x = object->xs + 12, o = object->oy, c = object->ox + 2;
        const bool fixed = variant->name == "001";
        EXPECT_EQ(out.red.at(o, c), mosaic.at(r, fixed ? x - 6 : x)) << variant->name;
        EXPECT_EQ(out.green.at(o, c + 1), mosaic.at(r, fixed ? x + 3 : x + 7)) << variant->name;
    }
}

// A002's colour differences, with the greens the run left in the green plane; the red values of
// the previous cell and row pair are written late.
TEST(HighFrameSinglePass, A002RedAndBlueAreColourDifferencesOfTheFinishedGreen)
{
    const Variant a002 = AllVariants()[2];
    for (const int period : {4, 8, 12}) {
        SCOPED_TRACE(period);
        auto object = a002.make(period);
        Plane mosaic = RandomMosaic(40, 200, 5);
        CBereich_Offset region = Region(0, 0, 39, 199, 0);
        RgbPlanes out = PlanesFor(a002, period, 40, 200);
        // Upper bound of the colour differences, the same value as in limit below; it has to be
        // set before the run.
        object->highest = 16383;
        a002.run(*object, &region, &mosaic.matrix, out);
        const int s = period / 2 + (period / 2 % 2 == 0 ? 1 : 0);
        // An inner cell, since the checks also read the cell before and the row pair above.
        const int row = object->ys + 6, col = object->xs + 2 * period, o = object->oy + 6, c = object->ox + 4;
        const auto in = [&](int dr, int dc) { return int(mosaic.at(row + dr, col + dc)); };
        // Counts in output positions, whereas in counts in mosaic ones: two output columns match
        // one period, so G(0, -2) is the green at the red site in(0, -period).
        const auto G = [&](int dr, int dc) { return int(out.green.at(o + dr, c + dc)); };
        const auto limit = [](int v) { return std::clamp(v, 1, 16383); };
        // Green at the position plus the mean of red minus green at the two red sites beside it.
        // With green 100, reds 120 and 130 and greens 110 and 114 this is 100 + (26 >> 1) = 113.
        // The shift rounds negative differences down, -3 to -2, where a division would give -1.
        EXPECT_EQ(out.red.at(o, c - 1), limit(G(0, -1) + ((in(0, -period) + in(0, 0) - G(0, -2) - G(0, 0)) >> 1)));
        EXPECT_EQ(out.red.at(o - 1, c), limit(G(-1, 0) + ((in(-2, 0) + in(0, 0) - G(-2, 0) - G(0, 0)) >> 1)));
        EXPECT_EQ(out.blue.at(o, c + 1), limit(G(0, 1) + ((in(-1, s) + in(1, s) - G(-1, 1) - G(1, 1)) >> 1)));
        // The left blue site belongs to the cell before, hence s - period in the mosaic and column
        // -1 in the output.
        EXPECT_EQ(out.blue.at(o + 1, c),
                  limit(G(1, 0) + ((in(1, s) + in(1, s - period) - G(1, 1) - G(1, -1)) >> 1)));
        EXPECT_EQ(out.red.at(o, c), in(0, 0));
    }
}

TEST(HighFrameSinglePass, A002LimitsItsColourDifferences)
{
    const Variant a002 = AllVariants()[2];
    auto object = a002.make(8);
    // Red sites at the top of the range against a dark green: red differences beyond the highest
    // value; blue sites at 1 against a bright green: below the lowest.
    Plane mosaic(40, 200);
    // The pattern is built with offset 0, and the region below passes the same offset; if they
    // differed, the class would take the values for other colours.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 200; ++c)
            mosaic.at(r, c) = demosaic_test::FilterColour(0, r, c) == demosaic_test::Colour::Red    ? 16000
                              : demosaic_test::FilterColour(0, r, c) == demosaic_test::Colour::Blue ? 1
                                                                                                     : 8000;
    CBereich_Offset region = Region(0, 0, 39, 199, 0);
    RgbPlanes out = PlanesFor(a002, 8, 40, 200);
    // Below the red samples of 16000, so that the limit can show: with green at 8000 the red
    // between two sites would come to 8000 + 8000 = 16000 and is cut to 12000.
    object->highest = 12000;
    a002.run(*object, &region, &mosaic.matrix, out);
    const int o = object->oy + 6, c = object->ox + 4;
    EXPECT_EQ(out.red.at(o, c - 1), 12000);
    EXPECT_EQ(out.blue.at(o, c + 1), 1);
}

// Around a site c: the rules with their ties.
TEST(HighFrameGreenRules, TiesAndZeroGradients)
{
    using namespace gravimund::hfinterp;
    // Kept in a named vector because the blending gets a bare pointer into it, which has to stay
    // valid during the calls.
    const std::vector<int> table = ShiftTable();
    // Both directions are level in themselves but differ in value, 40 against 70, so the result
    // shows how a tie is settled: one rule returns 70, the other (40 + 40 + 70 + 70) / 4 = 55.
    Cross equal{.centre = 100, .left = 40, .right = 40, .up = 70, .down = 70, .left2 = 100, .right2 = 100,
                .up2 = 100, .down2 = 100};
    EXPECT_EQ(DifferenceWeightedGreen(equal), 70) << "the upper neighbour";
    EXPECT_EQ(GradientWeightedGreen(equal), 55) << "no gradient: the four-neighbour mean";
    // H' = V': the four-neighbour mean.
    Cross tie{.centre = 500, .left = 400, .right = 600, .up = 300, .down = 700, .left2 = 500, .right2 = 500,
              .up2 = 500, .down2 = 500};
    EXPECT_EQ(TableBlendedGreen(tie, table.data()), (400 + 600 + 300 + 700) >> 2);
    // H' = 0 < V': exactly the horizontal mean.
    Cross flat{.centre = 500, .left = 498, .right = 503, .up = 100, .down = 900, .left2 = 500, .right2 = 500,
               .up2 = 500, .down2 = 500};
    EXPECT_EQ(TableBlendedGreen(flat, table.data()), (498 + 503) >> 1);
    // The pair with the smaller difference supplies the mean. Here it is 20 against 2, so (18 +
    // 20) / 2 = 19; in the next call 2 against 12 gives 11. Equal differences, 2 and 2, take all
    // four: 60 / 4 = 15.
    EXPECT_EQ(DirectionalMean(10, 30, 18, 20), 19);
    EXPECT_EQ(DirectionalMean(10, 12, 18, 30), 11);
    EXPECT_EQ(DirectionalMean(10, 12, 18, 20), 15);
}

TEST(HighFrameGreenRules, ShiftTableRunsOfEachShift)
{
    const std::vector<int> t = gravimund::hfinterp::ShiftTable();
    // ASSERT, because the cases below index up to 65536 and would read past the end of a shorter
    // table.
    ASSERT_EQ(t.size(), 65537u);
    const struct {
        // The indices sit on both sides of the steps. From 2 to 14, a shift k begins at 3 ·
        // 2^(k-2): 3, 6, 12, 24 and on to 6144 and 12288. From 24576 the entries are 0, and the
        // extra last entry holds 24575, the last index with a shift, rather than a shift.
        int index, shift;
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {11, 3}, {12, 4}, {23, 4}, {24, 5}, {47, 5},
                 {6143, 12}, {6144, 13}, {12287, 13}, {12288, 14}, {24575, 14}, {24576, 0}, {65535, 0}, {65536, 24575}};
    for (const auto& c : cases)
        EXPECT_EQ(t[c.index], c.shift) << c.index;
}

// The row doubling: green copies, red and blue colour differences against the finished green,
// the odd rows as means, for an interior cell of a random mosaic.
TEST(HighFrameThreePass, B001PassesReadTheirSites)
{
    const Variant b001 = AllVariants()[5];
    for (const int period : {4, 8, 12, 16}) {
        SCOPED_TRACE(period);
        auto object = b001.make(period);
        Plane mosaic = RandomMosaic(40, 200, 9);
        CBereich_Offset region = Region(0, 0, 39, 199, 0);
        RgbPlanes out = PlanesFor(b001, period, 40, 200);
        b001.run(*object, &region, &mosaic.matrix, out);
        // The cell is half a period wide. g is the column of its second site, a quarter period
        // made odd by stepping back one: periods 4, 8, 12 and 16 give 1, 1, 3 and 3.
        const int step = period / 2, g = period / 4 - (period / 4 % 2 == 0 ? 1 : 0);
        // Three row pairs down and three cells in. Each mosaic row becomes two output rows, so
        // mosaic row 6 is output row 12, and a mosaic offset of one row is an offset of two in G.
        const int row = object->ys + 6, col = object->xs + 3 * step, o = object->oy + 12, c = object->ox + 6;
        const auto in = [&](int dr, int dc) { return int(mosaic.at(row + dr, col + dc)); };
        const auto G = [&](int dr, int dc) { return int(out.green.at(o + dr, c + dc)); };
        const auto limit = [](int v) { return std::clamp(v, 1, 16383); };
        EXPECT_EQ(G(0, 1), in(0, g));
        EXPECT_EQ(G(2, 0), in(1, 0));
        EXPECT_EQ(out.red.at(o, c), in(0, 0));
        EXPECT_EQ(out.red.at(o, c + 1), limit((in(0, g - 1) + in(0, g + 1)) >> 1));
        // Mean of red minus green at the red sites above and below the position; mosaic rows 0 and
        // 2 are output rows 0 and 4. The next line does the same one cell further right.
        const int dR = (in(0, 0) + in(2, 0) - G(0, 0) - G(4, 0)) >> 1;
        const int dRNext = (in(0, step) + in(2, step) - G(0, 2) - G(4, 2)) >> 1;
        EXPECT_EQ(out.red.at(o + 2, c), limit(G(2, 0) + dR));
        // Between two cells there is no red site above or below, so the differences of both cells
        // are averaged. Each is rounded before that, and merging the shifts into one could change
        // the last digit.
        EXPECT_EQ(out.red.at(o + 2, c + 1), limit(G(2, 1) + ((dR + dRNext) >> 1)));
        EXPECT_EQ(out.blue.at(o + 2, c + 1), in(1, g));
        EXPECT_EQ(out.blue.at(o + 2, c + 2), limit((in(1, step - 1) + in(1, step + 1)) >> 1));
        // Same scheme for blue, one mosaic row lower: its sites are in rows 1 and 3, which are
        // output rows 2 and 6.
        const int dB = (in(1, g) + in(3, g) - G(2, 1) - G(6, 1)) >> 1;
        const int dBNext = (in(1, g + step) + in(3, g + step) - G(2, 3) - G(6, 3)) >> 1;
        EXPECT_EQ(out.blue.at(o + 4, c + 1), limit(G(4, 1) + dB));
        EXPECT_EQ(out.blue.at(o + 4, c + 2), limit(G(4, 2) + ((dB + dBNext) >> 1)));
        for (const Plane* plane : {&out.red, &out.green, &out.blue})
            EXPECT_EQ(plane->at(o + 3, c + 1), (plane->at(o + 2, c + 1) + plane->at(o + 4, c + 1)) >> 1);
    }
}

TEST(HighFrameThreePass, B004ReplacesTheMeansBetweenCellsByColourDifferences)
{
    const Variant b004 = AllVariants()[7];
    auto object = b004.make(8);
    Plane mosaic = RandomMosaic(40, 200, 13);
    CBereich_Offset region = Region(0, 0, 39, 199, 0);
    RgbPlanes out = PlanesFor(b004, 8, 40, 200);
    b004.run(*object, &region, &mosaic.matrix, out);
    // Same inner cell as in the B001 test: with period 8 the cell is 4 columns wide, so the third
    // one after the start begins at 12.
    const int row = object->ys + 6, col = object->xs + 12, o = object->oy + 12, c = object->ox + 6;
    const auto in = [&](int dr, int dc) { return int(mosaic.at(row + dr, col + dc)); };
    const auto G = [&](int dr, int dc) { return int(out.green.at(o + dr, c + dc)); };
    const auto limit = [](int v) { return std::clamp(v, 1, 16383); };
    // Uses the red sites of this cell and the next, 4 columns on, each less its green. The blue
    // below does it with columns 1 and 5, the second sites of the same two cells.
    EXPECT_EQ(out.red.at(o, c + 1), limit(G(0, 1) + ((in(0, 4) + in(0, 0) - G(0, 2) - G(0, 0)) >> 1)));
    EXPECT_EQ(out.blue.at(o + 2, c + 2), limit(G(2, 2) + ((in(1, 5) + in(1, 1) - G(2, 3) - G(2, 1)) >> 1)));
}

TEST(HighFrameThreePass, GreyCopiesTheSamplesAndLeavesTheColoursAlone)
{
    HFFarbinterpolationB001 object(8);
    Plane mosaic = RandomMosaic(20, 64, 17);
    CBereich_Offset region = Region(0, 0, 19, 63, 0);
    RgbPlanes out(40, 32, 77);
    // The colour run comes first, so that the red and blue planes hold real results when the grey
    // run is checked for leaving them alone.
    object.Interpolate(&region, &mosaic.matrix, &out.red.matrix, &out.green.matrix, &out.blue.matrix);
    Plane grey(40, 32, 0);
    // Copies, not references: the comparison after the grey run needs the state before it.
    const std::vector<uint16_t> red = out.red.samples(), blue = out.blue.samples();
    EXPECT_EQ(object.InterpolateGrau(&region, &mosaic.matrix, &grey.matrix), 1);
    EXPECT_EQ(out.red.samples(), red);
    EXPECT_EQ(out.blue.samples(), blue);
    // Runs over whole row pairs and 4-column cells, each giving four output rows and two output
    // columns. The grey value is the sample itself, whatever colour its filter has.
    for (int i = 0; i < object.n / 2; ++i) {
        for (int j = 0; j < object.m / 4; ++j) {
            const int r = object.ys + 2 * i, x = object.xs + 4 * j, o = object.oy + 4 * i, c = object.ox + 2 * j;
            EXPECT_EQ(grey.at(o, c), mosaic.at(r, x));
            EXPECT_EQ(grey.at(o, c + 1), mosaic.at(r, x + 1));
            EXPECT_EQ(grey.at(o + 2, c), mosaic.at(r + 1, x));
            EXPECT_EQ(grey.at(o + 2, c + 1), mosaic.at(r + 1, x + 1));
            EXPECT_EQ(grey.at(o + 1, c), (grey.at(o, c) + grey.at(o + 2, c)) >> 1);
        }
    }
}

// Planes exactly as large as the filled area, a region one period wide and a mosaic of three
// rows: nothing is touched outside the buffers (AddressSanitizer watches the vectors), and a
// region too small for a cell leaves the planes as they were.
TEST(HighFrameClasses, RunsInsideBuffersOnlyAsLargeAsTheirArea)
{
    for (const Variant& variant : AllVariants()) {
        for (const int period : PeriodsOf(variant)) {
            SCOPED_TRACE(Trace(variant, period));
            auto object = variant.make(period);
            Plane mosaic = RandomMosaic(24, 120, 21);
            CBereich_Offset region = Region(2, 0, 21, 119, 0);
            RgbPlanes wide = PlanesFor(variant, period, 48, 240);
            // Needed for its geometry alone: the aligned region below is built from the area that
            // this run leaves in the object.
            variant.run(*object, &region, &mosaic.matrix, wide);
            // Let the filled area start at the planes' corner and end at their last row and column.
            CBereich_Offset aligned = Region(object->ys, object->xs, object->ys + object->n - 1,
                                             object->xs + object->m - 1, 0);
            // Saved first, because the next run writes the same fields and has to arrive at the
            // same size.
            const int nr = object->nr, nc = object->nc;
            RgbPlanes exact(nr, nc);
            variant.run(*object, &aligned, &mosaic.matrix, exact);
            EXPECT_EQ(object->nr, nr);
            EXPECT_EQ(object->nc, nc);

            // A single period at column 2 may or may not leave room for a cell, depending on the
            // class, so there is no expectation on its size; the run just has to keep to its
            // buffers.
            CBereich_Offset onePeriod = Region(2, 2, 21, 2 + period - 1, 0);
            RgbPlanes narrow = PlanesFor(variant, period, 24, 2 * period + 4);
            variant.run(*object, &onePeriod, &mosaic.matrix, narrow);

            // The reserve of two rows above and two below already needs four rows, so three leave
            // no row pair to process and n has to be 0.
            Plane three = RandomMosaic(3, 120, 23);
            CBereich_Offset all = Region(0, 0, 2, 119, 0);
            RgbPlanes untouched = PlanesFor(variant, period, 3, 120, 55);
            variant.run(*object, &all, &three.matrix, untouched);
            EXPECT_EQ(object->n, 0);
            for (const Plane* plane : {&untouched.red, &untouched.green, &untouched.blue})
                EXPECT_EQ(std::count(plane->samples().begin(), plane->samples().end(), 55),
                          static_cast<long>(plane->samples().size()));
        }
    }
}

TEST(HighFrameClasses, BordersDescriptionsAndMirroring)
{
    for (const Variant& variant : AllVariants()) {
        auto object = variant.make(12);
        const int expected = variant.name == "007" ? 10 : variant.doubledRows ? 6 : 8;
        EXPECT_EQ(object->GetMaxRand(), expected) << variant.name;
        char text[200];
        // Starts at a value that is no valid length, so a call that fails to set it is noticed.
        int length = -1;
        EXPECT_EQ(object->GetBeschreibung(sizeof text, length, text), 0);
        const std::string base = variant.name == "001" || variant.name == "007" ? "000]" : "A000]";
        EXPECT_EQ(std::string(text), "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolation" + base +
                                         "\nAlgorithmenbeschreibung nicht vorhanden beschrieben\n")
            << variant.name;
        EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
        // The text does not fit into 20 bytes. The return value stays 0 in that case, so a caller
        // can tell it from success by the length of 0 alone.
        EXPECT_EQ(object->GetBeschreibung(20, length, text), 0);
        EXPECT_EQ(length, 0);
    }
    // The filled area 1..2 × 1..2 of a 4 × 5 plane, mirrored with its edge repeated.
    HFFarbinterpolationA001 object(4);
    Plane plane(4, 5, 0);
    const uint16_t inner[2][2] = {{1, 2}, {3, 4}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            plane.at(1 + r, 1 + c) = inner[r][c];
    // The mirroring takes the filled area from these fields. No interpolation has run on this
    // object, so they are set by hand.
    object.oy = 1;
    object.ox = 1;
    object.nr = 2;
    object.nc = 2;
    object.RandSpiegelung(&plane.matrix);
    // Row 1 reads 1 | 1 2 | 2 1: one column mirrored on the left, two on the right, the second
    // reaching back to the first filled column. Rows 0 and 3 repeat rows 1 and 2 in full, corners
    // included.
    const std::vector<uint16_t> expected = {1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 3, 3, 4, 4, 3, 3, 3, 4, 4, 3};
    EXPECT_EQ(plane.samples(), expected);
}

}  // namespace
