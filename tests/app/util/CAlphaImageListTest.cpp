/*
 * Checks how CAlphaImageList splits one bitmap into single images and derives a greyed set for
 * Disabled and a darkened set for Hot beside the unchanged Normal one. Create has to come first,
 * as it fixes the image size; bits can then be added directly or by resource number through a
 * replaceable lookup.
 */
#include "app/util/CAlphaImageList.h"

#include "app/image/BitmapResource.h"

#include <gtest/gtest.h>

namespace {

TEST(CAlphaImageListTest, GreyAndDarkenedSets)
{
    const struct {
        std::uint8_t r, g, b, grey, darkR, darkG, darkB;
    } cases[] = {
        {200, 100, 50, 177, 181, 68, 26},
        {192, 192, 192, 221, 171, 171, 171},
        {255, 255, 255, 255, 255, 255, 255},
        {128, 128, 128, 180, 97, 97, 97},
    };
    for (const auto& c : cases) {
        // One 2 x 1 image: the pixel and a transparent one, 32 bits with alpha.
        const std::uint8_t bits32[] = {c.b, c.g, c.r, 200, 0, 0, 0, 0};
        CAlphaImageList list;
        ASSERT_TRUE(list.Create(1, 1, 2));
        ASSERT_TRUE(list.AddBitmap(bits32, sizeof bits32, 2, 1, 32));
        ASSERT_EQ(list.Disabled().size(), 2u);
        const auto& grey = list.Disabled()[0].bgra;
        const auto& dark = list.Hot()[0].bgra;
        EXPECT_EQ(grey[0], c.grey);
        EXPECT_EQ(grey[2], c.grey);
        EXPECT_EQ(dark[0], c.darkB);
        EXPECT_EQ(dark[1], c.darkG);
        EXPECT_EQ(dark[2], c.darkR);
        // Darkening changes the colour only; the alpha of 200 is carried over.
        EXPECT_EQ(dark[3], 200);
        EXPECT_EQ(list.Normal()[0].bgra[2], c.r);
    }
}

TEST(CAlphaImageListTest, TwentyFourBitBitmapKeepsTheKeyColour)
{
    // Two pixels take 6 bytes, and the row is padded to 8 because bitmap rows end on a multiple of
    // 4. The first pixel has the key colour, which becomes fully transparent and keeps 192 in all
    // three sets, whereas the 32-bit case turns the same colour into 221 and 171. The other pixel
    // becomes opaque.
    const std::uint8_t bits24[] = {192, 192, 192, 50, 100, 200, 0, 0};
    CAlphaImageList list;
    ASSERT_TRUE(list.Create(1, 1, 2));
    EXPECT_EQ(list.Depth(), 32);
    ASSERT_TRUE(list.AddBitmap(bits24, 8, 2, 1, 24));
    for (const auto* set : {&list.Disabled(), &list.Hot(), &list.Normal()}) {
        const auto& key = (*set)[0].bgra;
        EXPECT_EQ(key[0], 192);
        EXPECT_EQ(key[1], 192);
        EXPECT_EQ(key[2], 192);
        EXPECT_EQ(key[3], 0);
        EXPECT_EQ((*set)[1].bgra[3], 255);
    }
    EXPECT_EQ(list.Disabled()[1].bgra[0], 177);
}

TEST(CAlphaImageListTest, LoadBeforeCreateFails)
{
    // The lookup knows number 77 alone, so 78 shows a failed search after Create and 77 a refusal
    // that is due only to the missing Create.
    SetBitmapLookup([](int id, const void*, ResourceBitmap& out) {
        if (id != 77)
            return false;
        out = {2, 1, 24, std::vector<std::uint8_t>(6, 10)};
        return true;
    });
    CAlphaImageList list;
    EXPECT_FALSE(list.LoadBitmap(77));
    EXPECT_TRUE(list.Normal().empty());
    EXPECT_EQ(list.Width(), -1);
    ASSERT_TRUE(list.Create(1, 1, 2));
    EXPECT_FALSE(list.LoadBitmap(78));
    EXPECT_TRUE(list.Normal().empty());
    EXPECT_TRUE(list.LoadBitmap(77));
    EXPECT_EQ(list.Normal().size(), 2u);
    // The lookup is shared beyond this test, so it is removed again.
    SetBitmapLookup({});
}

} // namespace
