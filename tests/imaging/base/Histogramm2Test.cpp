// Plane histograms: the bin rule at the range's edges, the array checks, the Bayer start, the
// evaluation and the narrowest band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/Histogramm2.h"

TEST(Histogramm2, BinsAtTheEdgesOfTheRange)
{
    TestPlane plane(1, 4);
    plane.samples = {99, 100, 199, 200};
    // 100 to 199 in steps of 10 makes ten bins, and one more on each side collects what lies
    // outside, so 12 entries are needed and the result is the last index, 11. 99 goes to bin 0,
    // 100 to bin 1, 199 to (199 - 100) / 10 + 1 = 10 and 200 to bin 11. Entry i of `values` is the
    // bin's lower edge, 100 + (i - 1) · 10.
    std::vector<int> values(12, -1), histogram(12, -1);
    EXPECT_EQ(Bild2ByteHistogramm2(&plane.matrix, 0, 1, 0, 4, 12, values.data(), histogram.data(), 100, 199, 10), 11);
    EXPECT_EQ(histogram, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(values[0], 90);
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(values[11], 200);

    // One entry too few is refused with 0 before either array is touched.
    std::vector<int> shortValues(11, -1), shortHistogram(11, -1);
    EXPECT_EQ(Bild2ByteHistogramm2(&plane.matrix, 0, 1, 0, 4, 11, shortValues.data(), shortHistogram.data(), 100,
                                   199, 10),
              0);
    EXPECT_EQ(shortHistogram, std::vector<int>(11, -1));
    EXPECT_EQ(shortValues, std::vector<int>(11, -1));
    // An end row past the plane and a bin width of 0 are refused in the same way.
    EXPECT_EQ(Bild2ByteHistogramm2(&plane.matrix, 0, 2, 0, 4, 12, values.data(), histogram.data(), 100, 199, 10), 0);
    EXPECT_EQ(Bild2ByteHistogramm2(&plane.matrix, 0, 1, 0, 4, 12, values.data(), histogram.data(), 100, 199, 0), 0);
    // An empty region counts nothing.
    EXPECT_EQ(Bild2ByteHistogramm2(&plane.matrix, 1, 1, 0, 4, 12, values.data(), histogram.data(), 100, 199, 10), 11);
    // The counts of the first call are gone, so the function clears the histogram itself.
    EXPECT_EQ(histogram, std::vector<int>(12, 0));

    // Width 1 counts without a division; the clamp to the outer bins must match the rule above.
    struct UnitCase {
        int lowest, highest;
        std::vector<int> expected;
    };
    TestPlane spread(1, 6);
    spread.samples = {0, 99, 100, 103, 104, 65535};
    // In the second case the range starts below zero: sample 0 falls into bin 0 + 5 + 1 = 6, and
    // the other five samples lie above 2 and go to the last bin, 9.
    for (const UnitCase& c : {UnitCase{100, 103, {2, 1, 0, 0, 1, 2}}, UnitCase{-5, 2, {0, 0, 0, 0, 0, 0, 1, 0, 0, 5}}}) {
        std::vector<int> unitValues(c.expected.size()), counts(c.expected.size(), -1);
        EXPECT_EQ(Bild2ByteHistogramm2(&spread.matrix, 0, 1, 0, 6, static_cast<int>(counts.size()), unitValues.data(),
                                       counts.data(), c.lowest, c.highest, 1),
                  c.highest - c.lowest + 2);
        EXPECT_EQ(counts, c.expected) << c.lowest << " ... " << c.highest;
    }

    TestPlane big(1, 1, 20000);
    std::vector<int> v(16386), h(16386);
    EXPECT_EQ(Bild2ByteHistogramm2(&big.matrix, 0, 1, 0, 1, 16386, v.data(), h.data(), 0, 16383, 1), 16385);
    EXPECT_EQ(h[16385], 1);
}

TEST(Histogramm2, BayerStartFollowsTheOffset)
{
    TestPlane mosaic(6, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(10 * r + c);
    // The range 0 to 57 with width 1 needs 58 + 2 = 60 entries. A sample v is counted in bin 1 +
    // v, and as every mosaic sample is different, a bin identifies one position: 1 + 13 is row 1,
    // column 3.
    std::vector<int> values(60), red(60), green(60), blue(60);
    const auto run = [&](int firstRow, int firstColumn, int offset) {
        return Bild2ByteBayerHistogramm2(&mosaic.matrix, firstRow, 5, firstColumn, 5, 60, values.data(), red.data(),
                                         green.data(), blue.data(), 0, 57, 1, offset);
    };
    EXPECT_EQ(run(0, 0, 3), 59);
    // Red from (1, 1): rows 1, 3 and columns 1, 3 (the end row and column 5 excluded).
    EXPECT_EQ(red[1 + 11], 1);
    EXPECT_EQ(red[1 + 13], 1);
    EXPECT_EQ(red[1 + 31], 1);
    EXPECT_EQ(red[1 + 33], 1);
    EXPECT_EQ(red[1 + 0], 0);
    // Blue lies one row and one column on from red, and green takes the two remaining sites of
    // each 2 × 2 cell.
    EXPECT_EQ(blue[1 + 22], 1);
    EXPECT_EQ(green[1 + 12], 1);
    EXPECT_EQ(green[1 + 21], 1);
    EXPECT_EQ(run(0, 1, 0), 59);
    EXPECT_EQ(red[1 + 0], 1);  // the red column starts at 0
    // An end row equal to the plane's height is refused here, although the single-plane function
    // accepts one. A start row after the end row is refused too.
    EXPECT_EQ(Bild2ByteBayerHistogramm2(&mosaic.matrix, 0, 6, 0, 5, 60, values.data(), red.data(), green.data(),
                                        blue.data(), 0, 57, 1, 0),
              0);
    EXPECT_EQ(Bild2ByteBayerHistogramm2(&mosaic.matrix, 3, 2, 0, 5, 60, values.data(), red.data(), green.data(),
                                        blue.data(), 0, 57, 1, 0),
              0);
}

TEST(Histogramm2, EvaluationAndSums)
{
    const std::vector<int> values{0, 10, 20, 30};
    // The count passed is 3, so the last entry with its 99 must be ignored. The mean is (2 · 10 +
    // 2 · 20) / 4 = 15, and the deviation divides by the full count: sqrt(4 · 25 / 4) = 5.
    std::vector<int> histogram{0, 2, 2, 99};
    double mean = -1, deviation = -1;
    EXPECT_EQ(HistogrammAuswertung2(3, values.data(), histogram.data(), mean, deviation), 1);
    EXPECT_EQ(mean, 15.0);
    EXPECT_EQ(deviation, 5.0);
    // Without any counts both results are set to 0 instead of dividing by zero.
    const std::vector<int> empty(4, 0);
    EXPECT_EQ(HistogrammAuswertung2(4, values.data(), empty.data(), mean, deviation), 1);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(deviation, 0.0);

    const std::vector<int> a{1, 2, 3}, b{10, 20, 30}, c{100, 200, 300}, d{1000, 2000, 3000};
    std::vector<int> sum(3);
    EXPECT_EQ(HistogrammAdd2(3, a.data(), b.data(), c.data(), sum.data()), 1);
    EXPECT_EQ(sum, (std::vector<int>{111, 222, 333}));
    EXPECT_EQ(HistogrammAdd2(3, a.data(), b.data(), c.data(), d.data(), sum.data()), 1);
    EXPECT_EQ(sum, (std::vector<int>{1111, 2222, 3333}));
}

TEST(Histogramm2, NarrowestBandHoldingAShare)
{
    std::vector<int> histogram(101, 0);
    for (int i = 40; i <= 60; ++i)
        histogram[i] = 10 + (i == 50 ? 200 : 0);
    histogram[0] = 500;  // below the range: left out
    histogram[100] = 700;
    const std::vector<int> before = histogram;
    int lower = -1, upper = -1;
    // The argument 100 is the last index, not the length. Bins 40 to 60 hold 410, so half is 205.
    // All bins but 50 hold only 200 together, so any valid band must contain bin 50.
    EXPECT_EQ(HistogrammBereich2(100, histogram.data(), 0.5, lower, upper), 1);
    EXPECT_GE(lower, 40);
    EXPECT_LE(upper, 60);
    EXPECT_LE(lower, 50);
    EXPECT_GE(upper, 50);
    EXPECT_EQ(histogram, before);
    int sum = 0;
    for (int i = lower; i <= upper; ++i)
        sum += histogram[i];
    EXPECT_GE(sum, (21 * 10 + 200) / 2);
    // A share above 1 cannot be reached, and the band becomes the whole occupied range, without
    // the empty bins around it.
    EXPECT_EQ(HistogrammBereich2(100, histogram.data(), 7.0, lower, upper), 1);
    EXPECT_EQ(lower, 40);
    EXPECT_EQ(upper, 60);
}
