#include "app/image/VykImgAccess.h"
#include "app/image/VykImgEx.h"

#include "tests/app/image/FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace vyk::test {
namespace {

// Counts the images of this kind alive, so the tests see each delete.
int liveImages = 0;
class CountedImage : public VykImgEx {
public:
    CountedImage() { ++liveImages; }
    ~CountedImage() override { --liveImages; }
};

TEST(VykImgAccessTest, RefAccessOwnsWhatItIsGiven)
{
    liveImages = 0;
    {
        std::unique_ptr<VykImgAccess> access = std::make_unique<VykImgRefAccess>();
        EXPECT_TRUE(access->IsAvailable());
        VykImg copy;
        EXPECT_FALSE(access->GetImage(copy));
        auto* first = new CountedImage;
        ASSERT_TRUE(first->Create(2, 2, VykImg::kDib24));
        access->SetImage(first, true);
        EXPECT_EQ(access->GetImagePtr(), first);
        ASSERT_TRUE(access->GetImage(copy));
        EXPECT_EQ(copy.GetWidth(), 2);
        access->SetImage(new CountedImage, true);
        EXPECT_EQ(liveImages, 1);
        // Not owned: the handle leaves it alone.
        CountedImage kept;
        access->SetImage(&kept, false);
        EXPECT_EQ(liveImages, 1);
        access->SetImage(new CountedImage, true);
        access->SetName("DAPI");
        EXPECT_EQ(access->GetName(), "DAPI");
        ASSERT_NE(access->GetChannelData(), nullptr);
        EXPECT_EQ(access->GetChannelData()->brightness, 128);
        EXPECT_EQ(access->GetMergeRecord(), nullptr);
    }
    EXPECT_EQ(liveImages, 0);
}

class FileAccessTest : public ImageFileTest {};

TEST_F(FileAccessTest, ReadsItsFileIntoTheImage)
{
    VykImg source;
    ASSERT_TRUE(source.Create(3, 2, VykImg::kDib24));
    source.GetDibPixel(2, 1)[0] = 77;
    const std::string path = PathOf("stored.bmp");
    ASSERT_TRUE(source.Write(path, 0));

    VykImgFileAccess access(path);
    EXPECT_EQ(access.GetName(), path);
    EXPECT_EQ(access.GetImagePtr(), nullptr);
    ASSERT_NE(access.GetMergeRecord(), nullptr);
    VykImg image;
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 16, 9, 9));
    ASSERT_TRUE(access.GetImage(image));
    EXPECT_FALSE(image.HasPlanes());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetDibPixel(2, 1)[0], 77);
    access.SetName(PathOf("gone.bmp"));
    EXPECT_FALSE(access.GetImage(image));
}

TEST(FluorMergeRecordTest, AssignCopiesAtMostFiveValues)
{
    FluorMergeRecord source;
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < FluorMergeRecord::kMaxChannels; ++i) {
            source.values[a][i] = 10 * a + i + 0.5;
        }
    }
    struct Case {
        int count;
        int copied;
    };
    for (const Case c : {Case{7, 5}, Case{3, 3}, Case{-2, 0}}) {
        SCOPED_TRACE(c.count);
        source.count = c.count;
        FluorMergeRecord target;
        target.Assign(source);
        EXPECT_EQ(target.count, c.copied);
        for (int i = 0; i < FluorMergeRecord::kMaxChannels; ++i) {
            EXPECT_EQ(target.values[2][i], i < c.copied ? 20 + i + 0.5 : 0.0);
        }
    }
}

}  // namespace
}  // namespace vyk::test
