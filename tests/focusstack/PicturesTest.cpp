/*
 * Drives the picture classes through initialisation, copying, referencing and border setting, and
 * checks the return codes together with the geometry and pixels that result. The tests build their
 * own pictures, so they depend on no order, with one exception: the allocation failure counter
 * lives outside the pictures and must be switched off again by the test that sets it. Pixel
 * offsets are checked by writing through one picture or array and reading through another.
 */
#include "focusstack/ErrorMsg.h"
#include "focusstack/Pictures.h"
#include "focusstack/PixelAllocation.h"
#include "focusstack/deptaris.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace Kandolib {
namespace {

TEST(Pictures, PlaneCountRule)
{
    VBytePic bytes;
    // A plane count of 0 means "keep the count the picture has". A default-built byte picture has
    // none to keep, while VFloatPic(1) brings its own 1.
    EXPECT_EQ(bytes.InitMemInstance(4, 4, 0), INVALIDPLANECOUNT);
    VFloatPic one(1);
    EXPECT_EQ(one.InitMemInstance(4, 4, 0), OKOK);
    EXPECT_EQ(one.GetPlaneCount(), 1);
    VFloatPic fresh(1);
    EXPECT_EQ(fresh.InitMemInstance(4, 4, 3), INVALIDPLANECOUNT);
    // Sixteen floats are one 4 × 4 plane of 64 bytes, so a second plane would lie past the end;
    // the call has to refuse the count of 2.
    std::vector<float> pixels(16);
    EXPECT_EQ(fresh.InitRefInstance(4, 4, nullptr, 16, 64, reinterpret_cast<uint8_t*>(pixels.data()), 2),
              INVALIDPLANECOUNT);
}

TEST(Pictures, FailuresReachTheErrorSinkOnlyWhenThereIsOne)
{
    CErrorMsg sink;
    VBytePic recorded(&sink);
    EXPECT_EQ(recorded.InitMemInstance(4, 4, 0), INVALIDPLANECOUNT);
    EXPECT_NE(sink.GetMessage().find("dpError 9 INVALIDPLANECOUNT VBasePic::InitMemInstance: Ungültige Anzahl von Bildebenen!"),
              std::string::npos);
    VBasePic untyped(&sink);
    EXPECT_EQ(untyped.InitRefInstance(1, 1, nullptr, 1, 1, nullptr, 1), INTERNALERROR);
    EXPECT_NE(sink.GetMessage().find("VBasePic::InitRefInstance: Ungültige VBasePic-Instanz!"), std::string::npos);
}

TEST(Pictures, AnOwnedBlockIsReusedWhileLargeEnough)
{
    VBytePic picture;
    ASSERT_EQ(picture.InitMemInstance(100, 100, 1), OKOK);
    uint8_t* block = picture.GetData();
    // Going from 100 to 50 pixels keeps the block and also its line length of 100 bytes, so rows
    // must be stepped by GetLineBytes, not by the width. The 101 × 100 request needs 10100 bytes,
    // more than the 10000 held, and the plane list must then follow to the new block.
    ASSERT_EQ(picture.InitMemInstance(50, 50, 0), OKOK);
    EXPECT_EQ(picture.GetData(), block);
    EXPECT_EQ(picture.GetLineBytes(), 100);
    EXPECT_EQ(picture.GetWidth(), 50);
    EXPECT_EQ(picture.GetPlaneCount(), 1);
    ASSERT_EQ(picture.InitMemInstance(101, 100, 1), OKOK);
    EXPECT_EQ(picture.GetLineBytes(), 101);
    ASSERT_EQ(picture.GetPlaneListSize(), 1u);
    EXPECT_EQ(picture.GetPlaneEntry(0).pixels, picture.GetData());
}

TEST(Pictures, UntypedPicturesFailEveryInitialisation)
{
    VBasePic plain(nullptr);
    EXPECT_EQ(plain.InitMemInstance(4, 4, 1), INTERNALERROR);
    uint8_t pixel = 0;
    EXPECT_EQ(plain.InitRefInstance(1, 1, nullptr, 1, 1, &pixel, 1), INTERNALERROR);
    VBasePic copy(nullptr);
    EXPECT_EQ(copy.InitMemInstance(&plain, 0, 0, 0, 0), INTERNALERROR);

    // The bare template makes untyped instances, so its references fail the same way.
    VBasePicTemplate<float> bare(0, kPicFloat, nullptr);
    ASSERT_EQ(bare.InitMemInstance(4, 4, 1), OKOK);
    VBasePic* view = nullptr;
    EXPECT_EQ(bare.CreateRefInstance(&view, 0, 0, 0, 0), INTERNALERROR);
    delete view;
}

TEST(Pictures, RegionTestsOfCopyAndReference)
{
    VFloatPic picture;
    ASSERT_EQ(picture.InitMemInstance(100, 80, 1), OKOK);
    picture.SetBorder(2, 2);
    VBasePic* view = nullptr;
    EXPECT_EQ(picture.CreateRefInstance(&view, 0, 0, 50, 40), OKOK) << "the reference needs no x >= border";
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetWidth(), 50);
    EXPECT_NE(dynamic_cast<VFloatPic*>(view), nullptr);
    VFloatPic copy;
    EXPECT_EQ(copy.InitMemInstance(&picture, 0, 0, 50, 40), ILLEGALCUTRANGE);
    EXPECT_EQ(copy.InitMemInstance(&picture, 2, 2, 50, 40), OKOK);

