#include "app/image/DisplayBuffer.h"

#include "app/image/VykImg.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 4 DIB whose pixel (x, y) is blue 10y + x, green 100 + x, red 200 + y.
void Fixture(VykImg& image)
{
    ASSERT_TRUE(image.Create(4, 4, VykImg::kDib24));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = image.GetDibPixel(x, y);
            p[0] = static_cast<std::uint8_t>(10 * y + x);
            p[1] = static_cast<std::uint8_t>(100 + x);
            p[2] = static_cast<std::uint8_t>(200 + y);
        }
}

const std::uint8_t* Pixel(const DisplayBuffer& buffer, int x, int y)
{
    return buffer.pixels.get() + (static_cast<size_t>(y) * buffer.width + x) * 4;
}

TEST(DisplayBufferTest, ReducedMagnifiedAndCopied)
{
    VykImg image;
    Fixture(image);
    DisplayBuffer buffer;
    // 1:2 in a larger view: the layout gives the source 5 x 5 and the buffer 2 x 2.
    int w = 2, h = 2;
    ASSERT_TRUE(BuildDisplayBuffer(image, {0, 0, 5, 5, 1, 2}, buffer, w, h));
    const int reduced[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* p = Pixel(buffer, i % 2, i / 2);
        EXPECT_EQ(p[0], 10 * reduced[i][1] + reduced[i][0]) << i;
        EXPECT_EQ(p[2], 200 + reduced[i][1]) << i;
    }

    w = 10;
    h = 10;
    ASSERT_TRUE(BuildDisplayBuffer(image, {0, 0, 5, 5, 2, 1}, buffer, w, h));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(buffer, x, y)[0], 10 * (y / 2) + x / 2) << x << "," << y;

    w = 3;
    h = 2;
    ASSERT_TRUE(BuildDisplayBuffer(image, {1, 2, 3, 2, 1, 1}, buffer, w, h));
    EXPECT_EQ(Pixel(buffer, 0, 0)[0], 21);
    EXPECT_EQ(Pixel(buffer, 2, 1)[0], 33);
}

TEST(DisplayBufferTest, RefusedSections)
{
    VykImg image;
    Fixture(image);
    DisplayBuffer buffer;
    int w = 2, h = 2;
    const DisplaySection refused[] = {{4, 0, 2, 2, 1, 1}, {-1, 0, 2, 2, 1, 1}, {0, 0, 0, 2, 1, 1}, {0, 4, 2, 2, 1, 1}};
    for (const DisplaySection& s : refused)
        EXPECT_FALSE(BuildDisplayBuffer(image, s, buffer, w, h));
    VykImg empty;
    EXPECT_FALSE(BuildDisplayBuffer(empty, {0, 0, 2, 2, 1, 1}, buffer, w, h));
    EXPECT_EQ(buffer.pixels, nullptr);
}

TEST(DisplayBufferTest, SecondBufferCopiesTheWholeImage)
{
    VykImg image;
    Fixture(image);
    DisplayBuffer buffer;
    ASSERT_TRUE(BuildSecondBuffer(image, buffer));
    EXPECT_EQ(buffer.width, 4);
    EXPECT_EQ(Pixel(buffer, 3, 3)[0], 33);
}

TEST(DisplayBufferTest, SaturationMarking)
{
    const struct {
        std::uint8_t in[3];
        bool marked;
    } cases[] = {
        {{255, 10, 10}, true}, {{10, 255, 10}, true}, {{10, 10, 255}, true}, {{254, 254, 254}, false}, {{0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        std::uint8_t pixel[4] = {c.in[0], c.in[1], c.in[2], 7};
        MarkSaturated(pixel, 1, 1, 5);
        if (c.marked) {
            EXPECT_EQ(pixel[0], 255);
            EXPECT_EQ(pixel[1], 0);
            EXPECT_EQ(pixel[2], 255);
        } else {
            EXPECT_EQ(pixel[0], c.in[0]);
            EXPECT_EQ(pixel[2], c.in[2]);
        }
        EXPECT_EQ(pixel[3], 7);
    }
}

} // namespace
