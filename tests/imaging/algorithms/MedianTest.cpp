/*
 * Checks a median filter over square windows of side 2n + 1 against a direct calculation, and the
 * rank bookkeeping it uses when one window value is replaced. Success returns 1, while unsuitable
 * sizes are reported by throwing an int. Pixels closer than n to the edge are copied from the
 * source.
 */
#include "imaging/algorithms/MedianFilter000.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// The slow reference: each window is gathered afresh. Starting from a copy of the source leaves
// the border right without further work. The window has an odd count, so index size / 2 is the
// true middle: 4 of 9 for n = 1.
FilterImage SortedMedian(const FilterImage& src, int n)
{
    const int rows = src.matrix.rows, cols = src.matrix.cols;
    FilterImage dst = src;
    std::vector<uint16_t> window;
    for (int y = n; y < rows - n; ++y)
        for (int x = n; x < cols - n; ++x) {
            window.clear();
            for (int dy = -n; dy <= n; ++dy)
                for (int dx = -n; dx <= n; ++dx)
                    window.push_back(src.at(y + dy, x + dx));
            std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2), window.end());
            dst.at(y, x) = window[window.size() / 2];
        }
    return dst;
}

TEST(Median, EqualsTheSortedMedianAndCopiesTheBorder)
{
    // Maximum values of 3 and 7 fill the windows with equal samples, which puts the handling of
    // ties to the test.
    const struct {
        int n, rows, cols, maxValue;
    } cases[] = {{1, 5, 5, 16383}, {1, 17, 23, 3}, {2, 9, 12, 65535}, {3, 20, 15, 7}, {5, 30, 40, 16383}};
    for (const auto& c : cases) {
        FilterImage src = FilterImage::Random(c.rows, c.cols, static_cast<unsigned>(c.rows * c.cols), c.maxValue);
        FilterImage dst(c.rows, c.cols, 1);
        MedianFilter000 median;
        ASSERT_EQ(median.MedianBerechnung(c.n, src.get(), dst.get()), 1);
        EXPECT_EQ(dst.samples, SortedMedian(src, c.n).samples) << "n " << c.n << ", values up to " << c.maxValue;
    }
}

TEST(Median, AnIsolatedPeakVanishesAndAStepStays)
{
    FilterImage peak(7, 7, 100);
    peak.at(3, 3) = 5000;
    FilterImage step(7, 8);
    for (int y = 0; y < 7; ++y)
        for (int x = 4; x < 8; ++x)
            step.at(y, x) = 900;
    // Around the peak eight of nine samples are 100. Beside the step six of nine lie on the
    // pixel's own side, so both columns keep their value.
    for (FilterImage* src : {&peak, &step}) {
        FilterImage dst(src->matrix.rows, src->matrix.cols);
        MedianFilter000 median;
        median.MedianBerechnung(1, src->get(), dst.get());
        FilterImage expected = *src;
        if (src == &peak)
            expected.at(3, 3) = 100;
        EXPECT_EQ(dst.samples, expected.samples);
    }
}

TEST(Median, ReplacementKeepsEqualValuesInTheirOrder)
{
    MedianFilter000 median;
    // The state is set by hand for a window of five. slotOfRank and rankOfSlot are inverse to each
    // other, and the values must rise along the ranks before a replacement. The second call builds
    // on the result of the first.
    median.count = 5;
    median.values = {4, 4, 4, 7, 9};
    median.slotOfRank = {0, 1, 2, 3, 4};
    median.rankOfSlot = {0, 1, 2, 3, 4};
    // Slot 3 drops to 4: it stops behind the equal values instead of passing them.
    median.ReplaceWertinFiFo(3, 4);
    EXPECT_EQ(median.slotOfRank, (std::vector<int>{0, 1, 2, 3, 4}));
    // Slot 0 rises to 8: past the 4s and the 4 now in slot 3, before the 9.
    median.ReplaceWertinFiFo(0, 8);
    EXPECT_EQ(median.slotOfRank, (std::vector<int>{1, 2, 3, 0, 4}));
    EXPECT_EQ(median.rankOfSlot, (std::vector<int>{3, 0, 1, 2, 4}));
}

TEST(Median, UnsuitableInputRaisesItsCodeAndWritesNothing)
{
    // Code 7 stands for an n of 0 or an image too small for n, code 8 for a target whose size
    // differs from the source.
    const struct {
        int n, rows, cols, dstCols, code;
    } cases[] = {{2, 6, 6, 6, 7}, {1, 4, 9, 9, 7}, {1, 9, 4, 4, 7}, {0, 9, 9, 9, 7}, {1, 9, 9, 8, 8}};
    for (const auto& c : cases) {
        FilterImage src = FilterImage::Random(c.rows, c.cols, 4);
        FilterImage dst(c.rows, c.dstCols, 5);
        MedianFilter000 median;
        try {
            median.MedianBerechnung(c.n, src.get(), dst.get());
            // Reached only if nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no exception for n " << c.n;
        } catch (int code) {
            EXPECT_EQ(code, c.code) << "n " << c.n;
        }
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 5));
    }
}

}  // namespace
