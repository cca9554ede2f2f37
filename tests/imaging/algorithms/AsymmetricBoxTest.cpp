/*
 * Compares the mean over an even-sided box with a slow reference that reads its window sample by
 * sample and with rows worked out by hand, and checks that unsuitable sizes raise an int code. The
 * helpers build source and expected images; each test hands a source and a separate destination to
 * a new filter object and then inspects the destination.
 */
#include "imaging/algorithms/AKastenFilter000.h"

#include <gtest/gtest.h>

#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// The edge sample repeated: −k reads k − 1, L − 1 + k reads L − k.
int MirrorRepeating(int i, int length) { return i < 0 ? -i - 1 : i >= length ? 2 * length - 1 - i : i; }

// The window runs from −(n − 1) to n in both directions, 2n samples a side, hence the division by
// 4n², which drops the fraction. One reflection per index is enough while n is no larger than the
// image side.
FilterImage Reference(const FilterImage& src, int n)
{
    const int rows = src.matrix.rows, cols = src.matrix.cols;
    FilterImage dst(rows, cols);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            int64_t sum = 0;
            for (int dy = -(n - 1); dy <= n; ++dy)
                for (int dx = -(n - 1); dx <= n; ++dx)
                    sum += src.at(MirrorRepeating(y + dy, rows), MirrorRepeating(x + dx, cols));
            dst.at(y, x) = static_cast<uint16_t>(sum / (4 * n * n));
        }
    return dst;
}

// Repeating one row downwards makes the vertical average neutral, so the expected values follow
// from the row alone.
FilterImage Rows(int rows, std::vector<uint16_t> row)
{
    FilterImage image(rows, static_cast<int>(row.size()));
    for (int y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < row.size(); ++x)
            image.at(y, static_cast<int>(x)) = row[x];
    return image;
}

TEST(AsymmetricBox, TheBoxReachesOneBackAndTwoAheadWithTheEdgeRepeated)
{
    // For n = 2, x = 0 reads columns −1 to 2, that is 8, 8, 0, 0, mean 4; x = 5 reads columns 4 to
    // 7, mirrored to 0, 16, 16, 0, mean 8.
    const struct {
        std::vector<uint16_t> row, expected;
    } cases[] = {
        {{8, 0, 0, 0, 0, 16}, {4, 2, 0, 4, 8, 8}},
        {{0, 0, 0, 0, 0, 40}, {0, 0, 0, 10, 20, 20}},
    };
    for (const auto& c : cases) {
        FilterImage src = Rows(6, c.row);
        FilterImage dst(6, 6);
        AKastenFilter000 box;
        ASSERT_EQ(box.KastenMittelung(2, src.get(), dst.get()), 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(dst.at(y, x), c.expected[static_cast<std::size_t>(x)]) << y << ", " << x;
    }
}

TEST(AsymmetricBox, EqualsTheMirroredBoxMeanOnRandomImages)
{
    // Several sizes are the smallest accepted for their n: 18 columns for n = 8 give 18 − 2 = 2 ·
    // 8.
    const struct {
        int n, rows, cols;
    } cases[] = {{1, 4, 5}, {1, 9, 7}, {2, 6, 6}, {2, 11, 13}, {3, 8, 9}, {5, 12, 30}, {8, 40, 18}};
    for (const auto& c : cases) {
        FilterImage src = FilterImage::Random(c.rows, c.cols, static_cast<unsigned>(c.n * 100 + c.cols), 65535);
        FilterImage dst(c.rows, c.cols);
        AKastenFilter000 box;
        box.KastenMittelung(c.n, src.get(), dst.get());
        EXPECT_EQ(dst.samples, Reference(src, c.n).samples) << "n " << c.n << ", " << c.rows << " x " << c.cols;
    }
    FilterImage src = FilterImage::Random(5, 5, 1);
    FilterImage dst(5, 5);
    AKastenFilter000 box;
    box.KastenMittelung(1, src.get(), dst.get());
    // At the last corner the window covers indices 4 and 5, and 5 mirrors back to 4, so four
    // copies of one sample are averaged.
    EXPECT_EQ(dst.at(4, 4), src.at(4, 4));
}

TEST(AsymmetricBox, UnsuitableInputRaisesItsCodeAndWritesNothing)
{
    const struct {
        int n, rows, cols, dstRows, dstCols, code;
    } cases[] = {
        {2, 5, 8, 5, 8, 7},  // rows − 2 < 2n
        {3, 9, 7, 9, 7, 7},  // columns − 2 < 2n
        {0, 8, 8, 8, 8, 7},
        {-1, 8, 8, 8, 8, 7},
        {2, 8, 8, 8, 9, 8},
        {2, 8, 8, 7, 8, 8},
    };
    for (const auto& c : cases) {
        FilterImage src = FilterImage::Random(c.rows, c.cols, 2);
        // The fill of 5 makes a write before the exception visible.
        FilterImage dst(c.dstRows, c.dstCols, 5);
        AKastenFilter000 box;
        try {
            box.KastenMittelung(c.n, src.get(), dst.get());
            ADD_FAILURE() << "no exception for n " << c.n;
        } catch (int code) {
            EXPECT_EQ(code, c.code) << "n " << c.n;
        }
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 5));
    }
}

}  // namespace
