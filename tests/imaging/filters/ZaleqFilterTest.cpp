#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/filters/CNoisefilterZALEQ.h"
#include "imaging/filters/EdgeIndex.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, 0);
    return region;
}

// The filter on views, as the facade would never call it but tests may: maps stay readable.
void RunOnViews(CNoisefilterZALEQ& filter, FilterImage& in, FilterImage& out)
{
    filter.SetInputOutput(in.get(), out.get());
    filter.Work();
}

// Truncated mean of the n x n window.
uint16_t BoxMean(const FilterImage& in, int y, int x, int n)
{
    int sum = 0;
    for (int i = -n / 2; i <= n / 2; ++i) {
        for (int j = -n / 2; j <= n / 2; ++j) {
            sum += in.at(y + i, x + j);
        }
    }
    return static_cast<uint16_t>(sum / (n * n));
}

TEST(ZaleqFilter, ParametersDeriveTheEdgeFactorKneeAndKernel)
{
    CNoisefilterZALEQ filter;
    int maxGrey = 0, span = 0;
    double edge = 0.0, knee = 0.0;
    bool ramp = true;
    filter.GetParameter(&maxGrey, &edge, &span, &ramp, &knee);
    EXPECT_EQ(maxGrey, 16383);
    EXPECT_EQ(edge, 0.01);
    EXPECT_EQ(span, 5);
    EXPECT_FALSE(ramp);
    EXPECT_EQ(knee, 0.05);
    EXPECT_EQ(filter.EdgeFactor(), 12.5);
    EXPECT_EQ(filter.Table()[0], 0.0);
    EXPECT_EQ(filter.Table()[100], 12.5 / 100);

    struct EdgeCase {
        double p, factor;
    };
    for (const EdgeCase& c : {EdgeCase{0.01, 12.5}, EdgeCase{1.0, 0.0}, EdgeCase{-1.0, 16383.0}}) {
        filter.SetEdgeFactor(c.p);
        EXPECT_EQ(filter.EdgeFactor(), c.factor) << c.p;
    }
    for (double k : {0.0, -0.1, 0.5}) {
        filter.SetParameter(16383, 0.01, 5, false, k);
        filter.GetParameter(&maxGrey, &edge, &span, &ramp, &knee);
        EXPECT_EQ(knee, 0.05) << k;
    }

    filter.SetFilterTyp(1);
    const short expected[5][5] = {{0, 1, 1, 1, 0}, {1, 1, 2, 1, 1}, {1, 2, 6, 2, 1}, {1, 1, 2, 1, 1}, {0, 1, 1, 1, 0}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(filter.Kernel()[r * 7 + c], expected[r][c]) << r << "," << c;
        }
    }
    EXPECT_EQ(filter.Kernel()[6], 1) << "outside the span the weights stay";
}

TEST(ZaleqFilter, DarkRampMeetsTheReciprocalAtTheKnee)
{
    CNoisefilterZALEQ filter;
    filter.SetParameter(16383, 0.01, 5, true, 0.1);
    const double knee = 0.1 * 16383;
    EXPECT_EQ(filter.Table()[0], 0.0);
    EXPECT_EQ(filter.Table()[1000], 12.5 * 1000 / (knee * knee));
    EXPECT_EQ(filter.Table()[1637], 12.5 * 1637 / (knee * knee));
    EXPECT_EQ(filter.Table()[1638], 12.5 / 1638);

    // A knee below one grey value leaves no ramp; entry 0 is 0, not a division by 0.
    filter.SetParameter(5, 0.01, 5, true, 0.1);
    EXPECT_EQ(filter.Table()[0], 0.0);
    EXPECT_EQ(filter.Table()[1], 12.5);
}

