// Image buffers and the shot and image lists: who owns which planes, reuse, and the matching
// of library records to shots. Run under the address and leak sanitizers, a plane freed twice
// or never is a failure of its own.
#include "driver/cameras/ImageBuffers.h"
#include "driver/cameras/LumxShotList.h"
#include "driver/cameras/ShotImageList.h"
#include "driver/cameras/UsbImageList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vyk::driver {
namespace {

// Checks who owns the planes behind an image record, when memory is reused, and how library
// records find their shots. Geometry records built here give the plane sizes, from which single
// buffers and then whole lists are allocated. Buffers either own their planes or refer to memory
// of a client or of another entry, and a referring one must not free it. Lists hold such buffers
// in fixed slots, so the tests look past the current count to see that dropped slots were emptied.
// A failed allocation leaves a buffer or list empty instead of restoring its former content.
LumxImageInfo geometry(int32_t width, int32_t height, int32_t bytesPerSample, int32_t kind)
{
    LumxImageInfo info{};
    info.Width = width;
    info.Height = height;
    info.BitsPerSample = bytesPerSample == 1 ? 8 : 12;
    info.BytesPerSample = bytesPerSample;
    info.Channels = kind;
    return info;
}

// Client records with planes of their own.
struct ClientImages {
    // All three vectors get their final size here, because records keep addresses of planes and
    // pointers keep addresses of records. Growing them later, or copying the struct, would leave
    // those addresses pointing at the old storage.
    explicit ClientImages(size_t n) : planes(n * 3, std::vector<uint8_t>(16)), records(n), pointers(n)
    {
        for (size_t i = 0; i < n; ++i) {
            // Image i uses planes 3i to 3i + 2, so image 1 has planes 3, 4 and 5.
            records[i].Version = PUX_VERSION_300V;
            records[i].channels = kKindColour;
            records[i].pRed = planes[3 * i].data();
            records[i].pGreen = planes[3 * i + 1].data();
            records[i].pBlue = planes[3 * i + 2].data();
            records[i].channelBytes = 16;
            pointers[i] = &records[i];
        }
    }
    std::vector<std::vector<uint8_t>> planes;
    std::vector<puxImg> records;
    std::vector<puxImg*> pointers;
};

TEST(ImageBuffers, PlaneSizes)
{
    // 101 * 3 + 3 = 306, down to a multiple of 4: 304 bytes a row.
    EXPECT_EQ(PlaneBytes(geometry(101, 10, 1, kKindDib)), 3040u);
    // The size is for one plane even in colour: 100 * 10 * 2 = 2000, not three times that.
    EXPECT_EQ(PlaneBytes(geometry(100, 10, 2, kKindColour)), 2000u);
    EXPECT_EQ(PlaneBytes(geometry(100, 10, 1, kKindGrey)), 1000u);
    // An unsupported kind or a negative side gives no size at all, so callers must test the result
    // before using it.
    EXPECT_FALSE(PlaneBytes(geometry(100, 10, 1, 2)));
    EXPECT_FALSE(PlaneBytes(geometry(-100, 10, 1, kKindGrey)));
    // 65536 * 65536 bytes do not fit the record's 32-bit plane size.
    EXPECT_FALSE(PlaneBytes(geometry(65536, 65536, 1, kKindGrey)));
}

TEST(ImageBuffers, OwningBufferReusesItsPlanes)
{
    PuxImageBuffer buffer;
    EXPECT_EQ(buffer.Record().Version, PUX_VERSION_300V);
    EXPECT_EQ(buffer.Record().Bytes, sizeof(puxImg));
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(101, 10, 1, kKindDib)));
    // The reference stays bound to the buffer's own record, so the later checks see each
    // reallocation through it.
    const puxImg& record = buffer.Record();
    EXPECT_TRUE(buffer.Owned());
    EXPECT_EQ(record.channelBytes, 3040u);
    EXPECT_EQ(record.orientation, 2u);
    EXPECT_EQ(record.bytesperPixel, 1u);
    void* const plane = record.pBw;

    // The grey image needs 500 bytes and the plane holds 3040, so the same memory stays. Capacity
    // keeps the allocated size while channelBytes shrinks to the size in use.
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(50, 10, 1, kKindGrey)));
    EXPECT_EQ(record.pBw, plane);
    EXPECT_EQ(buffer.Capacity(), 3040u);
    EXPECT_EQ(record.channelBytes, 500u);
    EXPECT_EQ(record.orientation, 1u);

    // A colour image needs planes the grey buffer does not have.
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(10, 10, 2, kKindColour)));
    EXPECT_EQ(record.pBw, nullptr);
    EXPECT_NE(record.pRed, nullptr);
    EXPECT_NE(record.pBlue, nullptr);
    // Kind 2 is refused, and the colour planes held until now are released as well; a failed call
    // does not keep the old image.
    EXPECT_FALSE(buffer.Allocate(2, 10));
    EXPECT_FALSE(buffer.Owned());
    EXPECT_EQ(record.pRed, nullptr);
}

