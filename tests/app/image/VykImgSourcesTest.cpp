/*
 * Checks how a VykImg is filled from driver records and resource bitmaps, and how its lock waits.
 * A fixture builds a record that points into its own buffers and hands it to FromDriverImage with
 * a mode and an orientation; the tests then read the planes, DIB and flags, and what a refusal
 * leaves behind. Resource bitmaps arrive through a globally installed lookup, and the lock tests
 * swap a static sleep hook, so both have to be restored afterwards.
 */
#include "app/image/BitmapResource.h"
#include "app/image/Orientation.h"
#include "app/image/VykImg.h"

#include "driver/api/pux.h"

#include "tests/app/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Several orientations share a code, for instance 0x42 and 0x11 both give 3, and values outside
// the set give 0. The sign counts too: 0x21 has code 6, but -0x21 has code 0.
TEST(VykImgSourcesTest, OrientationCodes)
{
    struct Case {
        int orientation;
        int code;
    };
    const std::vector<Case> cases = {
        {0x12, 1}, {0x41, 1}, {0x40, 2}, {0x42, 3}, {0x11, 3}, {0x22, 4}, {0x81, 4}, {0x20, 5},
        {0x82, 6}, {0x21, 6}, {0x80, 7}, {0, 0},    {1, 0},    {2, 0},    {0x31, 0}, {0x10, 0},
        {-0x21, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientationCode(c.orientation), c.code) << std::hex << c.orientation;
    }
}

// The record holds raw pointers into the fixture's vectors, so a setter sizes its vector first and
// stores data() after that; a later resize could leave the pointer dangling. A setter writes just
// the fields of its own layout, and values from an earlier setter stay.
class DriverImageTest : public ::testing::Test {
protected:
    DriverImageTest()
    {
        record_.Version = 0x56303033;
        record_.Bytes = sizeof(puxImg);
        record_.stdTicks = 11;
        record_.addTicks = 12;
        record_.exposuretime = 13;
        record_.frameNumber = 88;
    }

    void SetGrey(int width, int height, std::uint32_t mask)
    {
        grey_.assign(static_cast<std::size_t>(width) * height * (mask > 0xFF ? 2 : 1), 0x5A);
        record_.dimX = width;
        record_.dimY = height;
        record_.channels = 1;
        record_.bitmask = mask;
        record_.pBw = grey_.data();
        record_.channelBytes = static_cast<std::uint32_t>(grey_.size());
    }

    void SetColour(int width, int height, std::uint32_t mask, std::uint16_t red)
    {
        for (auto* plane : {&red_, &green_, &blue_}) {
            plane->assign(static_cast<std::size_t>(width) * height, 0);
        }
        std::fill(red_.begin(), red_.end(), red);
        record_.dimX = width;
        record_.dimY = height;
        record_.channels = 3;
        record_.bitmask = mask;
        record_.pRed = red_.data();
        record_.pGreen = green_.data();
        record_.pBlue = blue_.data();
        record_.bytesperPixel = 2;
    }

    void SetDib(int width, int height, std::size_t bytes)
    {
        dib_.assign(bytes, 0);
        for (std::size_t i = 0; i < bytes; ++i) {
            // The cast keeps the low eight bits, so byte 1000 holds 7000 mod 256 = 88.
            // Neighbouring bytes differ, which makes a slightly shifted copy visible.
            dib_[i] = static_cast<std::uint8_t>(i * 7);
        }
        record_.dimX = width;
        record_.dimY = height;
        record_.channels = static_cast<std::int32_t>(PUX_CHANNELS_DIB);
        record_.bitmask = 0xFF;
        record_.pBw = dib_.data();
        record_.channelBytes = static_cast<std::uint32_t>(bytes);
    }

    puxImg record_{};
    std::vector<std::uint8_t> grey_;
    std::vector<std::uint16_t> red_;
    std::vector<std::uint16_t> green_;
    std::vector<std::uint16_t> blue_;
    std::vector<std::uint8_t> dib_;
    VykImg image_;
};

TEST_F(DriverImageTest, GreyRecord)
{
    SetGrey(3, 2, 0x0FFF);
    record_.channelBytes = 5;  // fewer bytes than the plane: only those are taken
    image_.auxWord = 3;
    ASSERT_TRUE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_EQ(image_.GetPlaneType(), VykImg::kGreyPlane);
    // The twelve set bits of mask 0x0FFF give 12 bits per sample, and 3 x 2 samples of two bytes
    // give 12 plane bytes. The plane keeps that size although five bytes were supplied.
    EXPECT_EQ(image_.GetBitsPerSample(), 12u);
    EXPECT_EQ(image_.GetPlaneBytes(), 12u);
    EXPECT_EQ(image_.GetGreyData()[4], 0x5A);
    EXPECT_EQ(image_.GetGreyData()[5], 0);
    EXPECT_EQ(image_.name, "<puxImg>");
    EXPECT_EQ(image_.frameWord, 88u);
    EXPECT_EQ(image_.exposure.stdTicks, 11u);
    EXPECT_EQ(image_.exposure.exposureTime, 13u);
    EXPECT_EQ(image_.auxWord, 0);
    EXPECT_EQ(image_.kind, -1);
    EXPECT_FALSE(image_.HasPlanes());
}