// Without edges (edge parameter 1) every filtered pixel is the truncated mean of its mask; the
// border of 3 + span / 2 is the input.
TEST(ZaleqFilter, SpansLeaveTheirBorderAndAverageTheRest)
{
    for (int span : {3, 5, 7}) {
        SCOPED_TRACE(span);
        FilterImage in = FilterImage::Random(21, 19, 5u + span);
        FilterImage out(21, 19, 1);
        CNoisefilterZALEQ filter;
        filter.SetParameter(16383, 1.0, span, false, 0.05);
        RunOnViews(filter, in, out);
        const int border = 3 + span / 2;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 19; ++x) {
                const bool inside = y >= border && y < 21 - border && x >= border && x < 19 - border;
                EXPECT_EQ(out.at(y, x), inside ? BoxMean(in, y, x, span) : in.at(y, x)) << y << "," << x;
            }
        }
    }
}

TEST(ZaleqFilter, UnservedSpansAndPlanesLeaveTheOutputOrCopyTheInput)
{
    struct Case {
        const char* name;
        int span, rows, cols, outRows;
        bool copied;
    };
    const Case cases[] = {
        {"span 4", 4, 20, 20, 20, false},
        {"span 6", 6, 20, 20, 20, false},
        {"span 9", 9, 20, 20, 20, false},
        {"span 1", 1, 20, 20, 20, false},
        {"span -3", -3, 20, 20, 20, false},
        {"views of two sizes", 5, 20, 20, 19, false},
        {"exactly 2 x 5 rows", 5, 10, 20, 10, true},
        {"too few rows", 5, 7, 20, 7, true},
        {"too few columns", 5, 20, 10, 20, true},
        {"one sample", 3, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterImage in = FilterImage::Random(c.rows, c.cols, 9);
        FilterImage out(c.outRows, c.cols, 77);
        CNoisefilterZALEQ filter;
        filter.SetParameter(16383, 1.0, c.span, false, 0.05);
        RunOnViews(filter, in, out);
        EXPECT_EQ(out.samples, c.copied ? in.samples : std::vector<uint16_t>(out.samples.size(), 77));

        FilterImage regionOut(c.rows, c.cols, 77);
        CBereich_Offset region = Region(0, 0, c.rows - 1, c.cols - 1);
        filter.Work(&region, in.get(), regionOut.get());
        filter.WorkBM(&region, in.get(), regionOut.get());
        if (!c.copied && c.outRows == c.rows) {
            EXPECT_EQ(regionOut.samples, std::vector<uint16_t>(regionOut.samples.size(), 77));
        }
    }
}

// Rows 25 and one row 153: the vertical terms are 4 x 128 x 12.5 / 25 = 256, which counts as
// 0; with 154 they are 258, kept as 2.
TEST(ZaleqFilter, AGradientTermOf256CountsAsNoEdge)
{
    for (uint16_t bright : {uint16_t{153}, uint16_t{154}}) {
        SCOPED_TRACE(bright);
        FilterImage in(16, 16, 25);
        for (int x = 0; x < 16; ++x) {
            in.at(7, x) = bright;
        }
        FilterImage out(16, 16);
        CNoisefilterZALEQ filter;
        RunOnViews(filter, in, out);
        const CI2Matrix edge = filter.EdgeMap();
        const uint16_t expected = bright == 153 ? 0 : 2;
        EXPECT_EQ(edge.data[8 * 16 + 8], expected);
        EXPECT_EQ(edge.data[6 * 16 + 8], expected);
        EXPECT_EQ(filter.FlatMap().data[8 * 16 + 8], expected == 0 ? 1 : 0);
    }
}

// A small bump gives its four neighbours edge value 1; 25 edge values sum to 4 at most, so the
// smoothed map is 0 and those pixels are averaged like the rest.
TEST(ZaleqFilter, AnEdgeTooWeakForTheSmoothedMapIsAveraged)
{
    FilterImage in(17, 17, 1000);
    in.at(8, 8) = 1040;
    FilterImage out(17, 17);
    CNoisefilterZALEQ filter;
    RunOnViews(filter, in, out);
    EXPECT_EQ(filter.EdgeMap().data[7 * 17 + 8], 1);
    EXPECT_EQ(filter.SmoothedEdgeMap().data[7 * 17 + 8], 0);
    EXPECT_EQ(out.at(7, 8), BoxMean(in, 7, 8, 5));
}

// A step from 1000 to 3000 between columns 8 and 9 with faint noise (no edges of its own).
FilterImage StepPlane()
{
    FilterImage in = FilterImage::Random(18, 18, 21, 1);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            in.at(y, x) = static_cast<uint16_t>(in.at(y, x) + (x <= 8 ? 1000 : 3000));
        }
    }
    return in;
}

