// The gallery's fluorescence channel entries: merge rules, weights over the channel cache,
// shifts, saving at 8 and 16 bits, over small channel images.
#include "app/dialogs/FluorGalleryChannels.h"

#include "app/image/VykImgConvert.h"
#include "app/shell/VykPreferences.h"
#include "tests/app/dialogs/ChannelOwner.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A 4 x 3 intensity image: 8-bit as a DIB, 16-bit as colour planes (the image operations work
// on the DIB when there is one).
void MakeChannel(VykImg& image, int bytes, int seed)
{
    if (bytes == 1) {
        ASSERT_TRUE(image.Create(4, 3, VykImg::kDib24));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                std::fill(image.GetDibPixel(x, y), image.GetDibPixel(x, y) + 3, static_cast<std::uint8_t>(40 * x + 20 * y + seed));
        return;
    }
    ASSERT_TRUE(image.Create(4, 3, VykImg::kColour16));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<std::uint16_t*>(image.GetColourRow(c, y))[x] = static_cast<std::uint16_t>(9000 * x + 5000 * y + seed);
    image.MarkPlanesChanged();
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FluorGalleryChannelsTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<GalleryCmdProc>();
        gallery = std::make_unique<FluorGalleryChannels>(cmdProc.get(), &page);
    }
    void TearDown() override
    {
        gallery.reset();
        PagePresenterFixture::TearDown();
    }
    GalleryCmdProc& shell() { return static_cast<GalleryCmdProc&>(*cmdProc); }
    std::string folder() const { return temp.path().string() + "/"; }
    // Channel images of `bytes` per sample for the channels given, written as TIFF files too.
    void AddChannels(std::initializer_list<int> channels, int bytes)
    {
        std::array<FluorSessionImage, FluorProject::kChannels> images;
        for (int channel : channels) {
            MakeChannel(page.images[channel], bytes, channel);
            images[channel] = {"c" + std::to_string(channel) + ".TIF", 0, 0, "C" + std::to_string(channel)};
            ASSERT_TRUE(page.images[channel].Write(folder() + images[channel].fileName, 0));
        }
        ASSERT_EQ(gallery->AddChannelImages(folder(), images), static_cast<int>(channels.size()) - 1);
    }

    ChannelOwner page;
    std::unique_ptr<FluorGalleryChannels> gallery;
};

TEST_F(FluorGalleryChannelsTest, TheMergedViewNeedsTwoUsedEntriesOfOneKind)
{
    AddChannels({0, 1, 2}, 1);
    gallery->OnUseClicked(1, false);
    gallery->OnUseClicked(2, false);
    EXPECT_FALSE(gallery->SetMergeMode()) << "one used entry";
    gallery->OnUseClicked(2, true);
    gallery->OnColourClicked(2, false);
    EXPECT_FALSE(gallery->SetMergeMode()) << "one in colour, one grey";
    gallery->OnColourClicked(0, false);
    FluorMergeRecord record;
    record.count = 7;
    gallery->GetChannelSettings(record);
    EXPECT_EQ(record.count, 7) << "merged view off";

    ASSERT_TRUE(gallery->SetMergeMode());
    ASSERT_NE(gallery->Merge(), nullptr);
    EXPECT_EQ(gallery->Merge()->entries, (std::vector<int>{0, 2}));
    EXPECT_EQ(shell().shown, &gallery->Merge()->image);
    EXPECT_TRUE(gallery->Merge()->image.IsValid());
    gallery->GetChannelSettings(record);
    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(record.values[0][1], 420);
    EXPECT_EQ(record.values[1][0], 100);
    EXPECT_EQ(record.values[2][0], 128);
    gallery->ClearMerge();
    EXPECT_FALSE(gallery->IsMergeShown());
}

