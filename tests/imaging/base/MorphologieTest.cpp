// Erosion and dilation by box counting against a direct count of each window, in both kernel
// forms, and the worked cases of the two-level images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/Morphologie.h"

using gravimund::simd::Form;

namespace {

// The row pass's 16-bit sums (the first and last n samples copied), then the column count.
std::vector<uint16_t> Reference(const TestPlane& src, int n, int threshold, bool dilation, int value)
{
    const int rows = src.matrix.rows, cols = src.matrix.cols;
    std::vector<int> rowSums(src.samples.begin(), src.samples.end());
    for (int r = 0; r < rows; ++r)
        for (int c = n; c < cols - n; ++c) {
            int sum = 0;
            for (int k = -n; k <= n; ++k)
                sum += src.samples[static_cast<size_t>(r) * cols + c + k];
            rowSums[static_cast<size_t>(r) * cols + c] = sum & 0xFFFF;
        }
    std::vector<uint16_t> out(src.samples.size(), 0);
    for (int r = n; r < rows - n; ++r)
        for (int c = 0; c < cols; ++c) {
            int sum = 0;
            for (int k = -n; k <= n; ++k)
                sum += rowSums[static_cast<size_t>(r + k) * cols + c];
            out[static_cast<size_t>(r) * cols + c] =
                static_cast<uint16_t>((dilation ? sum >= threshold : sum > threshold) ? value : 0);
        }
    return out;
}

}  // namespace

TEST(Morphologie, BoxCountEqualsTheDirectCount)
{
    std::mt19937 random(11);
    for (const auto& [rows, cols] : {std::pair{5, 5}, std::pair{9, 14}, std::pair{23, 41}, std::pair{16, 70},
                                     std::pair{7, 2100}}) {
        // 0/1 samples, samples of the whole range, and bands of both, so that the count changes
        // between its 16- and 32-bit widths from row to row.
        for (const int kind : {0, 1, 2}) {
            TestPlane src(rows, cols);
            for (int r = 0; r < rows; ++r) {
                const bool binary = kind == 0 || (kind == 2 && r / 3 % 2 == 0);
                for (int c = 0; c < cols; ++c)
                    src.at(r, c) = static_cast<uint16_t>(binary ? random() % 2 : random());
            }
            for (int n = 1; 2 * n + 1 <= std::min(rows, cols); ++n) {
                const int window = (2 * n + 1) * (2 * n + 1);
                for (const int threshold : {1, window / 2, window - 1, 0, -1, 65535, INT32_MAX, INT32_MIN}) {
                    for (const bool dilation : {false, true}) {
                        const auto expected = Reference(src, n, threshold, dilation, 3);
                        // The vector form also with streamed output rows.
                        for (const auto& [form, streaming] :
                             {std::pair{Form::Plain, false}, std::pair{Form::Avx2, false}, std::pair{Form::Avx2, true}}) {
                            SCOPED_TRACE(testing::Message() << rows << " x " << cols << ", n " << n << ", t "
                                                            << threshold << (dilation ? " dilation" : " erosion")
                                                            << (streaming ? ", streamed" : ""));
                            TestPlane dst(rows, cols, 9);
                            ASSERT_EQ(gravimund::mean::BoxCount(form, n, threshold, dilation, 3, &src.matrix,
                                                                &dst.matrix, streaming),
                                      0);
                            ASSERT_EQ(dst.samples, expected);
                            TestPlane same(rows, cols);
                            same.samples = src.samples;
                            ASSERT_EQ(gravimund::mean::BoxCount(form, n, threshold, dilation, 3, &same.matrix,
                                                                &same.matrix, streaming),
                                      0);
                            ASSERT_EQ(same.samples, expected);
                        }
                    }
                }
            }
        }
    }
}

TEST(Morphologie, TwoLevelCases)
{
    TestPlane ones(5, 5, 1);
    EXPECT_EQ(SchnelleErosion(1, 8, 1, &ones.matrix, &ones.matrix), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(ones.at(r, c), (r >= 1 && r <= 3 && c >= 1 && c <= 3) ? 1 : 0) << r << ", " << c;

    TestPlane dot(7, 8), grown(7, 8);
    dot.at(3, 4) = 1;
    EXPECT_EQ(SchnelleDilatation(1, 1, 1, &dot.matrix, &grown.matrix), 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(grown.at(r, c), (r >= 2 && r <= 4 && c >= 3 && c <= 5) ? 1 : 0) << r << ", " << c;
}

TEST(Morphologie, ChecksRefuseBeforeWriting)
{
    TestPlane src(6, 9, 1), dst(6, 9, 7), other(6, 8);
    EXPECT_EQ(SchnelleErosion(1, 8, 1, &src.matrix, &other.matrix), -1);
    EXPECT_EQ(SchnelleErosion(0, 8, 1, &src.matrix, &dst.matrix), -2);
    TestPlane narrow(9, 6, 1), narrowOut(9, 6, 7);
    EXPECT_EQ(SchnelleDilatation(3, 1, 1, &narrow.matrix, &narrowOut.matrix), -3);
    EXPECT_EQ(SchnelleDilatation(3, 1, 1, &src.matrix, &dst.matrix), -4);
    EXPECT_TRUE(std::all_of(dst.samples.begin(), dst.samples.end(), [](uint16_t v) { return v == 7; }));
    EXPECT_TRUE(std::all_of(narrowOut.samples.begin(), narrowOut.samples.end(), [](uint16_t v) { return v == 7; }));
    EXPECT_EQ(SchnelleErosion(1, 0, 1, &src.matrix, &src.matrix, &other.matrix, &dst.matrix, &src.matrix,
                              &other.matrix),
              0);
    EXPECT_EQ(dst.at(2, 2), 1);
}