TEST(ImageBuffers, RefusedSizeLeavesTheBufferEmpty)
{
    PuxImageBuffer buffer;
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(10, 10, 1, kKindGrey)));
    // A size that cannot be represented empties the buffer too, even though its old plane was
    // still usable.
    EXPECT_FALSE(buffer.AllocateForGeometry(geometry(65536, 65536, 1, kKindGrey)));
    EXPECT_FALSE(buffer.Owned());
    EXPECT_EQ(buffer.Capacity(), 0u);
    EXPECT_EQ(buffer.Record().pBw, nullptr);
}

TEST(ImageBuffers, SingleBlockColourImage)
{
    PuxImageBuffer buffer;
    // The mode is chosen before allocating, as it decides whether green and blue are parts of
    // red's block.
    buffer.SetSingleBlock(true);
    ASSERT_TRUE(buffer.Allocate(kKindColour, 100));
    const puxImg& record = buffer.Record();
    auto* red = static_cast<uint8_t*>(record.pRed);
    EXPECT_EQ(record.pGreen, red + 100);
    EXPECT_EQ(record.pBlue, red + 200);
    // Reused for a smaller image, green and blue follow the new plane size.
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(5, 5, 2, kKindColour)));
    // The new plane takes 5 * 5 * 2 = 50 bytes, so blue moves from offset 200 to 100 while the
    // block stays where it is.
    EXPECT_EQ(record.pRed, red);
    EXPECT_EQ(record.pGreen, red + 50);
    EXPECT_EQ(record.pBlue, red + 100);
    buffer.Release();
    EXPECT_EQ(record.pGreen, nullptr);
    EXPECT_EQ(record.pBlue, nullptr);
}

TEST(ImageBuffers, ReferringBufferNeverFrees)
{
    std::array<uint8_t, 300> block{};
    PuxImageBuffer buffer;
    buffer.SetSingleBlock(true);
    // Red alone is enough in single-block mode: green and blue are derived at 100 and 200 bytes,
    // so the client's block must hold 300.
    EXPECT_TRUE(buffer.Attach(kKindColour, 100, {block.data(), nullptr, nullptr}));
    EXPECT_EQ(buffer.Record().pBlue, block.data() + 200);
    EXPECT_FALSE(buffer.Owned());
    // Attached memory never counts as capacity, even for 10 bytes, which keeps a later allocation
    // from reusing a client's planes.
    EXPECT_FALSE(buffer.HasCapacity(kKindColour, 10));
    buffer.Release();  // keeps the client's planes
    EXPECT_EQ(buffer.Record().pRed, block.data());
    buffer.Reset();  // forgets them
    EXPECT_EQ(buffer.Record().pRed, nullptr);

    PuxImageBuffer threePlanes;
    // Without single-block mode there is nothing to derive the other two planes from, so leaving
    // them null is refused.
    EXPECT_FALSE(threePlanes.Attach(kKindColour, 100, {block.data(), nullptr, nullptr}));
    EXPECT_FALSE(threePlanes.Attach(2, 100, {block.data(), nullptr, nullptr}));
}

TEST(ImageBuffers, LumxBufferOwnsOrRefers)
{
    LumxImageBuffer buffer;
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(10, 10, 2, kKindColour)));
    EXPECT_EQ(buffer.Record().Channels, 3u);
    // Capacity is per plane: 10 * 10 * 2 = 200. The 50-byte image that follows therefore keeps the
    // red plane.
    EXPECT_TRUE(buffer.HasCapacity(kKindColour, 200));
    void* const red = buffer.Record().Red;
    ASSERT_TRUE(buffer.AllocateForGeometry(geometry(5, 5, 2, kKindColour)));
    EXPECT_EQ(buffer.Record().Red, red);

    std::array<uint8_t, 16> plane{};
    // Attaching to a buffer that owns planes has to free them first; otherwise the leak sanitizer
    // would report them.
    EXPECT_TRUE(buffer.Attach(kKindGrey, 16, {plane.data(), nullptr, nullptr, nullptr}));
    EXPECT_FALSE(buffer.Owned());
    EXPECT_EQ(buffer.Record().Channels, 1u);
    EXPECT_FALSE(buffer.Attach(kKindColour, 16, {plane.data(), nullptr, nullptr, nullptr}));
    EXPECT_FALSE(buffer.AllocateForGeometry(geometry(5, 5, 1, 7)));
}