TEST_F(FluorGalleryChannelsTest, AWeightScalesTheCacheSaturating)
{
    for (int bytes : {1, 2}) {
        SCOPED_TRACE(bytes);
        gallery->RemoveAll();
        AddChannels({0}, bytes);
        gallery->OnWeightChanged(0, 128);
        VykImg* entry = gallery->Entries()[0].access->GetImagePtr();
        const VykImg* cache = gallery->CacheImage();
        ASSERT_NE(cache, nullptr);
        ASSERT_NE(entry, cache);
        if (bytes == 1) {
            ASSERT_EQ(entry->GetDibBitsSize(), cache->GetDibBitsSize());
            EXPECT_EQ(std::memcmp(entry->GetDibBits(), cache->GetDibBits(), cache->GetDibBitsSize()), 0);
        } else {
            EXPECT_EQ(std::memcmp(entry->GetRow16Plane0(2), cache->GetRow16Plane0(2), 8), 0);
        }

        gallery->OnWeightChanged(0, 0);
        entry = gallery->Entries()[0].access->GetImagePtr();
        EXPECT_EQ(gallery->Weight(0), 256);
        EXPECT_EQ(gallery->Entries()[0].access->GetChannelData()->brightness, 256);
        const unsigned limit = bytes == 1 ? 255 : 65535;
        for (int x = 0; x < 4; ++x) {
            const unsigned before = bytes == 1 ? cache->GetDibPixel(x, 2)[0] : cache->GetRow16Plane0(2)[x];
            const unsigned after = bytes == 1 ? entry->GetDibPixel(x, 2)[0] : entry->GetRow16Plane0(2)[x];
            EXPECT_EQ(after, std::min(2 * before, limit)) << x;
        }
    }
}

TEST_F(FluorGalleryChannelsTest, ShiftsAddUpAndGoToTheirChannelsPairs)
{
    AddChannels({0, 2}, 1);
    gallery->Select(1);
    gallery->ShiftSelected(2, 0, true);
    gallery->ShiftSelected(2, 0, true);
    EXPECT_EQ(gallery->Entries()[1].access->GetChannelData()->shiftX, 4);
    EXPECT_TRUE(gallery->IsShifted(1));
    gallery->Select(0);
    gallery->ShiftSelected(-1, 3, false);
    cmdProc->GetPreferences().channelShifts.fill(9);
    gallery->StoreShiftsToPreferences();
    EXPECT_EQ(cmdProc->GetPreferences().channelShifts, (std::array<std::int32_t, 10>{-1, 3, 0, 0, 4, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(gallery->SetMergeMode());
    gallery->ShiftSelected(1, 1, true);
    EXPECT_TRUE(page.resetEnabled);
    EXPECT_GT(page.modified, 0);
}

TEST_F(FluorGalleryChannelsTest, SavingByTheCaptureFormat)
{
    AddChannels({0, 2}, 2);
    ASSERT_TRUE(gallery->SetMergeMode());
    cmdProc->saveFormat = 2;
    ASSERT_TRUE(gallery->SaveMergedImage(folder() + "m16.TIF"));
    VykImg read;
    ASSERT_TRUE(read.Read(folder() + "m16.TIF"));
    EXPECT_EQ(read.GetBytesPerSample(), 2);
    EXPECT_TRUE(prompts.empty());

    // A channel file that holds only 8 bits: the user is told and the merge is saved at 8 bits.
    VykImg eight;
    MakeChannel(eight, 1, 5);
    ASSERT_TRUE(eight.Write(folder() + "c2.TIF", 0));
    ASSERT_TRUE(gallery->SaveMergedImage(folder() + "m8.TIF"));
    ASSERT_EQ(prompts, std::vector<std::string>{"Image will be saved in 8 bit resolution."});
    ASSERT_TRUE(read.Read(folder() + "m8.TIF"));
    EXPECT_EQ(read.GetBytesPerSample(), 1);

    // The merged view of the page's 8-bit channel images as JPEG files of the format's quality.
    gallery->RemoveAll();
    AddChannels({0, 2}, 1);
    ASSERT_TRUE(gallery->SetMergeMode());
    for (const auto& [format, quality] : {std::pair{3, 100}, {4, 90}, {5, 80}}) {
        SCOPED_TRACE(format);
        cmdProc->saveFormat = format;
        const std::string path = folder() + "m" + std::to_string(format) + ".JPG";
        ASSERT_TRUE(gallery->SaveMergedImage(path));
        VykImgEx same;
        ASSERT_TRUE(same.Copy(gallery->Merge()->image));
        ASSERT_TRUE(same.Write(folder() + "expected.JPG", quality));
        EXPECT_EQ(Bytes(path), Bytes(folder() + "expected.JPG"));
    }
}

} // namespace
