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
    TiledImageTest() : samples(std::size_t{kWidth} * kHeight, 0)
    {
        setenv("VYK_DEBUG_OUTPUT", "1", 1);
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = kWidth;
        record.Height = kHeight;
        record.BitsPerSample = 8;
    }
    ~TiledImageTest() override { unsetenv("VYK_DEBUG_OUTPUT"); }

    static constexpr std::uint32_t kWidth = 4, kHeight = 1000;
    const std::int32_t split[5] = {250, 250, 250, 250, 48};
    std::vector<std::uint8_t> samples;
    alignas(8) LUMX_IMAGE record{};
    TiledImage view;
    platform::DebugOutputCapture capture;
};

TEST_F(TiledImageTest, TilesPointAtTheirRowsAndBorderTilesCopyAroundTheSeams)
{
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
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(borders[m].Height, 48u);
        const auto* rows = static_cast<const std::uint8_t*>(borders[m].Plane);
        EXPECT_EQ(rows[0], static_cast<std::uint8_t>(250 * (m + 1) - 24));
        EXPECT_EQ(rows[47 * kWidth], static_cast<std::uint8_t>(250 * (m + 1) + 23));
    }
    // A later run over the same planes (a step in place) sees their new samples.
    std::fill(samples.begin(), samples.end(), std::uint8_t{7});
    ASSERT_EQ(view.getBorderTiles(true), borders);
    EXPECT_EQ(static_cast<const std::uint8_t*>(borders[1].Plane)[0], 7);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(TiledImageTest, MergeWritesTheMiddleThirdOfEachBorderTile)
{
    view.attach(&record);
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    ASSERT_NE(view.getTiles(split, 5), nullptr);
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
            if (y >= seam - 8 && y < seam + 8) {
                expected = static_cast<std::uint8_t>(100 + 16 + (y - (seam - 8)));
            }
        }
        ASSERT_EQ(samples[y * kWidth], expected) << "row " << y;
    }
    EXPECT_EQ(capture.text(), "");
}

TEST_F(TiledImageTest, BitmapTilesRunBottomUpAndAreNeverMerged)
{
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
    EXPECT_EQ(static_cast<void*>(tiles[0].Plane), dib.data() + dib.size() - stride * 250);
    EXPECT_EQ(static_cast<void*>(tiles[3].Plane), dib.data());
    ASSERT_NE(view.getBorderTiles(true), nullptr);
    EXPECT_EQ(view.mergeTilesToImage(16), 2);
    EXPECT_EQ(capture.text(), "ERROR: getChannels() == LUMX_CHAN_DIB\n");
    EXPECT_EQ(dib, std::vector<std::uint8_t>(dib.size(), 7));
}

TEST_F(TiledImageTest, RefusesWhatDoesNotFitTheImage)
{
    view.attach(&record);
    EXPECT_EQ(view.setNumberOfTiles(4, 334), 2) << "fewer than 3 × border lines rows";
    ASSERT_EQ(view.setNumberOfTiles(4, 16), 0);
    const std::int32_t tooLong[5] = {250, 250, 250, 251, 48};
    EXPECT_EQ(view.getTiles(tooLong, 5), nullptr);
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
    static_cast<std::uint16_t*>(borders[0].Blue)[16 * kWidth] = 99;
    ASSERT_EQ(view.mergeTilesToImage(16), 0);
    EXPECT_EQ(planes[2][242 * kWidth], 99);
    EXPECT_EQ(planes[1][242 * kWidth], 1);
}

}  // namespace
}  // namespace vyk::lumbrix
