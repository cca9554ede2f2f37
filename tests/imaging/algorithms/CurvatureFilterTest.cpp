/*
 * Tests a family of 3 × 3 smoothing filters that blend averages along different directions,
 * weighted by how strongly the image curves in them. The filters are handled through their common
 * base CKrmGltFilter000, so one loop can put the shared rules to all of them: a constant stays as
 * it is and the border is copied. Other tests check single blends worked out by hand, the cap on
 * curvatures, and runs on a region, which must give the same samples as a run on the whole image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/CKrmGltFilter000.h"
#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// Holds a factory instead of a filter: each call gives a fresh object, and constructor arguments
// such as those of 006 and 008 stay inside the lambda. A unique_ptr could not be stored in a
// vector built from a braced list, because that copies its elements.
struct Variant {
    const char* name;
    std::function<std::unique_ptr<CKrmGltFilter000>()> make;
};

const std::vector<Variant>& Variants()
{
    static const std::vector<Variant> variants = {
        {"000", [] { return std::make_unique<CKrmGltFilter000>(); }},
        {"001", [] { return std::make_unique<CKrmGltFilter001>(); }},
        {"002", [] { return std::make_unique<CKrmGltFilter002>(); }},
        {"003", [] { return std::make_unique<CKrmGltFilter003>(); }},
        {"004", [] { return std::make_unique<CKrmGltFilter004>(); }},
        {"005", [] { return std::make_unique<CKrmGltFilter005>(); }},
        {"006", [] { return std::make_unique<CKrmGltFilter006>(0); }},
        {"007", [] { return std::make_unique<CKrmGltFilter007>(); }},
        {"008", [] { return std::make_unique<CKrmGltFilter008>(7); }},
    };
    return variants;
}

// A 3 × 3 image around one pixel, filtered; the result at the centre.
int Centre(CKrmGltFilter000& filter, const std::array<uint16_t, 9>& pixels)
{
    // A 3 × 3 image has one inner pixel, so at(1, 1) is the only sample that is filtered. The
    // pixels are given row by row.
    FilterImage input(3, 3);
    std::copy(pixels.begin(), pixels.end(), input.samples.begin());
    FilterImage output(3, 3);
    filter.Filterung(input.get(), output.get());
    return output.at(1, 1);
}

TEST(CKrmGltFilterTest, EveryVariantKeepsAConstantAndCopiesTheBorder)
{
    for (const Variant& v : Variants()) {
        // All curvatures of a constant are 0, so the weights of a blend add up to 0 as well. This
        // case has to yield the pixel itself and not a division by zero.
        FilterImage constant(7, 9, 5000);
        FilterImage output(7, 9, 1);
        EXPECT_EQ(v.make()->Filterung(constant.get(), output.get()), 0) << v.name;
        EXPECT_EQ(output.samples, constant.samples) << v.name;

        // The output still holds 5000 from the first run, so the border matches only if the second
        // run writes it.
        FilterImage random = FilterImage::Random(7, 9, 3u);
        v.make()->Filterung(random.get(), output.get());
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                if (y == 0 || y == 6 || x == 0 || x == 8) {
                    EXPECT_EQ(output.at(y, x), random.at(y, x)) << v.name << " at " << y << ", " << x;
                }
            }
        }
    }
}

// One neighbourhood, worked out by hand from the measures and blends:
//   100 200 300       kH = |400-400-300| = 300, kV = |400-200-900| = 700
//   400 200 300       kD1 = |400-100-600| = 300, kD2 = |400-300-100| = 0
//   100 900 600       sH = 275, sV = 375, sD1 = 275, sD2 = 200
TEST(CKrmGltFilterTest, KernelsBlendAsWorkedOut)
{
    // The averages count the centre twice, sH = (400 + 2 · 200 + 300) / 4 = 275, except in 007,
    // which leaves it out. Each average is weighted by the curvature of the other direction, so
    // the flatter direction gets the greater say: 275 counts 700 times and 375 only 300 times.
    const std::array<uint16_t, 9> pixels = {100, 200, 300, 400, 200, 300, 100, 900, 600};
    struct Case {
        std::function<std::unique_ptr<CKrmGltFilter000>()> make;
        int expected;
    };
    // 000: (700·275 + 300·375) / 1000 = 305.
    // 002: diagonal P = 200 (kD2 = 0 takes all), Q = 0; axial P = 305, Q = 2·300·700/1000 = 420:
    //      (200·420 + 305·0) / 420 = 200.
    // 007: averages (a + b) >> 1: sH = 350, sV = 550, sD1 = 350, sD2 = 200; diagonal 200, Q 0.
    // 006 with c = 0 (taken as 1): kH 301, kV 701, kD1 301, kD2 1;
    //      diagonal P = (301·200 + 1·275) / 302 = 200, Q = 602 / 302 = 1;
    //      axial P = (301·375 + 701·275) / 1002 = 305, Q = 2·301·701 / 1002 = 421;
    //      (200·421 + 305·1) / 422 = 200.
    const std::vector<Case> cases = {
        {[] { return std::make_unique<CKrmGltFilter000>(); }, 305},
        {[] { return std::make_unique<CKrmGltFilter002>(); }, 200},
        {[] { return std::make_unique<CKrmGltFilter007>(); }, 200},
        {[] { return std::make_unique<CKrmGltFilter006>(0); }, 200},
        // 001, shift 0: max(kD1, kD2) = 300 is not below max(kH, kV) = 700 >> 0? It is: 000's result.
        {[] { return std::make_unique<CKrmGltFilter001>(); }, 305},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto filter = cases[i].make();
        EXPECT_EQ(Centre(*filter, pixels), cases[i].expected) << "case " << i;
    }
}

TEST(CKrmGltFilterTest, AVerticalStepEdgeStaysSharp)
{
    // At the last dark column the row curves by 8000 and the column by 0, so the whole weight goes
    // to the vertical average, which is 0 like the pixel. The first bright column keeps its 8000
    // in the same way.
    FilterImage input(6, 8);
    for (int y = 0; y < 6; ++y) {
        for (int x = 4; x < 8; ++x) {
            input.at(y, x) = 8000;
        }
    }
    FilterImage output(6, 8);
    CKrmGltFilter000().Filterung(input.get(), output.get());
    EXPECT_EQ(output.samples, input.samples);
}

TEST(CKrmGltFilterTest, ShiftZeroLeavesAPixelWhoseDiagonalCurvesMost)
{
    // kH = kV = 0 + ..., the diagonals curve more: the pixel stays.
    CKrmGltFilter001 filter;
    // Here kH = |600 - 300 - 300| = 0, while kD1 = |600 - 900 - 900| = 1200 and kD2 = 600.
    EXPECT_EQ(Centre(filter, {900, 300, 0, 300, 300, 300, 0, 300, 900}), 300);
    // With a shift of 2 the axial curvature 700 counts as 175, below the diagonal 300.
    filter.shift = 2;
    // These nine pixels gave 305 with shift 0 in the test above. The 200 is the untouched centre,
    // so the shift decides between blending and keeping.
    EXPECT_EQ(Centre(filter, {100, 200, 300, 400, 200, 300, 100, 900, 600}), 200);
}

TEST(CKrmGltFilterTest, CurvaturesAreCappedAt4095)
{
    // kH = |2·5000 - 0 - 0| = 10000 counts as 4095, kV = |10000 - 4000 - 3500| = 2500,
    // sH = 2500, sV = 4375: (2500·2500 + 4095·4375) / 6595 = 3664; uncapped it would be 4000.
    const std::array<uint16_t, 9> pixels = {0, 4000, 0, 0, 5000, 0, 0, 3500, 0};
    CKrmGltFilter000 filter;
    // The cap limits how far one direction can outweigh the other: 4095 to 2500 instead of 10000
    // to 2500. The quotient of about 3664.2 loses its fraction.
    EXPECT_EQ(Centre(filter, pixels), 3664);
}

TEST(CKrmGltFilterTest, ARegionInsideFiltersAsTheWholeImageAndLandsAtTheOrigin)
{
    FilterImage input = FilterImage::Random(12, 14, 8u);
    FilterImage whole(12, 14);
    CKrmGltFilter002().Filterung(input.get(), whole.get());
    // The four numbers are first column, first row, last column and last row, the last ones
    // included. One region lies inside, one spans the full width from the top, one ends in the
    // bottom right corner. Only the edge of the image may be copied: at an inner edge of a region
    // the filter has to read neighbours outside the region.
    for (const std::array<int, 4>& r : std::vector<std::array<int, 4>>{{3, 2, 9, 7}, {0, 0, 13, 4}, {5, 6, 13, 11}}) {
        CBereich region;
        region.Init(r[0], r[1], r[2], r[3]);
        // Eight rows are enough for the tallest region, which has six, so the output may be
        // smaller than the input.
        FilterImage output(8, 14, 0xBEEF);
        ASSERT_EQ(CKrmGltFilter002().FilterungBereich(&region, input.get(), output.get()), 0);
        for (int y = region.firstRow; y <= region.lastRow; ++y) {
            for (int x = region.firstCol; x <= region.lastCol; ++x) {
                ASSERT_EQ(output.at(y - region.firstRow, x - region.firstCol), whole.at(y, x)) << y << ", " << x;
            }
        }
        // Nothing beyond the region's width is written.
        for (int y = 0; y <= region.lastRow - region.firstRow; ++y) {
            for (int x = region.lastCol - region.firstCol + 1; x < 14; ++x) {
                ASSERT_EQ(output.at(y, x), 0xBEEF);
            }
        }
    }
}

TEST(CKrmGltFilterTest, ARegionOutsideTheInputOrBeyondTheOutputIsRefused)
{
    FilterImage input = FilterImage::Random(10, 10, 8u);
    struct Case {
        const char* what;
        int firstCol, firstRow, lastCol, lastRow, outRows, outCols;
    };
    // Last columns and rows are inclusive, so 10 is already one too far in a 10 x 10 input, and 0
    // to 9 needs 10 columns where the output has 6.
    for (const Case& c : {Case{"left of the input", -1, 2, 5, 5, 10, 10}, Case{"above", 2, -1, 5, 5, 10, 10},
                          Case{"right of the input", 2, 2, 10, 5, 10, 10}, Case{"below", 2, 2, 5, 10, 10, 10},
                          Case{"starting outside", 12, 2, 14, 5, 10, 10}, Case{"wider than the output", 0, 0, 9, 3, 10, 6},
                          Case{"higher than the output", 0, 0, 3, 9, 6, 10}}) {
        CBereich region;
        region.Init(c.firstCol, c.firstRow, c.lastCol, c.lastRow);
        // As the fill value must survive in all samples, the region has to be checked against both
        // images before anything is written.
        FilterImage output(c.outRows, c.outCols, 0xBEEF);
        EXPECT_EQ(CKrmGltFilter000().FilterungBereich(&region, input.get(), output.get()), 1) << c.what;
        EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(), [](uint16_t s) { return s == 0xBEEF; }))
            << c.what;
    }
    // The same rule for a whole run: an output one row short of the input is refused with 1.
    FilterImage smallOutput(9, 10, 0xBEEF);
    EXPECT_EQ(CKrmGltFilter000().Filterung(input.get(), smallOutput.get()), 1);
}

}  // namespace