// Next to the step (columns 8 and 9: edge values, not flat) every mode keeps the input. The
// flat pixel two columns before it (column 7, smoothed value non-zero) keeps its value in mask
// mode 0 and takes the mean of the flat pixels connected to it in its 5 x 5 mask (columns 5-7)
// in mode 2.
TEST(ZaleqFilter, PixelsNearAnEdgeKeepTheirValueOrTakeTheirConnectedMean)
{
    for (int mode : {0, 2, 1}) {
        SCOPED_TRACE(mode);
        FilterImage in = StepPlane();
        FilterImage out(18, 18);
        CNoisefilterZALEQ filter;
        filter.SetModeMask(mode);
        RunOnViews(filter, in, out);
        for (int y = 5; y < 13; ++y) {
            EXPECT_NE(filter.SmoothedEdgeMap().data[y * 18 + 8], 0);
            EXPECT_EQ(filter.FlatMap().data[y * 18 + 8], 0);
            EXPECT_EQ(out.at(y, 8), in.at(y, 8)) << y;
            EXPECT_EQ(out.at(y, 9), in.at(y, 9)) << y;
            if (mode == 1) {
                continue;
            }
            ASSERT_EQ(filter.FlatMap().data[y * 18 + 7], 1);
            ASSERT_NE(filter.SmoothedEdgeMap().data[y * 18 + 7], 0);
            double sum = 0.0;
            for (int i = -2; i <= 2; ++i) {
                for (int x = 5; x <= 7; ++x) {
                    sum += in.at(y + i, x);
                }
            }
            EXPECT_EQ(out.at(y, 7), mode == 0 ? in.at(y, 7) : static_cast<uint16_t>(sum / 15)) << y;
        }
    }
}

// Region growing without edges: the whole window with the kernel's weights; the weight sum is
// written into the edge map.
TEST(ZaleqFilter, RegionGrowingWeighsTheGrownRegion)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        FilterImage in = FilterImage::Random(16, 16, 4);
        FilterImage out(16, 16);
        CNoisefilterZALEQ filter;
        filter.SetParameter(16383, 1.0, 5, false, 0.05);
        filter.SetModeMask(1);
        filter.SetFilterTyp(type);
        RunOnViews(filter, in, out);
        int weights = 0;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                weights += filter.Kernel()[i * 7 + j];
            }
        }
        for (int y = 5; y < 11; ++y) {
            for (int x = 5; x < 11; ++x) {
                int sum = 0;
                for (int i = 0; i < 5; ++i) {
                    for (int j = 0; j < 5; ++j) {
                        sum += filter.Kernel()[i * 7 + j] * in.at(y - 2 + i, x - 2 + j);
                    }
                }
                EXPECT_EQ(out.at(y, x), sum / weights) << y << "," << x;
                EXPECT_EQ(filter.EdgeMap().data[y * 16 + x], weights);
            }
        }
    }
}