TEST_F(DriverImageTest, OneChannelRecordsThatFail)
{
    SetGrey(3, 2, 0xFF);
    EXPECT_FALSE(image_.FromDriverImage(&record_, 2, 0x21));
    EXPECT_FALSE(image_.FromDriverImage(&record_, 1, 1));
    // A grey record whose grey pointer is missing is refused without reading.
    record_.pBw = nullptr;
    std::vector<std::uint16_t> colour(6);
    // With a red pointer set the record is not empty, so it has to fail for its missing grey plane
    // and cannot pass as a record without data.
    record_.pRed = colour.data();
    EXPECT_FALSE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_FALSE(image_.IsValid());
    record_.pRed = nullptr;
    EXPECT_TRUE(image_.FromDriverImage(&record_, 2, 0));  // no data at all
    EXPECT_EQ(image_.GetDataFlags(), 0);
    record_.channels = 2;
    EXPECT_FALSE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_FALSE(image_.FromDriverImage(nullptr, 2, 0));
}

TEST_F(DriverImageTest, ColourRecordWithLuminance)
{
    SetColour(3, 2, 0x0FFF, 4095);
    ASSERT_TRUE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_EQ(image_.GetPlaneType(), VykImg::kGreyAndColour);
    EXPECT_EQ(image_.GetRow16Plane0(1)[2], 4095);
    EXPECT_EQ(vyk::test::Sample16(image_.GetGreyData(), 3, 2, 1), 1224);  // 0.299 x 4095
    ASSERT_TRUE(image_.UpdateBitmap());
    EXPECT_EQ(image_.GetDibPixel(0, 0)[2], 255);

    VykImg plain;
    ASSERT_TRUE(plain.FromDriverImage(&record_, 0, 0));
    EXPECT_EQ(plain.GetPlaneType(), VykImg::kColourPlanes);
    EXPECT_FALSE(plain.HasGrey());

    // The image still holds the planes of the load before, so the IsValid check shows that a
    // refused record also invalidates old contents.
    record_.pBlue = nullptr;
    EXPECT_FALSE(plain.FromDriverImage(&record_, 0, 0));
    EXPECT_FALSE(plain.IsValid());
}

TEST_F(DriverImageTest, ModeOneRefusesEveryOrientation)
{
    SetColour(3, 2, 0xFF, 1);
    // Orientations 1 and 2 have code 0, just like 0 itself, yet mode 1 refuses them and accepts 0.
    // The refusal therefore goes by the raw value, not by the code.
    for (int orientation : {1, 2, 0x12, 0x21}) {
        EXPECT_FALSE(image_.FromDriverImage(&record_, 1, orientation)) << orientation;
    }
    EXPECT_TRUE(image_.FromDriverImage(&record_, 1, 0));
    EXPECT_FALSE(image_.FromDriverImage(&record_, 2, 0x21));
}

TEST_F(DriverImageTest, TurnedDibRecord)
{
    SetDib(640, 480, 640 * 480 * 3);
    // Orientation 0x21 swaps the sides, so a row has 480 x 3 = 1440 bytes, already a multiple of
    // four. The pixels are not rearranged: source byte 1000 stays byte 1000, so the buffer is
    // taken as being in turned order already.
    ASSERT_TRUE(image_.FromDriverImage(&record_, 2, 0x21));
    EXPECT_EQ(image_.GetWidth(), 480);
    EXPECT_EQ(image_.GetHeight(), 640);
    EXPECT_EQ(image_.GetDibRowBytes(), 1440u);
    EXPECT_EQ(image_.GetDataFlags(), 7);
    EXPECT_EQ(image_.GetPlaneType(), VykImg::kNoPlanes);
    EXPECT_EQ(image_.GetDibBits()[1000], dib_[1000]);
    EXPECT_TRUE(image_.IsValid());
}

