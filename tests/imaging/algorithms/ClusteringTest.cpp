/*
 * Checks the labelling of connected regions of samples above a threshold. Small pictures drawn as
 * text give cases that can be read off directly, and random images are compared with an
 * independent flood fill. Both expect 8-connectivity and numbers without gaps, in the scan order
 * of each region's first pixel. A last test covers the label capacity and a label image of the
 * wrong size.
 */
#include "imaging/algorithms/PixelClusterung000.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// Turns '#' into 200, '=' into 100 and all else into 0. The '=' sits exactly on the default
// threshold of Labels. The width comes from the first row, so there must be at least one row and
// none may be longer than the first.
FilterImage Picture(const std::vector<std::string>& rows)
{
    FilterImage image(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            image.at(static_cast<int>(y), static_cast<int>(x)) = rows[y][x] == '#' ? 200 : rows[y][x] == '=' ? 100 : 0;
    return image;
}

// Draws the label image as text, background as '.'. A label becomes a single digit, so a picture
// may hold at most nine regions.
std::vector<std::string> Labels(const std::vector<std::string>& rows, int threshold = 100)
{
    FilterImage src = Picture(rows);
    // Starts at 9, so a background sample that the run failed to set to 0 shows up as '9' in the
    // text.
    FilterImage labels(src.matrix.rows, src.matrix.cols, 9);
    PixelClusterung000 clustering;
    EXPECT_EQ(clustering.Clusterung(threshold, src.get(), labels.get()), 0);
    std::vector<std::string> out(rows.size(), std::string(rows[0].size(), '.'));
    for (int y = 0; y < src.matrix.rows; ++y)
        for (int x = 0; x < src.matrix.cols; ++x)
            if (labels.at(y, x) != 0)
                out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = static_cast<char>('0' + labels.at(y, x));
    return out;
}

TEST(Clustering, RegionsOfSmallPictures)
{
    // U, W and joined arms look like separate regions until a lower row connects them, so their
    // numbers have to be merged afterwards and still end as 1. In the row end case the two samples
    // are neighbours in memory, at indices 3 and 4, but not in the picture.
    const struct {
        const char* what;
        std::vector<std::string> picture, labels;
    } cases[] = {
        {"empty", {"....", "...."}, {"....", "...."}},
        {"diagonal pair", {"....", ".#..", "..#."}, {"....", ".1..", "..1."}},
        {"anti-diagonal pair", {"..#.", ".#..", "...."}, {"..1.", ".1..", "...."}},
        {"U shape", {"#..#", "#..#", "####"}, {"1..1", "1..1", "1111"}},
        {"W shape", {"#.#.#", "#.#.#", "#####"}, {"1.1.1", "1.1.1", "11111"}},
        {"row end and next row start", {"...#", "#..."}, {"...1", "2..."}},
        {"threshold sample is background", {"#=#", "==="}, {"1.2", "..."}},
        {"numbered by first pixel", {"..#.#", "#....", "#..##"}, {"..1.2", "3....", "3..44"}},
        {"arms joined only in the last row", {"#...#", "#...#", "#.#.#", "#####"},
         {"1...1", "1...1", "1.1.1", "11111"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Labels(c.picture), c.labels) << c.what;
}

// Brute force: flood fill with 8-connectivity, regions numbered in scan order of their first pixel.
std::vector<int> FloodLabels(const FilterImage& src, int threshold)
{
    const int rows = src.matrix.rows, cols = src.matrix.cols;
    std::vector<int> labels(static_cast<std::size_t>(rows) * cols, 0);
    int next = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The comparison is strict: with a threshold of 100 a sample of 100 is background.
            if (src.at(y, x) <= threshold || labels[static_cast<std::size_t>(y) * cols + x] != 0)
                continue;
            ++next;
            stack = {{y, x}};
            labels[static_cast<std::size_t>(y) * cols + x] = next;
            while (!stack.empty()) {
                const auto [py, px] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int ny = py + dy, nx = px + dx;
                        if (ny < 0 || nx < 0 || ny >= rows || nx >= cols || src.at(ny, nx) <= threshold)
                            continue;
                        int& label = labels[static_cast<std::size_t>(ny) * cols + nx];
                        // A pixel is labelled when it is pushed, not when it is popped, so it
                        // enters the stack once. This also skips the offset (0, 0), whose pixel
                        // already has its label.
                        if (label == 0) {
                            label = next;
                            stack.emplace_back(ny, nx);
                        }
                    }
            }
        }
    return labels;
}

TEST(Clustering, RandomImagesGiveTheFloodFillRegions)
{
    for (const int density : {20, 45, 60}) {
        FilterImage src = FilterImage::Random(61, 73, static_cast<unsigned>(density), 99);
        // 5000 exceeds the 61 · 73 = 4453 pixels, and so any possible number of regions.
        PixelClusterung000 clustering(5000);
        FilterImage labels(61, 73);
        // For samples spread over 0 to 99 this threshold leaves about density percent as
        // foreground: 20 gives 79, so 80 to 99 count.
        ASSERT_EQ(clustering.Clusterung(99 - density, src.get(), labels.get()), 0);
        const std::vector<int> expected = FloodLabels(src, 99 - density);
        ASSERT_EQ(std::vector<int>(labels.samples.begin(), labels.samples.end()), expected) << density;
    }
}

TEST(Clustering, CapacityLimitAndLabelImageSize)
{
    // Capacity 4: two labels are counted; the third and fourth regions share the uncounted label.
    FilterImage src = Picture({"#.#.#.#"});
    FilterImage labels(1, 7);
    PixelClusterung000 clustering(1000);
    clustering.SetKapazitaet(4);
    // A capacity of 1 is not accepted and leaves the 4 in place.
    clustering.SetKapazitaet(1);
    EXPECT_EQ(clustering.capacity, 4);
    ASSERT_EQ(clustering.Clusterung(100, src.get(), labels.get()), 0);
    // Regions beyond the capacity come out as 0, like background, and the call still returns 0.
    EXPECT_EQ(labels.samples, (std::vector<uint16_t>{1, 0, 2, 0, 0, 0, 0}));
    // Two rows against one in the source: the call returns 1 and all 14 samples keep their 3.
    FilterImage wrong(2, 7, 3);
    EXPECT_EQ(clustering.Clusterung(100, src.get(), wrong.get()), 1);
    EXPECT_EQ(wrong.samples, std::vector<uint16_t>(14, 3));
}

}  // namespace
