/*
 * Checks two window-based noise filters by comparing their outputs, sample for sample, with a slow
 * scalar model computed from the same input. Reference holds that model, and its plane and mosaic
 * wrappers choose the tap spacing and border rule. A table of member function pointers lets
 * several tests send the same region and images through each entry point and pick the matching
 * wrapper. The other tests cover what the model does not: parameter handling, refused calls,
 * copying, the median and the choice of brightness table. A run returns 0 on success and 1 when it
 * refuses, and a refused run must leave the output as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/filters/CNoisefilterSUSAN.h"
#include "imaging/filters/CNoisefilterSUSAN1.h"
#include "imaging/filters/EdgeIndex.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::simd::Form;
using gravimund::test::FilterImage;

// Takes rows before columns, while Init2 takes columns first, so the swap happens here alone. Both
// ends are inclusive: Region(6, 7, 15, 20) covers 10 rows and 14 columns, which is the size the
// output must have.
CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol, int offset = 0)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, offset);
    return region;
}

// The filter as written down, one sample at a time: the window's taps step apart from the
// centre, each read through index(), weighted in window row order in single precision.
template <typename Index>
std::vector<uint16_t> Reference(const FilterImage& in, const CBereich_Offset& region, int maxGrey, double t, int r,
                                bool subImage, int step, Index index)
{
    // Radii 1 to 4 have fixed widths; larger ones follow (r - 1) / 1.5, so radius 7 gives 4.0, the
    // value the parameter test expects from SpatialSigma().
    const double s = r == 1 ? 0.67 : r == 2 ? 1.32 : r == 3 ? 1.99 : r == 4 ? 2.65 : (r - 1) / 1.5;
    const int rows = region.lastRow - region.firstRow + 1;
    const int cols = region.lastCol - region.firstCol + 1;
    std::vector<uint16_t> out(static_cast<size_t>(rows) * cols);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const int cy = region.firstRow + y;
            const int cx = region.firstCol + x;
            const int c = in.at(index(cy, in.matrix.rows), index(cx, in.matrix.cols));
            // The sums are float on purpose. Float addition depends on order and rounding, and the
            // tests compare for equality, so widening these or reordering the loops can change a
            // truncated result by one.
            float sum = 0.0f;
            float total = 0.0f;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    // With step 2 the taps stay on samples of the centre's own row and column
                    // parity: for r = 1 and centre row 5 they are rows 3, 5 and 7. The index
                    // function brings taps beyond the plane back inside it.
                    const int v = in.at(index(cy + step * dy, in.matrix.rows), index(cx + step * dx, in.matrix.cols));
                    const double d2 = dx * dx + dy * dy;
                    // The centre gets weight 0, so a sample never votes for its own value. For
                    // sub-images the factor 4 measures distance in mosaic samples: taps are two
                    // apart, and (2 dx)^2 + (2 dy)^2 = 4 d2.
                    const float spatial =
                        dx == 0 && dy == 0 ? 0.0f : static_cast<float>(std::exp((subImage ? -4.0 : -1.0) * d2 / (s * s)));
                    // Only the difference is limited, not the sample that enters the sum. With a
                    // maximum of 1000 and t = 300, a difference of 5000 counts as 1000 and keeps a
                    // weight of about exp(-11.1) instead of vanishing.
                    const int d = std::clamp(c - v, -maxGrey, maxGrey);
                    const double q = d / t;
                    const float w = spatial * static_cast<float>(std::exp(-(q * q)));
                    sum += w;
                    total += w * static_cast<float>(v);
                }
            }
            // The mean is truncated, not rounded. If all weights underflow to 0 there is nothing
            // to divide by, and the centre value is passed through.
            out[static_cast<size_t>(y) * cols + x] =
                sum > 0.0f ? static_cast<uint16_t>(static_cast<int>(total / sum)) : static_cast<uint16_t>(c);
        }
    }
    return out;
}

std::vector<uint16_t> PlaneReference(const FilterImage& in, const CBereich_Offset& region, int maxGrey, double t, int r)
{
    return Reference(in, region, maxGrey, t, r, false, 1, &gravimund::edge::Symmetric);
}

std::vector<uint16_t> MosaicReference(const FilterImage& in, const CBereich_Offset& region, int maxGrey, double t, int r)
{
    return Reference(in, region, maxGrey, t, r, true, 2, &gravimund::edge::SameParity);
}

// One entry point under test. The mosaic flag decides which reference applies, so a wrong flag
// would compare against the wrong tap spacing.
struct SusanRun {
    const char* name;
    int (CNoisefilterSUSAN::*work)(CBereich_Offset*, CI2Matrix*, CI2Matrix*);
    bool mosaic;
};

const SusanRun runs[] = {
    {"WorkCI", &CNoisefilterSUSAN::WorkCI, false},
    {"WorkBM", &CNoisefilterSUSAN::WorkBM, true},
    {"WorkBM_DirectLong", &CNoisefilterSUSAN::WorkBM_DirectLong, true},
};

// Every run and kernel form equals the written-down filter, for regions inside and touching
// every border, odd sizes, and samples beyond the largest grey value (differences limited).
TEST(SusanFilter, RunsEqualTheWrittenDownFilter)
{
    struct Case {
        int maxGrey, radius, rows, cols, sampleMax;
        double threshold;
        CBereich_Offset region;
    };
    // The region sets which borders the window crosses. In the fourth case, rows 0-4 and columns
    // 3-12 of a 9 x 13 plane touch the top and the right edge but not the other two.
    const Case cases[] = {
        {16383, 3, 23, 29, 16383, 350.0, Region(6, 7, 15, 20)},    // inside
        {16383, 3, 23, 29, 16383, 350.0, Region(0, 0, 22, 28)},    // the whole plane
        {16383, 2, 17, 21, 16383, 900.0, Region(1, 2, 15, 19)},    // near every border, odd
        {4095, 1, 9, 13, 4095, 60.0, Region(0, 3, 4, 12)},         // top and right border
        {16383, 4, 19, 27, 65535, 2000.0, Region(2, 1, 18, 26)},   // 16-bit samples
        {1000, 3, 12, 40, 65535, 300.0, Region(3, 0, 11, 38)},     // far above the maximum
        {16383, 5, 30, 30, 16383, 500.0, Region(10, 10, 19, 19)},  // radius 5
    };
    for (const Case& c : cases) {
        for (const SusanRun& run : runs) {
            // Both kernel forms must match the same reference exactly, so they must also agree
            // with each other to the last bit of the output.
            for (Form form : {Form::Plain, Form::Avx2}) {
                SCOPED_TRACE(testing::Message() << run.name << " radius " << c.radius << " maximum " << c.maxGrey
                                                << " samples " << c.sampleMax << " avx2 " << (form == Form::Avx2));
                FilterImage in = FilterImage::Random(c.rows, c.cols, 7u + c.radius, c.sampleMax);
                CBereich_Offset region = c.region;
                // The output is as large as the region, not the input; its sample (0, 0) belongs
                // to the region's first row and column.
                FilterImage out(region.lastRow - region.firstRow + 1, region.lastCol - region.firstCol + 1);
                CNoisefilterSUSAN filter;
                filter.SetForm(form);
                ASSERT_EQ(filter.SetParameter(c.maxGrey, 1, c.threshold, c.radius), 0);
                ASSERT_EQ((filter.*run.work)(&region, in.get(), out.get()), 0);
                const std::vector<uint16_t> expected =
                    run.mosaic ? MosaicReference(in, region, c.maxGrey, c.threshold, c.radius)
                               : PlaneReference(in, region, c.maxGrey, c.threshold, c.radius);
                EXPECT_EQ(out.samples, expected);
            }
        }
    }
}

TEST(SusanFilter, KeepsFlatRegionsAndPullsSpikesToTheirNeighbours)
{
    struct Case {
        const char* name;
        uint16_t spike;
        int low, high;  // the accepted range of the spike's output
    };
    // The filter keeps its default threshold of 350. A spike 1000 above its surroundings gives
    // weights near exp(-8.16), small but positive, so the neighbours' mean replaces it. At 11000
    // above, exp(-988) is 0 even in double precision and the spike survives. The lower bound 999
    // allows for a mean just under 1000 that is truncated.
    const Case cases[] = {
        {"flat", 1000, 999, 1000},
        {"spike 1000 above", 2000, 999, 1000},       // tiny but positive weights
        {"spike far above", 12000, 12000, 12000},    // every weight underflows: the centre stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterImage in(15, 15, 1000);
        in.at(7, 7) = c.spike;
        CBereich_Offset region = Region(0, 0, 14, 14);
        FilterImage out(15, 15);
        CNoisefilterSUSAN filter;
        ASSERT_EQ(filter.WorkCI(&region, in.get(), out.get()), 0);
        EXPECT_GE(out.at(7, 7), c.low);
        EXPECT_LE(out.at(7, 7), c.high);
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                // The spike must not leak into its surroundings either: its weight there is too
                // small to lift the mean by a whole grey value, or is 0.
                if (y != 7 || x != 7) {
                    EXPECT_TRUE(out.at(y, x) == 1000 || out.at(y, x) == 999) << y << "," << x;
                }
            }
        }
    }
}

TEST(SusanFilter, ParametersRebuildTheTablesOrKeepThem)
{
    CNoisefilterSUSAN filter;
    int maxGrey = 0, value = 0, radius = 0;
    double threshold = 0.0;
    filter.GetParameter(&maxGrey, &value, &threshold, &radius);
    EXPECT_EQ(maxGrey, 16383);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(threshold, 350.0);
    EXPECT_EQ(radius, 3);
    EXPECT_DOUBLE_EQ(filter.SpatialSigma(), 1.99);

    // Radius 7 needs a 15 x 15 table; entry 15 * 7 + 7 is its middle, which must be 0 to leave the
    // centre out of the mean.
    EXPECT_EQ(filter.SetParameter(16383, 1, 350.0, 7), 0);
    EXPECT_DOUBLE_EQ(filter.SpatialSigma(), 4.0);
    EXPECT_EQ(filter.PlaneSpatialTable().size(), 15u * 15u);
    EXPECT_EQ(filter.PlaneSpatialTable()[15 * 7 + 7], 0.0f);

    // A copy taken before the refused call, so the comparison shows that radius 0 left the table
    // contents alone.
    const std::vector<float> kept = filter.PlaneSpatialTable();
    EXPECT_EQ(filter.SetParameter(16383, 1, 350.0, 0), 1);
    EXPECT_EQ(filter.PlaneSpatialTable(), kept);

    FilterImage in(8, 8, 100);
    FilterImage out(8, 8, 7);
    CBereich_Offset region = Region(0, 0, 7, 7);
    EXPECT_EQ(filter.WorkCI(&region, in.get(), out.get()), 1) << "the tables are for another radius";

    // A largest grey value of 0 is refused as well, and from then on each run must refuse too,
    // although radius 3 is valid.
    EXPECT_EQ(filter.SetParameter(0, 1, 350.0, 3), 1);
    for (const SusanRun& run : runs) {
        EXPECT_EQ((filter.*run.work)(&region, in.get(), out.get()), 1) << run.name;
    }
    // The output still holds its fill value 7 in all 64 samples, after the refused WorkCI call
    // above and the refused runs in the loop.
    EXPECT_EQ(out.samples, std::vector<uint16_t>(64, 7));
}

TEST(SusanFilter, OutputsOfAnotherSizeThanTheRegionAreRefused)
{
    CNoisefilterSUSAN filter;
    FilterImage in(10, 10, 100);
    CBereich_Offset region = Region(1, 1, 8, 8);
    for (const SusanRun& run : runs) {
        // The region is 8 x 8. The sizes are one column short, one row short, and the size of the
        // whole input, which must not be accepted in place of the region's.
        for (auto size : {std::pair{8, 7}, std::pair{7, 8}, std::pair{10, 10}}) {
            FilterImage out(size.first, size.second, 3);
            EXPECT_EQ((filter.*run.work)(&region, in.get(), out.get()), 1) << run.name;
            EXPECT_EQ(out.samples, std::vector<uint16_t>(out.samples.size(), 3));
        }
    }
}

// Odd outputs: the even sites get the extra row and column. Every sample of a flat mosaic is
// written, so none keeps the marker.
TEST(SusanFilter, OddMosaicsFillEverySite)
{
    for (const SusanRun& run : runs) {
        if (!run.mosaic) {
            continue;
        }
        FilterImage in(11, 9, 500);
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Gives the four sites the values 500, 600, 700 and 800. A tap from a wrong site
                // would pull the mean by far more than the one grey value that truncation may
                // cost.
                in.at(y, x) = static_cast<uint16_t>(500 + 100 * ((y & 1) * 2 + (x & 1)));
            }
        }
        CBereich_Offset region = Region(0, 0, 10, 8);
        // The marker 65535 lies far above the site values, so an unwritten sample cannot pass the
        // check below. In this 11 x 9 mosaic the even site has 6 x 5 samples, the odd one 5 x 4.
        FilterImage out(11, 9, 65535);
        CNoisefilterSUSAN filter;
        ASSERT_EQ((filter.*run.work)(&region, in.get(), out.get()), 0) << run.name;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 9; ++x) {
                const int site = in.at(y, x);
                EXPECT_TRUE(out.at(y, x) == site || out.at(y, x) == site - 1) << run.name << " " << y << "," << x;
            }
        }
    }
}

TEST(SusanFilter, CopiesBuildTheirOwnTablesAndBuffers)
{
    CNoisefilterSUSAN original;
    original.SetParameter(4095, 2, 80.0, 2);
    CNoisefilterSUSAN copy(original);
    CNoisefilterSUSAN assigned;
    assigned = original;
    // Changing the original after both copies were made is the point of the test: a table shared
    // with it would now be built for radius 4 and threshold 350, and the copies would miss the
    // expected values.
    original.SetParameter(16383, 1, 350.0, 4);

    FilterImage in = FilterImage::Random(12, 12, 3, 4095);
    CBereich_Offset region = Region(0, 0, 11, 11);
    const std::vector<uint16_t> expected = PlaneReference(in, region, 4095, 80.0, 2);
    for (CNoisefilterSUSAN* filter : {&copy, &assigned}) {
        FilterImage out(12, 12);
        ASSERT_EQ(filter->WorkCI(&region, in.get(), out.get()), 0);
        EXPECT_EQ(out.samples, expected);
    }
}

TEST(SusanFilter, MedianOfTheEightSamplesAroundTheBlockCentre)
{
    FilterImage in(5, 5);
    for (int i = 0; i < 25; ++i) {
        in.samples[static_cast<size_t>(i)] = static_cast<uint16_t>(10 * i);
    }
    CBereich_Offset region = Region(0, 0, 4, 4);
    FilterImage out(5, 5);
    CNoisefilterSUSAN filter;
    filter.SetParameter(16383, 1, 350.0, 1);
    // The run has to come before the median calls, which read the enlarged plane. The arguments
    // name a block's centre there: (2, 2) has its top-left at (1, 1), while the block of (0, 0)
    // would start at -1.
    ASSERT_EQ(filter.WorkCI(&region, in.get(), out.get()), 0);
    // The block with top-left (1, 1) of the enlarged plane is input rows 0-2, columns 0-2:
    // around the centre 60: 0 10 20 50 70 100 110 120; the middle two are 50 and 70.
    EXPECT_EQ(filter.median(2, 2), 60);
    EXPECT_EQ(filter.median(0, 0), 0) << "a block beyond the enlarged plane";
}

TEST(SusanFilter1, NoiseCurvesChooseTheBrightnessTables)
{
    CNoisefilterSUSAN1 filter;
    EXPECT_EQ(filter.SigmaEntry(CNoisefilterSUSAN1::Red, 10000), 28);
    EXPECT_EQ(filter.SigmaEntry(CNoisefilterSUSAN1::Green, 10000), 28);
    EXPECT_EQ(filter.SigmaEntry(CNoisefilterSUSAN1::Blue, 10000), 67);
    // Grey values above 16383 use the entry of 16383.
    EXPECT_EQ(filter.SigmaEntry(CNoisefilterSUSAN1::Blue, 65535), filter.SigmaEntry(CNoisefilterSUSAN1::Blue, 16383));
    // CurveOf takes the region's offset and a position from 1 to 4 within the 2 x 2 cell. In the
    // cases checked here, blue lies at position 4 - offset: 4 for offset 0, 2 for offset 2, 1 for
    // offset 3.
    EXPECT_EQ(CNoisefilterSUSAN1::CurveOf(1, 2), CNoisefilterSUSAN1::Red);
    EXPECT_EQ(CNoisefilterSUSAN1::CurveOf(0, 4), CNoisefilterSUSAN1::Blue);
    EXPECT_EQ(CNoisefilterSUSAN1::CurveOf(2, 2), CNoisefilterSUSAN1::Blue);
    EXPECT_EQ(CNoisefilterSUSAN1::CurveOf(3, 1), CNoisefilterSUSAN1::Blue);
}

// The site's table follows its centre: at 10000 the blue site uses the widest table (39, not
// 67), red and green table 28, each exp(-0.5 (d / 5 (k + 1))^2).
TEST(SusanFilter1, FiltersEachSiteWithTheTableOfItsCentre)
{
    FilterImage in = FilterImage::Random(14, 14, 11, 65535);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            // Keeps the samples within 10000 to 10299, so differences are comparable to the table
            // widths and the choice of table shows in the result.
            in.at(y, x) = static_cast<uint16_t>(10000 + in.at(y, x) % 300);
        }
    }
    // As a centre, its differences are limited to 16383. Even at the widest table, 5 * 40 = 200,
    // the exponent is about -3355, so all weights are 0 and 65535 must come out unchanged.
    in.at(5, 5) = 65535;  // beyond the tables: read as the largest grey value
    CBereich_Offset region = Region(2, 2, 11, 11, 1);
    FilterImage out(10, 10);
    CNoisefilterSUSAN1 filter;
    ASSERT_EQ(filter.WorkBM(&region, in.get(), out.get()), 0);

    const double s = 1.99;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int cy = 2 + y;
            const int cx = 2 + x;
            const int c = in.at(cy, cx);
            // Numbers the sites 1 to 4 row by row from the region's first sample: output (0, 1) is
            // position 2 and (1, 0) is position 3.
            const int position = 1 + 2 * (y & 1) + (x & 1);
            // The table is chosen from the centre sample alone and then used for its whole window.
            // Entry 28 gives a width of 5 * 29 = 145, and the limit 39 gives 200.
            const int k = std::min(filter.SigmaEntry(CNoisefilterSUSAN1::CurveOf(1, position), c), 39);
            float sum = 0.0f, total = 0.0f;
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const int v = in.at(gravimund::edge::SameParity(cy + 2 * dy, 14), gravimund::edge::SameParity(cx + 2 * dx, 14));
                    const float spatial = dx == 0 && dy == 0 ? 0.0f : static_cast<float>(std::exp(-4.0 * (dx * dx + dy * dy) / (s * s)));
                    const double q = std::clamp(c - v, -16383, 16383) / (5.0 * (k + 1));
                    // Unlike Reference, the exponent carries a factor of 0.5, so a width here is
                    // not interchangeable with the threshold t there.
                    const float w = spatial * static_cast<float>(std::exp(-0.5 * (q * q)));
                    sum += w;
                    total += w * static_cast<float>(v);
                }
            }
            const uint16_t expected = sum > 0.0f ? static_cast<uint16_t>(static_cast<int>(total / sum)) : static_cast<uint16_t>(c);
            EXPECT_EQ(out.at(y, x), expected) << y << "," << x;
        }
    }
}

}  // namespace
