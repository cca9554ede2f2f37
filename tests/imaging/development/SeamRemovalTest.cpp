// Seam removal on synthetic six-tile images: each tile is a flat Bayer mosaic (its own value per
// cell position) scaled by the tile's gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/development/TRGGBBitmapDestitchHV.h"

namespace {

constexpr uint16_t kCell[4] = {10000, 12000, 12400, 9000};

struct Image {
    int width;
    int height;
    std::vector<uint16_t> pixels;

    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Gains of the tile columns (split at c − 24 and 2c − 24, c = (W + 48) / 3) and of the lower row
// of tiles (from row H / 2 rounded down to even).
Image Tiled(int width, int height, std::vector<double> columnGains, double lowerGain)
{
    const int c = (width + 48) / 3;
    const int d = (height / 2) & ~1;
    Image image{width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int column = x < c - 24 ? 0 : x < 2 * c - 24 ? 1 : 2;
            const double gain = columnGains[column] * (y >= d ? lowerGain : 1.0);
            image.At(x, y) = static_cast<uint16_t>(kCell[(y % 2) * 2 + x % 2] * gain);
        }
    }
    return image;
}

unsigned Destitch(Image& image, int passes)
{
    TRGGBBitmapDestitchHV destitch(image.pixels.data(), image.width, image.height);
    destitch.m_nDurchgaenge = passes;
    return destitch.Destitch();
}

// The largest difference between two rows (or columns) over the cells of one tile stretch.
int LargestStep(const Image& image, bool rows, int first, int second, int from, int to)
{
    int largest = 0;
    for (int i = from; i < to; ++i) {
        const int a = rows ? image.At(i, first) : image.At(first, i);
        const int b = rows ? image.At(i, second) : image.At(second, i);
        largest = std::max(largest, std::abs(a - b));
    }
    return largest;
}

// Uniform gains give ratios of exactly 1.0; ratios outside 0.9..1.1 are not accepted; the default
// passes leave the vertical seams; tile sides below 80 pixels give no positions along a seam.
TEST(SeamRemoval, ImagesWithNothingToCorrectStayUnchanged)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<double> columnGains;
        double lowerGain;
        int passes;
    };
    const Case cases[] = {
        {"no seams", 480, 400, {1, 1, 1}, 1, 3},
        {"a 20 % step", 480, 400, {1, 1, 1}, 1.2, 3},
        {"a vertical step, horizontal pass only", 480, 400, {1, 1.05, 1}, 1, 2},
        {"tiles too small", 150, 150, {1, 1.05, 1}, 1.05, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Image image = Tiled(test.width, test.height, test.columnGains, test.lowerGain);
        const auto original = image.pixels;
        EXPECT_EQ(Destitch(image, test.passes), *std::max_element(original.begin(), original.end()));
        EXPECT_EQ(image.pixels, original);
    }
}

TEST(SeamRemoval, AFivePercentStepAtTheHorizontalSeamIsEvenedOut)
{
    // Tiles of 192, 216 and 192 columns: four positions along each.
    Image image = Tiled(600, 400, {1, 1, 1}, 1.05);
    EXPECT_GT(LargestStep(image, true, 198, 200, 0, 600), 400);
    Destitch(image, 2);
    // Rows of the same colours on both sides of the seam (at 200) now match within rounding.
    EXPECT_LE(LargestStep(image, true, 198, 200, 0, 600), 2);
    EXPECT_LE(LargestStep(image, true, 199, 201, 0, 600), 2);
    EXPECT_EQ(image.At(240, 10), kCell[0]);
}

TEST(SeamRemoval, TheVerticalPassEvensOutTheTileColumns)
{
    Image vertical = Tiled(480, 400, {1, 1.05, 1}, 1);
    // Tile columns of 152, 176 and 152 pixels: the seams lie before columns 152 and 328.
    Destitch(vertical, 1);
    EXPECT_LE(LargestStep(vertical, false, 150, 152, 4, 396), 2);
    EXPECT_LE(LargestStep(vertical, false, 326, 328, 4, 396), 2);
}

// A bright stripe on the tile side near the seam would be corrected past 65535: the image is
// scaled down from the original and corrected again.
TEST(SeamRemoval, ACorrectionBeyondFullScaleRescalesTheImage)
{
    Image image = Tiled(480, 400, {5.0, 5.2, 5.0}, 1);
    for (int y = 0; y < 400; ++y)
        image.At(130, y) = 64000;
    const uint16_t farAway = image.At(400, 10);
    const unsigned maximum = Destitch(image, 1);
    EXPECT_LT(maximum, 65536u);
    EXPECT_LT(image.At(400, 10), farAway);
    EXPECT_GT(image.At(400, 10), farAway * 0.9);
    EXPECT_LE(*std::max_element(image.pixels.begin(), image.pixels.end()), maximum);
}

// Small images and odd tile edges (cells as they fall) write nothing outside the image (the
// sanitizer checks the block's ends).
TEST(SeamRemoval, SmallAndOddImagesStayInside)
{
    struct Size {
        int width, height;
    };
    for (Size size : {Size{150, 150}, Size{483, 401}, Size{2, 2}, Size{1, 7}, Size{60, 600}}) {
        SCOPED_TRACE(size.width);
        Image image = Tiled(size.width, size.height, {1, 1.04, 0.97}, 1.04);
        Destitch(image, 3);
    }
}

// The full sensor: tiles of 1592, 1616 and 1592 columns and 1800 rows; a 5 % brighter lower
// half is corrected from the seam down and the correction fades out 819 cells below it.
TEST(SeamRemoval, TheFullSensorFadesTheCorrectionOut)
{
    Image image = Tiled(4800, 3600, {1, 1, 1}, 1.05);
    Destitch(image, 2);
    EXPECT_LE(LargestStep(image, true, 1798, 1800, 2, 4798), 2);
    EXPECT_LE(LargestStep(image, true, 1799, 1801, 2, 4798), 2);
    const uint16_t lower = static_cast<uint16_t>(kCell[0] * 1.05);
    EXPECT_LT(image.At(1000, 3436), lower);
    EXPECT_EQ(image.At(1000, 3438), lower);
    EXPECT_EQ(image.At(1000, 1790), kCell[0]);
}

}  // namespace
