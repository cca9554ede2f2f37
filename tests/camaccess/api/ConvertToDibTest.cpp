#include "camaccess/api/ConvertToDib.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/DibLuts.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

struct Planes {
    std::vector<std::uint16_t> r, g, b;
    LUMX_IMAGE image{};
    Planes(std::uint32_t width, std::uint32_t height, std::uint32_t colour)
        : r(width * height, 100), g(width * height, 200), b(width * height, 300)
    {
        image.Red = r.data();
        image.Green = g.data();
        image.Blue = b.data();
        image.Channels = 3;
        image.Width = width;
        image.Height = height;
        image.BitsPerSample = 10;
        image.CameraClass = colour;
        image.Ticks = 77;
    }
};

std::array<std::intptr_t, kDibSlotCount> record(const LUMX_IMAGE* source, LUMX_IMAGE* destination)
{
    std::array<std::intptr_t, kDibSlotCount> slots{};
    slots[kDibSource] = reinterpret_cast<std::intptr_t>(source);
    slots[kDibDestination] = reinterpret_cast<std::intptr_t>(destination);
    return slots;
}

TEST(ConvertToDib, SizeQueryPadsRowsToFourBytes)
{
    Planes even(1000, 10, 1), odd(1001, 10, 1);
    auto a = record(&even.image, nullptr);
    auto b = record(&odd.image, nullptr);
    EXPECT_EQ(ConvertToDib(a.data()), 0);
    EXPECT_EQ(a[kDibSize], 30000);
    EXPECT_EQ(ConvertToDib(b.data()), 0);
    EXPECT_EQ(b[kDibSize], 30040);
}

TEST(ConvertToDib, RefusesNullAndUnconvertibleSources)
{
    EXPECT_EQ(ConvertToDib(nullptr), 2);
    auto none = record(nullptr, nullptr);
    EXPECT_EQ(ConvertToDib(none.data()), 2);

    Planes grey(1001, 10, 0);  // three planes without a colour layout: no kind
    std::vector<std::uint8_t> bitmap(30040);
    LUMX_IMAGE destination{};
    destination.Plane = bitmap.data();
    auto slots = record(&grey.image, &destination);
    EXPECT_EQ(ConvertToDib(slots.data()), 2);
    EXPECT_EQ(slots[kDibSize], 30040);
}

TEST(ConvertToDib, ConvertsThroughNarrowedTables)
{
    Planes rgb(3, 2, 1);
    rgb.r[0] = 5;  // first row of the image: the bottom row of the bitmap
    std::vector<std::uint16_t> red(1024, 999);
    red[5] = 17;
    std::vector<std::uint8_t> bitmap(2 * 12, 0xEE);
    LUMX_IMAGE destination{};
    destination.Plane = bitmap.data();
    auto slots = record(&rgb.image, &destination);
    slots[kDibRedTable] = reinterpret_cast<std::intptr_t>(red.data());
    slots[kDibEntryCount] = 1024;

    ASSERT_EQ(ConvertToDib(slots.data()), 0);
    EXPECT_EQ(destination.Channels, static_cast<std::uint32_t>(LUMX_CHANNELS_DIB));
    EXPECT_EQ(destination.BitsPerSample, 8u);
    EXPECT_EQ(destination.Width, 3u);
    EXPECT_EQ(destination.Ticks, 77u);
    EXPECT_EQ(destination.BitMask, 255u);
    const std::uint8_t* bottom = bitmap.data() + 12;
    EXPECT_EQ(bottom[2], 17);   // red of pixel (0, 0)
    EXPECT_EQ(bottom[5], 255);  // red 100 -> table entry 999 limited to 255
    // Default green ramp over 1024 entries: 200 · 255 / 1023 rounded.
    EXPECT_EQ(bottom[1], 50);
}

TEST(DibLuts, SetCopiesTheCommonLengthAndReportsTheDifference)
{
    DibLuts luts;
    luts.Resize(256);
    std::vector<std::uint8_t> longer(4096, 7);
    EXPECT_EQ(luts.Set(longer.data(), nullptr, nullptr, nullptr, 4096), 2);
    EXPECT_EQ(luts.Table(-1)[255], 7);
    EXPECT_EQ(luts.Table(0)[255], 255) << "a null table is the identity ramp";

    DibLuts big;
    big.Resize(4096);
    EXPECT_EQ(big.Table(1)[4095], 255);
    EXPECT_EQ(big.Set(nullptr, longer.data(), nullptr, nullptr, 256), 1);
    EXPECT_EQ(LutSizeForBitDepth(4), 256);
    EXPECT_EQ(LutSizeForBitDepth(12), 4096);
}

}  // namespace
}  // namespace vyk::lumbrix