TEST_F(DriverImageTest, DibCopyNeverExceedsTheDib)
{
    SetDib(5, 2, 100);  // the DIB holds 32 bytes
    ASSERT_TRUE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_EQ(image_.GetDibBitsSize(), 32u);
    EXPECT_EQ(image_.GetDibBits()[31], dib_[31]);

    SetDib(5, 2, 10);
    ASSERT_TRUE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_EQ(image_.GetDibBits()[9], dib_[9]);
    // The load before left 70 at this position, so the zero shows that old bits do not survive a
    // shorter source.
    EXPECT_EQ(image_.GetDibBits()[10], 0);

    SetDib(5, 2, 32);
    record_.bitmask = 0xFFF;  // a DIB has eight bits per sample
    EXPECT_FALSE(image_.FromDriverImage(&record_, 2, 0));
    EXPECT_EQ(image_.GetDataFlags(), 0);
}

int g_sleeps = 0;
VykImg* g_release = nullptr;

void CountingSleep(int ms)
{
    EXPECT_EQ(ms, 4);
    ++g_sleeps;
    if (g_release != nullptr && g_sleeps == 3) {
        g_release->Unlock();
    }
}

TEST(VykImgLockTest, BudgetInFourMillisecondSteps)
{
    const VykImg::LockSleep previous = VykImg::SetLockSleep(&CountingSleep);
    VykImg image;
    ASSERT_TRUE(image.Lock(0));
    EXPECT_TRUE(image.IsInUse());
    g_sleeps = 0;
    EXPECT_FALSE(image.Lock(0));
    EXPECT_EQ(g_sleeps, 0);
    // The wait goes on in 4 ms steps until the budget is used up: 50 / 4 = 12.5, so 13 sleeps. A
    // budget of 0 makes one attempt without sleeping.
    EXPECT_FALSE(image.Lock(50));
    EXPECT_EQ(g_sleeps, 13);

    // Released while waiting: the waiter gets it.
    g_sleeps = 0;
    g_release = &image;
    EXPECT_TRUE(image.Lock(50));
    EXPECT_EQ(g_sleeps, 3);
    EXPECT_TRUE(image.IsInUse());
    g_release = nullptr;
    image.Unlock();
    EXPECT_FALSE(image.IsInUse());
    image.Unlock();
    VykImg::SetLockSleep(previous);
}

TEST(VykImgLockTest, TwoThreadsTakeTurns)
{
    VykImg image;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto user = [&] {
        for (int i = 0; i < 20; ++i) {
            while (!image.Lock(1000)) {
            }
            // fetch_add returns the value before the addition, so anything but 0 means the other
            // thread is still between Lock and Unlock.
            if (inside.fetch_add(1) != 0) {
                ++overlaps;
            }
            inside.fetch_sub(1);
            image.Unlock();
        }
    };
    std::thread a(user);
    std::thread b(user);
    a.join();
    b.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_FALSE(image.IsInUse());
}

class BitmapResourceTest : public ::testing::Test {
protected:
    // The lookup outlives a test, so it is removed here; MissingLookupOrShortBits expects its
    // first load to find none.
    ~BitmapResourceTest() override { SetBitmapLookup({}); }
};

TEST_F(BitmapResourceTest, RowsAreRoundedToWords)
{
    static const int module = 0;
    SetBitmapLookup([](int id, const void* from, ResourceBitmap& out) {
        if (id != 311) {
            return false;
        }
        out.width = 5;
        out.height = 2;
        out.bitsPerPixel = from == &module ? 24 : 32;
        out.bits.resize(5 * 2 * 4);
        for (std::size_t i = 0; i < out.bits.size(); ++i) {
            out.bits[i] = static_cast<std::uint8_t>(i);
        }
        return true;
    });
    VykImg image;
    EXPECT_FALSE(image.LoadBitmapResource(312));
    EXPECT_FALSE(image.LoadBitmapResource(311, &module));
    ASSERT_TRUE(image.LoadBitmapResource(311));
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetDibRowBytes(), 16u);
    EXPECT_EQ(image.GetDibBitsSize(), 32u);
    const std::uint8_t* pixel = image.GetDibPixel(4, 1);
    EXPECT_EQ(pixel[0], 36);  // pixel 9 of the source starts at byte 36
    // Source bytes 36 to 38 are kept in order and the fourth byte of the pixel is dropped. Five
    // such pixels fill 15 bytes, which leaves byte 15 of the row as zero padding.
    EXPECT_EQ(pixel[2], 38);
    EXPECT_EQ(image.GetDibRow(1)[15], 0);
}

TEST_F(BitmapResourceTest, MissingLookupOrShortBits)
{
    VykImg image;
    EXPECT_FALSE(image.LoadBitmapResource(311));
    SetBitmapLookup([](int, const void*, ResourceBitmap& out) {
        out.width = 5;
        out.height = 2;
        out.bitsPerPixel = 32;
        // One byte short of 5 x 2 x 4 = 40, so the load must fail although the lookup returns
        // true.
        out.bits.resize(39);
        return true;
    });
    EXPECT_FALSE(image.LoadBitmapResource(311));
}

} // namespace
