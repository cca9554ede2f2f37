/*
 * Checks how an image of 1000 rows is cut into four tiles, how 48-row border tiles are copied out
 * around the seams, and how their middle rows return to the image. The fixture owns the samples,
 * the image record and the view. A tiling test calls attach, setNumberOfTiles, getTiles and
 * getBorderTiles in that order, since each step builds on what the view holds from the one before.
 * Status 0 means done and 2 means refused, while the captured debug text shows whether a call
 * complained.
 */
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/TiledImage.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace vyk::lumbrix {
namespace {

class TiledImageTest : public ::testing::Test {
protected:
    // The record keeps the raw address of these samples, so the vector must not be resized
    // afterwards. With one channel of 8 bits a row takes 4 bytes, and row y starts at byte 4 * y.
    TiledImageTest() : samples(std::size_t{kWidth} * kHeight, 0)
    {
        // The last argument replaces a value already in the environment. The destructor unsets the
        // variable so that it does not carry over into later tests of the process.
        setenv("VYK_DEBUG_OUTPUT", "1", 1);
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = kWidth;
        record.Height = kHeight;
        record.BitsPerSample = 8;
    }
    ~TiledImageTest() override { unsetenv("VYK_DEBUG_OUTPUT"); }

    static constexpr std::uint32_t kWidth = 4, kHeight = 1000;
    // Four tile heights that add up to the 1000 rows, followed by the height of a border tile: 48
    // is three times the 16 border lines passed to setNumberOfTiles.
    const std::int32_t split[5] = {250, 250, 250, 250, 48};
    std::vector<std::uint8_t> samples;
    alignas(8) LUMX_IMAGE record{};
    // Declared after samples and record, so it is destroyed before the memory it was attached to.
    TiledImage view;
    platform::DebugOutputCapture capture;
};

TEST_F(TiledImageTest, TilesPointAtTheirRowsAndBorderTilesCopyAroundTheSeams)
{
    // Each row holds its own number modulo 256, so a tile's first sample tells which image row it
    // came from: row 476 reads 220.
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        std::fill_n(samples.begin() + y * kWidth, kWidth, static_cast<std::uint8_t>(y));
    }
    view.attach(&record);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    EXPECT_EQ(view.getTiles(split, 4), nullptr) << "the list must have T + 1 entries";
    LUMX_IMAGE* tiles = view.getTiles(split, 5);
    ASSERT_NE(tiles, nullptr);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(static_cast<void*>(tiles[k].Plane), samples.data() + 250 * k * kWidth);
        EXPECT_EQ(tiles[k].Height, 250u);
    }
    EXPECT_EQ(view.getTiles(split, 5), tiles) << "kept while nothing changes";
    LUMX_IMAGE* borders = view.getBorderTiles(true);
    ASSERT_NE(borders, nullptr);
    // Four tiles have three seams. Seam m lies at row 250 * (m + 1) and its tile covers 24 rows on
    // either side, so for m = 0 it runs from row 226 to row 273.
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(borders[m].Height, 48u);
        const auto* rows = static_cast<const std::uint8_t*>(borders[m].Plane);
        EXPECT_EQ(rows[0], static_cast<std::uint8_t>(250 * (m + 1) - 24));
        EXPECT_EQ(rows[47 * kWidth], static_cast<std::uint8_t>(250 * (m + 1) + 23));
    }
    // A later run over the same planes (a step in place) sees their new samples.
    std::fill(samples.begin(), samples.end(), std::uint8_t{7});
    // The array stays the same, but the argument true copies the samples again. Without that copy,
    // the first row of border tile 1 would still read 220.
    ASSERT_EQ(view.getBorderTiles(true), borders);
    EXPECT_EQ(static_cast<const std::uint8_t*>(borders[1].Plane)[0], 7);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(TiledImageTest, MergeWritesTheMiddleThirdOfEachBorderTile)
{
    view.attach(&record);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    ASSERT_NE(view.getTiles(split, 5), nullptr);
    // With false the test writes the border rows itself. The image is still zero, so nonzero
    // samples found in it later must come from the merge.
    LUMX_IMAGE* borders = view.getBorderTiles(false);
    ASSERT_NE(borders, nullptr);
    for (int m = 0; m < 3; ++m) {
        auto* rows = static_cast<std::uint8_t*>(borders[m].Plane);
        for (std::uint32_t j = 0; j < 48; ++j) {
            std::fill_n(rows + j * kWidth, kWidth, static_cast<std::uint8_t>(100 + j));
        }
    }
    ASSERT_EQ(view.mergeTilesToImage(16), 0);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        std::uint8_t expected = 0;
        for (std::uint32_t seam : {250u, 500u, 750u}) {
            // Merging 16 lines writes 8 rows on each side of the seam, taken from tile rows 16 to
            // 31. Row 250 is 8 rows past 242 and therefore expects 100 + 16 + 8 = 124.
            if (y >= seam - 8 && y < seam + 8) {
                expected = static_cast<std::uint8_t>(100 + 16 + (y - (seam - 8)));
            }
        }
        ASSERT_EQ(samples[y * kWidth], expected) << "row " << y;
    }
    EXPECT_EQ(capture.text(), "");
}