TEST(ShotImageList, AllocatesAtMost36)
{
    ShotImageList shots;
    // A request for 40 succeeds with 36 entries, so callers have to read Count instead of trusting
    // the number they asked for.
    ASSERT_TRUE(shots.AllocateAll(40, geometry(8, 8, 1, kKindGrey)));
    EXPECT_EQ(shots.Count(), 36u);
    EXPECT_TRUE(shots.Entry(35).Owned());
    EXPECT_EQ(shots.Records()[35], &shots.Entry(35).Record());
    ASSERT_TRUE(shots.AllocateAll(2, geometry(8, 8, 1, kKindGrey)));
    // Shrinking the list releases the slots past the new count.
    EXPECT_FALSE(shots.Entry(2).Owned());
    // An unsupported kind fails the whole call and leaves no entries, including the two that were
    // valid before.
    EXPECT_FALSE(shots.AllocateAll(3, geometry(8, 8, 1, 5)));
    EXPECT_EQ(shots.Count(), 0u);
    EXPECT_FALSE(shots.Entry(0).Owned());
}

TEST(ShotImageList, AdoptedClientRecordsReplaceOwnedBuffers)
{
    ShotImageList shots;
    ASSERT_TRUE(shots.AllocateAll(5, geometry(4, 4, 1, kKindColour)));
    ClientImages client(3);
    shots.AdoptImages(client.pointers);
    EXPECT_EQ(shots.Count(), 3u);
    // The loop runs to 5, not 3, since the two slots that got no client record must give up their
    // planes as well.
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(shots.Entry(i).Owned()) << i;
    }
    EXPECT_EQ(shots.Entry(2).Record().pRed, client.records[2].pRed);
    // Capacity reports the client's 16 bytes although the entry does not own them.
    EXPECT_EQ(shots.Entry(2).Capacity(), 16u);
    EXPECT_EQ(shots.Entry(3).Record().pRed, nullptr);
    // A shot is found by the address of the client's record; null matches no entry.
    EXPECT_EQ(shots.IndexOfShot(&client.records[1]), 1);
    EXPECT_EQ(shots.IndexOfShot(nullptr), -1);

    // The pending count limits how many of the three pointers are adopted, and adopting uses it
    // up.
    shots.SetPendingCount(2);
    shots.AdoptPendingImages(client.pointers);
    EXPECT_EQ(shots.Count(), 2u);
    EXPECT_EQ(shots.PendingCount(), 0u);
}

TEST(ShotImageList, FindShotMatchesPlanesAndConvertsTicks)
{
    ShotImageList shots;
    ClientImages client(2);
    shots.AdoptImages(client.pointers);

    LUMX_IMAGE record{};
    record.Channels = 3;
    record.Red = client.records[1].pRed;
    record.Green = client.records[1].pGreen;
    record.Blue = client.records[0].pBlue;  // one plane of another image
    record.BitsPerSample = 12;
    record.BitMask = 0xFFF;
    record.Ticks = 2;
    record.AdditionalTicks = 1790;
    // All three planes must match. On a miss nothing is copied, so the entry's bitmask is still 0.
    EXPECT_EQ(shots.FindShot(record, true), nullptr);
    EXPECT_EQ(shots.Entry(1).Record().bitmask, 0u);

    // ticks = 2 * 1791 + 2303 - 1790 = 4095, the pair (2, 0)
    record.Blue = client.records[1].pBlue;
    PuxImageBuffer* shot = shots.FindShot(record, true);
    ASSERT_EQ(shot, &shots.Entry(1));
    EXPECT_EQ(shot->Record().stdTicks, 2u);
    EXPECT_EQ(shot->Record().addTicks, 0u);
    EXPECT_EQ(shot->Record().bytesperPixel, 2u);
    EXPECT_EQ(shot->Record().bitmask, 0xFFFu);

    record.BitsPerSample = 8;
    shot = shots.FindShot(record, false);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Record().bytesperPixel, 1u);
    // With false as the second argument, the record's 1790 additional ticks do not reach addTicks.
    EXPECT_EQ(shot->Record().stdTicks, 2u);
    EXPECT_EQ(shot->Record().addTicks, 0u);

    // A record without a plane must not match the entries whose own grey plane is null.
    LUMX_IMAGE empty{};
    empty.Channels = 1;
    EXPECT_EQ(shots.FindShot(empty, false), nullptr);
}