// The region form equals the filter on the region extended by repeated border pixels; the
// mosaic form equals it on each site as a plane of its own, the even sites of an odd mosaic
// one row and column larger.
TEST(ZaleqFilter, RegionAndMosaicFormsFilterTheirPlanes)
{
    FilterImage in = FilterImage::Random(23, 21, 17, 3000);
    CBereich_Offset whole = Region(0, 0, 22, 20);

    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        CNoisefilterZALEQ filter;
        filter.SetParameter(16383, 0.02, 3, false, 0.05);
        filter.SetModeMask(mode);

        FilterImage mosaicOut(23, 21);
        filter.WorkBM(&whole, in.get(), mosaicOut.get());
        for (int py = 0; py < 2; ++py) {
            for (int px = 0; px < 2; ++px) {
                const int rows = (23 + 1 - py) / 2;
                const int cols = (21 + 1 - px) / 2;
                FilterImage site(rows, cols);
                for (int y = 0; y < rows; ++y) {
                    for (int x = 0; x < cols; ++x) {
                        site.at(y, x) = in.at(py + 2 * y, px + 2 * x);
                    }
                }
                FilterImage siteOut(rows, cols);
                CBereich_Offset siteRegion = Region(0, 0, rows - 1, cols - 1);
                filter.Work(&siteRegion, site.get(), siteOut.get());
                for (int y = 0; y < rows; ++y) {
                    for (int x = 0; x < cols; ++x) {
                        EXPECT_EQ(mosaicOut.at(py + 2 * y, px + 2 * x), siteOut.at(y, x)) << py << px << " " << y << "," << x;
                    }
                }
            }
        }

        CBereich_Offset part = Region(0, 3, 12, 20);
        FilterImage regionOut(13, 18);
        filter.Work(&part, in.get(), regionOut.get());
        const int margin = 4;
        FilterImage extended(13 + 2 * margin, 18 + 2 * margin);
        for (int y = 0; y < extended.matrix.rows; ++y) {
            for (int x = 0; x < extended.matrix.cols; ++x) {
                extended.at(y, x) = in.at(gravimund::edge::Nearest(y - margin, 23), gravimund::edge::Nearest(3 + x - margin, 21));
            }
        }
        FilterImage extendedOut(extended.matrix.rows, extended.matrix.cols);
        RunOnViews(filter, extended, extendedOut);
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 18; ++x) {
                EXPECT_EQ(regionOut.at(y, x), extendedOut.at(y + margin, x + margin)) << y << "," << x;
            }
        }
    }
}

// Samples far above the largest grey value index the table as that value: no read beyond it.
TEST(ZaleqFilter, SamplesAboveTheMaximumAreScaledAsTheMaximum)
{
    FilterImage in = FilterImage::Random(20, 20, 8, 65535);
    CBereich_Offset whole = Region(0, 0, 19, 19);
    for (bool sobel : {false, true}) {
        for (int mode : {0, 2, 1}) {
            CNoisefilterZALEQ filter;
            filter.SetParameter(16383, -1.0, 7, true, 0.2);
            filter.SetModeSobel(sobel);
            filter.SetModeMask(mode);
            FilterImage out(20, 20);
            filter.Work(&whole, in.get(), out.get());
            filter.WorkBM(&whole, in.get(), out.get());
        }
    }
    SUCCEED();
}

TEST(ZaleqFilter, AWindowFiltersOnlyItsInsideAndCopiesTheRest)
{
    FilterImage in = FilterImage::Random(30, 30, 12);
    FilterImage out(30, 30);
    CNoisefilterZALEQ filter;
    filter.SetParameter(16383, 1.0, 3, false, 0.05);
    CBereich window;
    window.Init(5, 4, 40, 20);  // columns 5-40 (cut to the plane), rows 4-20
    filter.SetFilterWindow(window);
    RunOnViews(filter, in, out);
    // Area rows 5-19, columns 6-28; filter area rows 8-16, columns 9-25.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = y >= 8 && y <= 16 && x >= 9 && x <= 25;
            EXPECT_EQ(out.at(y, x), inside ? BoxMean(in, y, x, 3) : in.at(y, x)) << y << "," << x;
        }
    }
}

TEST(ZaleqFilter, TheTwoPlaneConstructorTakesEqualPlanesOnly)
{
    FilterImage in = FilterImage::Random(12, 12, 2);
    FilterImage out(12, 12);
    FilterImage other(11, 12);
    CNoisefilterZALEQ both(in.get(), out.get());
    EXPECT_EQ(both.EdgeFactor(), 1.25);
    EXPECT_EQ(both.EdgeMap().rows, 12);
    CNoisefilterZALEQ refused(in.get(), other.get());
    EXPECT_EQ(refused.EdgeFactor(), 12.5);
    EXPECT_EQ(refused.EdgeMap().data, nullptr);
}

}  // namespace