    struct Region {
        int32_t x, y, width, height;
        int expected;
    };
    // With a border of 2 on a 100 × 80 picture, the start, size and border together must not pass
    // the edge: 96 + 2 + 2 = 100 fits, 97 + 2 + 2 = 101 does not, and likewise 76 and 77 in y.
    // Four zeros select the whole picture. In the last row x + width exceeds 31 bits and must not
    // wrap into a valid range.
    const Region regions[] = {
        {-1, 0, 10, 10, ILLEGALCUTRANGE}, {0, 0, -1, 10, ILLEGALCUTRANGE}, {97, 0, 2, 2, ILLEGALCUTRANGE},
        {96, 0, 2, 2, OKOK},              {0, 76, 2, 2, OKOK},            {0, 77, 2, 2, ILLEGALCUTRANGE},
        {0, 0, 0, 0, OKOK},               {10, 10, 0x7fffffff, 1, ILLEGALCUTRANGE},
    };
    for (const Region& r : regions) {
        EXPECT_EQ(picture.CreateRefInstance(&view, r.x, r.y, r.width, r.height), r.expected)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_EQ(picture.CreateRefInstance(nullptr, 0, 0, 0, 0), INVALIDDST);
    EXPECT_EQ(picture.CreateRefInstance(&view, 0, 0, 0, 0), OKOK);
    EXPECT_EQ(view->GetBorderX(), 2) << "a whole-picture reference takes the border";
    delete view;
}

TEST(Pictures, CopiesCompareElementSizesOnly)
{
    VInt16Pic signedPic;
    ASSERT_EQ(signedPic.InitMemInstance(3, 2, 1), OKOK);
    // Element 4 of a picture 3 wide is row 1, column 1. Its bits are copied unchanged, so -2 reads
    // as 65534 in the unsigned picture.
    reinterpret_cast<short*>(signedPic.GetData())[4] = -2;
    VUInt16Pic unsignedPic;
    EXPECT_EQ(unsignedPic.InitMemInstance(&signedPic, 0, 0, 0, 0), OKOK);
    EXPECT_EQ(unsignedPic.Line(0, 1)[1], 65534);

    VBytePic bytes;
    ASSERT_EQ(bytes.InitMemInstance(3, 2, 1), OKOK);
    VFloatPic floats;
    EXPECT_EQ(floats.InitMemInstance(&bytes, 0, 0, 0, 0), INVALIDSRC);
    EXPECT_EQ(bytes.InitMemInstance(&bytes, 0, 0, 0, 0), INVALIDSRC);
}

TEST(Pictures, SetBorderTakesOnlyBordersBelowHalfTheSize)
{
    VBytePic picture;
    ASSERT_EQ(picture.InitMemInstance(10, 20, 1), OKOK);
    // Each axis is judged alone, and a refused value leaves the old one. 5 is not below 10 / 2, so
    // x stays 0, while 5 is below 20 / 2 and y takes it.
    picture.SetBorder(5, 5);
    EXPECT_EQ(picture.GetBorderX(), 0);
    EXPECT_EQ(picture.GetBorderY(), 5);
    picture.SetBorder(4, 10);
    EXPECT_EQ(picture.GetBorderX(), 4);
    EXPECT_EQ(picture.GetBorderY(), 5);
}

TEST(Pictures, AReferenceKeepsTheBlockOfItsDestroyedOwner)
{
    auto owner = std::make_unique<VBytePic>();
    ASSERT_EQ(owner->InitMemInstance(8, 8, 2), OKOK);
    owner->LineAt(1, 7)[7] = 42;
    VBasePic* view = nullptr;
    ASSERT_EQ(owner->CreateRefInstance(&view, 4, 4, 4, 4), OKOK);
    owner.reset();
    // The view starts at (4, 4), so its (3, 3) is the owner's (7, 7). Reading it after the owner
    // is gone requires the reference to keep the block alive itself.
    EXPECT_EQ(view->LineAt(1, 3)[3], 42);
    delete view;
}

TEST(Pictures, MemoryWithoutABufferRecordIsNeverFreed)
{
    uint16_t pixels[2 * 3 * 2] = {};
    // Index 11 is plane 1, row 1, column 2: (1 * 2 + 1) * 3 + 2. A row takes 6 bytes and a plane
    // 12.
    pixels[11] = 7;
    {
        VUInt16Pic view;
        ASSERT_EQ(view.InitRefInstance(3, 2, nullptr, 6, 12, reinterpret_cast<uint8_t*>(pixels), 2), OKOK);
        EXPECT_EQ(view.Line(1, 1)[2], 7);
        VBasePic* inner = nullptr;
        ASSERT_EQ(view.CreateRefInstance(&inner, 1, 1, 2, 1), OKOK);
        delete inner;
        EXPECT_EQ(view.InitMemInstance(3, 2, 2), OKOK) << "a view has no capacity: new memory";
        EXPECT_NE(view.GetData(), reinterpret_cast<uint8_t*>(pixels));
    }
    EXPECT_EQ(pixels[11], 7);
}

TEST(Pictures, GeometriesBeyondThirtyOneBitsAreRefused)
{
    VFloatPic picture;
    // 40000 * 20000 * 4 bytes is 3.2 billion, above the signed 32-bit limit of 2147483647.
    EXPECT_EQ(picture.InitMemInstance(40000, 20000, 1), INTERNALERROR);
    EXPECT_EQ(picture.InitMemInstance(-1, 2, 1), INTERNALERROR);
    CErrorMsg sink;
    VBytePic bytes(&sink);
    uint8_t pixel = 0;
    // 65536 * 32768 is exactly 2^31, one too many; 65535 * 32768 still fits. Only one byte stands
    // behind the pointer, so accepting the geometry must not touch the pixels.
    EXPECT_EQ(bytes.InitRefInstance(65536, 32768, nullptr, 65536, 0x7fffffff, &pixel, 1), INTERNALERROR);
    EXPECT_NE(sink.GetMessage().find("VBasePic::InitRefInstance: Bildgröße"), std::string::npos);
    EXPECT_EQ(bytes.InitRefInstance(65535, 32768, nullptr, 65535, 65535 * 32768, &pixel, 1), OKOK);
}

TEST(Pictures, TheAllocationSeamThrows)
{
    FailPixelAllocationsAfter(1);
    VFloatPic first;
    EXPECT_EQ(first.InitMemInstance(4, 4, 1), OKOK);
    VFloatPic second;
    EXPECT_THROW(second.InitMemInstance(4, 4, 1), std::bad_alloc);
    EXPECT_EQ(second.GetData(), nullptr);
    // The counter outlives this test, so -1 has to switch it off before other tests allocate. The
    // checks above are EXPECT, which lets a failure still reach this line.
    FailPixelAllocationsAfter(-1);
    EXPECT_EQ(second.InitMemInstance(4, 4, 1), OKOK);
}

} // namespace
} // namespace Kandolib