// The border tiles' jobs fill and merge their own seams: one at a time gives the bytes of the
// forms over every seam.
TEST_F(TiledImageTest, SeamsAreFilledAndMergedOneAtATime)
{
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        // The factor 7 keeps the 48 rows around a seam distinct modulo 256 and makes the seams
        // differ: the first rows of the three border tiles read 46, 4 and 218.
        std::fill_n(samples.begin() + y * kWidth, kWidth, static_cast<std::uint8_t>(y * 7));
    }
    view.attach(&record);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    ASSERT_NE(view.getTiles(split, 5), nullptr);
    LUMX_IMAGE* borders = view.getBorderTiles(false);
    ASSERT_NE(borders, nullptr);
    EXPECT_EQ(view.fillBorderTile(3), 2) << "three seams";
    // Filled out of order on purpose, because a seam must not depend on its neighbours having been
    // handled first.
    for (std::uint32_t m : {2u, 0u, 1u}) {
        ASSERT_EQ(view.fillBorderTile(m), 0);
    }
    // Copies are needed because the next getBorderTiles(true) writes into these same planes.
    std::vector<std::vector<std::uint8_t>> filled;
    for (int m = 0; m < 3; ++m) {
        const auto* rows = static_cast<const std::uint8_t*>(borders[m].Plane);
        filled.emplace_back(rows, rows + 48 * kWidth);
    }
    ASSERT_EQ(view.getBorderTiles(true), borders);
    for (int m = 0; m < 3; ++m) {
        const auto* rows = static_cast<const std::uint8_t*>(borders[m].Plane);
        EXPECT_EQ(filled[m], std::vector<std::uint8_t>(rows, rows + 48 * kWidth)) << "seam " << m;
        // One constant per seam, so a seam merged to the wrong place changes the final comparison.
        std::fill_n(static_cast<std::uint8_t*>(borders[m].Plane), 48 * kWidth, static_cast<std::uint8_t>(200 + m));
    }
    const std::vector<std::uint8_t> before = samples;
    ASSERT_EQ(view.mergeTilesToImage(16), 0);
    const std::vector<std::uint8_t> whole = samples;
    ASSERT_NE(whole, before);
    // Copying into the existing storage keeps the address held by the record, so both merges start
    // from the same samples in the same place.
    std::copy(before.begin(), before.end(), samples.begin());
    // The single merges run between one beginMerge and one endMerge. The refused index 3 falls
    // inside that bracket and must leave the result unchanged.
    ASSERT_EQ(view.beginMerge(16), 0);
    for (std::uint32_t m : {1u, 2u, 0u}) {
        ASSERT_EQ(view.mergeSeam(m, 16), 0);
    }
    EXPECT_EQ(view.mergeSeam(3, 16), 2);
    view.endMerge();
    EXPECT_EQ(samples, whole);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(TiledImageTest, ViewsKnowWhenTheirPlanesShareMemory)
{
    // Three colour planes side by side in one block, a fourth plane's room behind them.
    const std::size_t n = std::size_t{kWidth} * kHeight;
    std::vector<std::uint16_t> memory(4 * n, 0);
    LUMX_IMAGE colour = record;
    colour.Plane = nullptr;
    colour.Channels = 3;
    colour.BitsPerSample = 16;
    colour.Red = memory.data();
    colour.Green = memory.data() + n;
    colour.Blue = memory.data() + 2 * n;
    LUMX_IMAGE grey = record;
    grey.BitsPerSample = 16;
    struct Case {
        std::uint16_t* plane;
        std::uint32_t height;
        bool shares;
    };
    // A plane has 4000 samples, so green covers 4000 to 7999 and blue 8000 to 11999. The third
    // case covers 7995 to 7998, and the fourth covers 11999 to 12002, where a single common sample
    // is enough.
    const Case cases[] = {
        {memory.data() + 3 * n, kHeight, false},            // just behind the blue plane
        {memory.data() + 2 * n - kWidth, 1, true},          // the green plane's last row
        {memory.data() + 2 * n - kWidth - 1, 1, true},      // ends on the green plane's last row
        {memory.data() + 3 * n - 1, 1, true},               // starts on the blue plane's last sample
        {memory.data(), kHeight, true},
    };
    TiledImage other;
    view.attach(&colour);
    for (const Case& c : cases) {
        grey.Plane = c.plane;
        grey.Height = c.height;
        other.attach(&grey);
        EXPECT_EQ(view.SharesMemoryWith(other), c.shares) << c.plane - memory.data();
        // The answer must not depend on which view is asked.
        EXPECT_EQ(other.SharesMemoryWith(view), c.shares) << c.plane - memory.data();
    }
    other.attach(&colour);
    EXPECT_TRUE(view.SharesMemoryWith(other));
}