TEST(LumxShotList, DescribesTheShotsWithoutOwningThem)
{
    ShotImageList shots;
    ASSERT_TRUE(shots.AllocateAll(3, geometry(6, 4, 2, kKindColour)));
    LumxShotList lumx;
    // The bit depth serves one fill and is then cleared, so it has to be set again before the
    // next.
    lumx.SetBits(12);
    lumx.FillFromShots(shots);
    EXPECT_EQ(lumx.Count(), 3u);
    const LUMX_IMAGE& first = *lumx.Records()[0];
    EXPECT_EQ(first.Width, 6u);
    EXPECT_EQ(first.Height, 4u);
    EXPECT_EQ(first.Channels, 3u);
    EXPECT_EQ(first.BitsPerSample, 12u);
    EXPECT_EQ(first.Red, shots.Entry(0).Record().pRed);
    // One plane is 6 * 4 * 2 = 48 bytes.
    EXPECT_EQ(lumx.Entry(0).Capacity(), 48u);
    EXPECT_FALSE(lumx.Entry(0).Owned());

    // This frees the planes of shots 1 and 2, which the library list still points to. It must be
    // refilled before its records are used again.
    shots.AllocateAll(1, geometry(6, 4, 2, kKindColour));
    lumx.FillFromShots(shots);
    EXPECT_EQ(lumx.Count(), 1u);
    EXPECT_EQ(lumx.Records()[0]->BitsPerSample, 0u);  // the bits were used up
    EXPECT_EQ(lumx.Records()[1]->Red, nullptr);
}

TEST(UsbImageList, SharedSingleBlockOwnedByTheFirstEntry)
{
    UsbImageList images;
    images.UseSingleBlocks();
    // 4 images of 100 * 100 * 2 bytes a plane, three planes each: 240000 bytes in one block.
    ASSERT_TRUE(images.AllocateAll(4, geometry(100, 100, 2, kKindColour), true));
    EXPECT_EQ(images.Count(), 4u);
    const PuxImageBuffer& first = images.Entry(0);
    EXPECT_TRUE(first.Owned());
    // Capacity is the block's share per colour: 4 * 20000 = 80000, a third of the 240000 bytes.
    EXPECT_EQ(first.Capacity(), 80000u);
    auto* block = static_cast<uint8_t*>(first.Record().pRed);
    EXPECT_EQ(first.Record().pGreen, block + 20000);
    EXPECT_EQ(first.Record().pBlue, block + 40000);
    for (uint32_t i = 1; i < 4; ++i) {
        const puxImg& image = images.Entry(i).Record();
        EXPECT_FALSE(images.Entry(i).Owned());
        // Images lie one after another, 60000 bytes apart: image 3 starts at 180000 and its blue
        // plane at 220000, ending exactly at 240000.
        EXPECT_EQ(image.pRed, block + 3 * 20000 * i);
        EXPECT_EQ(image.pBlue, block + 3 * 20000 * i + 40000);
        EXPECT_EQ(image.dimX, 100);
        EXPECT_EQ(image.bytesperPixel, 2u);
    }
    // The last byte of the block belongs to the last image's blue plane.
    static_cast<uint8_t*>(images.Entry(3).Record().pBlue)[19999] = 1;
    // The later entries point into the first entry's block, so their planes become invalid
    // together with it.
    images.ReleaseAll();
    EXPECT_EQ(images.Count(), 0u);
}

TEST(UsbImageList, SharedPlanesAndSeparateImages)
{
    UsbImageList images;
    ASSERT_TRUE(images.AllocateAll(3, geometry(10, 10, 1, kKindColour), true));
    auto* green = static_cast<uint8_t*>(images.Entry(0).Record().pGreen);
    // Without single blocks each colour has a shared block of its own, so image 2's green lies two
    // planes of 100 bytes after image 0's.
    EXPECT_EQ(images.Entry(2).Record().pGreen, green + 200);

    ASSERT_TRUE(images.AllocateAll(2, geometry(101, 10, 1, kKindDib), true));
    auto* dib = static_cast<uint8_t*>(images.Entry(0).Record().pBw);
    EXPECT_EQ(images.Entry(1).Record().pBw, dib + 3040);
    EXPECT_FALSE(images.Entry(2).Owned());

    // With sharing off each image owns its planes, and the request for 12 is cut to 8 without
    // failing.
    ASSERT_TRUE(images.AllocateAll(12, geometry(4, 4, 1, kKindGrey), false));
    EXPECT_EQ(images.Count(), 8u);
    EXPECT_TRUE(images.Entry(7).Owned());
    EXPECT_FALSE(images.AllocateAll(2, geometry(4, 4, 1, 9), true));
    EXPECT_EQ(images.Count(), 0u);
}

}  // namespace
}  // namespace vyk::driver
