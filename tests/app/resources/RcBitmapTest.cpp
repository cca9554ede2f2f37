#include "app/resources/RcBitmap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<std::uint8_t> Pixels(int width, int height)
{
    std::vector<std::uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = static_cast<std::uint8_t>(i * 7);
    return bgra;
}

void SetField(std::vector<std::uint8_t>& entry, size_t at, std::int32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        entry[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

TEST(RcBitmapTest, EncodedRowsComeBackTopDown)
{
    const auto bgra = Pixels(3, 2);
    const auto entry = EncodeRcBitmap(3, 2, bgra);
    ASSERT_EQ(entry.size(), 40u + bgra.size());
    // Stored bottom-up: the last row first.
    EXPECT_EQ(0, std::memcmp(entry.data() + 40, bgra.data() + 12, 12));
    RcBitmapImage image;
    ASSERT_TRUE(DecodeRcBitmap(entry.data(), entry.size(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bitsPerPixel, 32);
    EXPECT_EQ(image.bits, bgra);
}

TEST(RcBitmapTest, TwentyFourBitRowsArePaddedAndTopDownHeightsKeepTheirOrder)
{
    // 2 x 2 at 24 bits: 6 bytes per row, stored in 8.
    std::vector<std::uint8_t> entry(40 + 16, 0);
    SetField(entry, 0, 40);
    SetField(entry, 4, 2);
    SetField(entry, 8, -2);
    SetField(entry, 14, 24, 2);
    for (int i = 0; i < 6; ++i) {
        entry[40 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(1 + i);
        entry[48 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(11 + i);
    }
    RcBitmapImage image;
    ASSERT_TRUE(DecodeRcBitmap(entry.data(), entry.size(), image));
    EXPECT_EQ(image.bits, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}));
}

TEST(RcBitmapTest, MalformedEntriesAreRefused)
{
    const auto good = EncodeRcBitmap(4, 4, Pixels(4, 4));
    struct Case {
        const char* what;
        size_t at;
        std::int32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"header size below 40", 0, 12, 4},        {"header larger than the entry", 0, 100000, 4},
        {"zero width", 4, 0, 4},                   {"negative width", 4, -4, 4},
        {"rows beyond the entry", 8, 5, 4},        {"huge height", 8, 0x7FFFFFFF, 4},
        {"eight bits per pixel", 14, 8, 2},        {"compressed", 16, 1, 4},
        {"zero height", 8, 0, 4},
    };
    for (const Case& c : cases) {
        auto entry = good;
        SetField(entry, c.at, c.value, c.bytes);
        RcBitmapImage image;
        EXPECT_FALSE(DecodeRcBitmap(entry.data(), entry.size(), image)) << c.what;
    }
    RcBitmapImage image;
    EXPECT_FALSE(DecodeRcBitmap(good.data(), 39, image));
    EXPECT_FALSE(DecodeRcBitmap(good.data(), good.size() - 1, image));
    EXPECT_FALSE(DecodeRcBitmap(nullptr, good.size(), image));
}

} // namespace