TEST_F(TiledImageTest, BitmapTilesRunBottomUpAndAreNeverMerged)
{
    // Four pixels of 3 bytes give rows of 12 bytes, so the bitmap holds 12000 bytes.
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(DibSize(kWidth, kHeight)), 7);
    record.Plane = dib.data();
    record.Channels = LUMX_CHANNELS_DIB;
    view.attach(&record);
    EXPECT_EQ(record.BitsPerSample, 8u);
    EXPECT_EQ(view.BytesPerSample(), 3u);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    LUMX_IMAGE* tiles = view.getTiles(split, 5);
    ASSERT_NE(tiles, nullptr);
    const std::size_t stride = 12;
    // The top image rows lie at the end of the memory: tile 0 starts at byte 12000 - 3000 = 9000
    // and tile 3 at byte 0.
    EXPECT_EQ(static_cast<void*>(tiles[0].Plane), dib.data() + dib.size() - stride * 250);
    EXPECT_EQ(static_cast<void*>(tiles[3].Plane), dib.data());
    ASSERT_NE(view.getBorderTiles(true), nullptr);
    // Border tiles can be taken from a bitmap, but writing them back is refused and the bitmap
    // bytes stay as they were.
    EXPECT_EQ(view.mergeTilesToImage(16), 2);
    EXPECT_EQ(capture.text(), "ERROR: getChannels() == LUMX_CHAN_DIB\n");
    EXPECT_EQ(dib, std::vector<std::uint8_t>(dib.size(), 7));
}

TEST_F(TiledImageTest, RefusesWhatDoesNotFitTheImage)
{
    view.attach(&record);
    // Three times 334 is 1002, two more than the image has rows.
    EXPECT_EQ(view.setNumberOfTiles(4, 334), 2) << "fewer than 3 × border lines rows";
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    // These tile heights add up to 1001, one row too many.
    const std::int32_t tooLong[5] = {250, 250, 250, 251, 48};
    EXPECT_EQ(view.getTiles(tooLong, 5), nullptr);
    // getTiles accepts a border height of 47. The refusal comes from getBorderTiles, and that one
    // call leaves two messages.
    const std::int32_t oddBorders[5] = {250, 250, 250, 250, 47};
    ASSERT_NE(view.getTiles(oddBorders, 5), nullptr);
    EXPECT_EQ(view.getBorderTiles(true), nullptr);
    EXPECT_EQ(capture.text(),
              "ERROR fillBordersFromImage: Lines=47, Tiles=4 \nERROR getBorderTiles: Lines=47, NumberOfTiles=4 \n");
    const std::int32_t noBorders[5] = {250, 250, 250, 250, 0};
    ASSERT_NE(view.getTiles(noBorders, 5), nullptr);
    EXPECT_EQ(view.getBorderTiles(true), nullptr);
}

TEST_F(TiledImageTest, ColourPlanesAreTiledAndMergedEach)
{
    std::vector<std::uint16_t> planes[3];
    // Addresses of the record's own plane pointers, so the loop can set the three colours alike.
    void** slots[3] = {&record.Red, &record.Green, &record.Blue};
    for (int p = 0; p < 3; ++p) {
        planes[p].assign(std::size_t{kWidth} * kHeight, static_cast<std::uint16_t>(p));
        *slots[p] = planes[p].data();
    }
    record.Plane = nullptr;
    record.Channels = 3;
    record.BitsPerSample = 12;
    view.attach(&record);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    LUMX_IMAGE* tiles = view.getTiles(split, 5);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(static_cast<void*>(tiles[2].Green), planes[1].data() + 500 * kWidth);
    EXPECT_EQ(static_cast<void*>(tiles[2].Plane), nullptr);
    LUMX_IMAGE* borders = view.getBorderTiles(true);
    ASSERT_NE(borders, nullptr);
    // Row 16 opens the middle third. The tile begins at image row 226, so the value lands in row
    // 242 of blue, while green keeps its 1 there.
    static_cast<std::uint16_t*>(borders[0].Blue)[16 * kWidth] = 99;
    ASSERT_EQ(view.mergeTilesToImage(16), 0);
    EXPECT_EQ(planes[2][242 * kWidth], 99);
    EXPECT_EQ(planes[1][242 * kWidth], 1);
}

}  // namespace
}  // namespace vyk::lumbrix
