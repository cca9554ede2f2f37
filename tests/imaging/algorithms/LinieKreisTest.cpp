/*
 * Checks line drawing and the search for the smallest and largest sample on a circle, both on
 * small planes where the touched pixels can be written down by hand. Lines and circles may lie
 * partly or wholly outside the plane, with coordinates up to two thousand million; only the part
 * inside counts. Both functions return 0 even when no pixel is met.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FilterImage.h"
#include "imaging/algorithms/KreisProfilAbtastung.h"
#include "imaging/algorithms/LinieZeichnen.h"

namespace gravimund::test {
namespace {

// Lists points by row and then column, not in drawing order, so a line drawn from right to left is
// still expected from left to right.
std::vector<std::pair<int, int>> Marked(const FilterImage& img)
{
    std::vector<std::pair<int, int>> points;
    for (int row = 0; row < img.matrix.rows; ++row)
        for (int col = 0; col < img.matrix.cols; ++col)
            if (img.at(row, col) != 0)
                points.emplace_back(row, col);
    return points;
}

TEST(LinieZeichnen, StepsAlongTheLongerSideWithoutTheEndPoint)
{
    using Points = std::vector<std::pair<int, int>>;
    // In the first case rows are the longer side: the column grows by 0.5 per row and is
    // truncated, giving 1, 1, 2, 2, and (5, 3) is left out. Equal end points therefore draw
    // nothing. In the last case the column difference of 4000000000 exceeds a 32-bit int.
    struct Case {
        int row0, col0, row1, col1;
        Points expected;
    } cases[] = {
        {1, 1, 5, 3, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {2, 5, 2, 1, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {0, -2, 0, 2, {{0, 0}, {0, 1}}},
        {3, 3, 3, 3, {}},
        {1, -2000000000, 1, 2000000000, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}},
    };
    for (const auto& c : cases) {
        FilterImage img(6, 6);
        EXPECT_EQ(LinieZeichnen(img.get(), c.row0, c.col0, c.row1, c.col1, 1), 0);
        EXPECT_EQ(Marked(img), c.expected) << c.row0 << "," << c.col0 << " → " << c.row1 << "," << c.col1;
    }
}

TEST(LinieZeichnen, DrawingTwiceRestoresTheLow14Bits)
{
    // Drawn with 1 on a zero image, this line serves as a mask of the pixels touched below.
    FilterImage line(8, 8);
    LinieZeichnen(line.get(), 7, 0, 0, 6, 1);
    FilterImage img = FilterImage::Random(8, 8, 3, 65535);
    const std::vector<uint16_t> before = img.samples;
    LinieZeichnen(img.get(), 7, 0, 0, 6, 0x2AAA);
    EXPECT_NE(img.samples, before);
    LinieZeichnen(img.get(), 7, 0, 0, 6, 0x2AAA);
    // On the line the top two bits are lost: 0xC005 comes back as 0x0005. Off the line all 16 bits
    // must survive.
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(img.samples[i], line.samples[i] != 0 ? before[i] & 0x3FFF : before[i]) << i;
}

TEST(KreisProfilAbtastung, MinimumAndMaximumOnTheCircle)
{
    FilterImage img(5, 5);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            img.at(row, col) = static_cast<uint16_t>(row * 10 + col);
    // Each sample names its position, so 12 is row 1, column 2 and 33 is row 3, column 3. The
    // radius is the distance from the centre to the second point. Where no sample lies in the
    // plane both results are −1, which the function must write itself since they start at 0.
    struct Case {
        int centreRow, centreCol, row, col;
        int minimum, maximum;
    } cases[] = {
        {2, 2, 2, 3, 12, 33},   // seven samples around (2, 2)
        {2, 2, 2, 2, 22, 22},   // radius 0: the centre once
        {40, 40, 40, 41, -1, -1},
        {0, 0, 2000000000, 0, -1, -1},  // around the plane
        {0, 0, 0, 1, 0, 11},    // partly outside; rows round toward zero, so the centre is met
    };
    for (const auto& c : cases) {
        int minimum = 0, maximum = 0;
        EXPECT_EQ(KreisProfilAbtastung(img.get(), c.centreRow, c.centreCol, c.row, c.col, &minimum, &maximum), 0);
        EXPECT_EQ(minimum, c.minimum) << c.centreRow << "," << c.centreCol << " through " << c.row << "," << c.col;
        EXPECT_EQ(maximum, c.maximum) << c.centreRow << "," << c.centreCol << " through " << c.row << "," << c.col;
    }
}

}  // namespace
}  // namespace gravimund::test
