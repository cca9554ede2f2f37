#include "app/image/VykImg.h"
#include "app/pages/AviWriter.h"
#include "app/shell/TickClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vyk::test::readFileBytes;
using vyk::test::u32At;

// The file's stream scale and rate and its index: the sizes of the samples in order.
struct Video {
    std::uint32_t scale, rate;
    std::vector<std::uint32_t> sampleSizes;
};

Video readVideo(const std::filesystem::path& path)
{
    const auto b = readFileBytes(path);
    Video video{u32At(b, 128), u32At(b, 132), {}};
    const std::size_t idx1 = 220 + u32At(b, 216);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.at(idx1)), 4), "idx1");
    for (std::size_t e = idx1 + 8; e + 16 <= b.size(); e += 16)
        video.sampleSizes.push_back(u32At(b, e + 12));
    return video;
}

class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTickSource([this] { return now; });
        ASSERT_TRUE(image.Create(5, 3, VykImg::kColour8 | VykImg::kDib24));
    }
    void TearDown() override { SetTickSource({}); }

    vyk::test::TempFolder temp;
    std::uint32_t now = 0xFFFFFF00u;  // the series crosses the tick wrap
    VykImg image;
};

TEST_F(AviWriterTest, RateOptionGivesScaleAndRate)
{
    struct Case {
        int option;
        std::uint32_t scale, rate;
    };
    for (const Case c : {Case{5, 1, 5}, Case{-10, 10, 1}, Case{0, 20, 1000}}) {
        SCOPED_TRACE(c.option);
        const auto path = temp / ("r" + std::to_string(c.option) + ".avi");
        AviWriter writer;
        ASSERT_TRUE(writer.Open(c.option, now, path.string(), image));
        ASSERT_TRUE(writer.WriteFrame(image));
        writer.Close();
        const Video video = readVideo(path);
        EXPECT_EQ(video.scale, c.scale);
        EXPECT_EQ(video.rate, c.rate);
        EXPECT_EQ(video.sampleSizes, std::vector<std::uint32_t>{image.GetDibBitsSize()});
    }
}

TEST_F(AviWriterTest, RealTimeFramesKeepTheirSpacingInTwentyMillisecondSteps)
{
    const auto path = temp / "run.avi";
    AviWriter writer;
    ASSERT_TRUE(writer.Open(0, now, path.string(), image));
    EXPECT_TRUE(writer.Open(5, now, (temp / "other.avi").string(), image)) << "already open";
    const std::uint32_t start = now;
    for (std::uint32_t offset : {0u, 30u, 100u, 1000u}) {
        now = start + offset;
        ASSERT_TRUE(writer.WriteFrame(image));
    }
    writer.Close();
    EXPECT_FALSE(std::filesystem::exists(temp / "other.avi"));
    const Video video = readVideo(path);
    ASSERT_EQ(video.sampleSizes.size(), 51u);
    for (std::size_t position = 0; position < video.sampleSizes.size(); ++position)
        EXPECT_EQ(video.sampleSizes[position] != 0, position == 0 || position == 1 || position == 5 || position == 50)
            << position;
}

TEST_F(AviWriterTest, FramesAreStoredLastRowFirst)
{
    image.GetDibBits()[0] = 0xAB;  // first byte of the first row
    const auto path = temp / "rows.avi";
    AviWriter writer;
    ASSERT_TRUE(writer.Open(1, now, path.string(), image));
    ASSERT_TRUE(writer.WriteFrame(image));
    writer.Close();
    const auto bytes = readFileBytes(path);
    const std::size_t frame = 224 + 8;
    EXPECT_EQ(bytes.at(frame + 2 * image.GetDibRowBytes()), 0xAB);
}

TEST_F(AviWriterTest, FailuresOnRequestAndWithoutAFile)
{
    AviWriter writer;
    EXPECT_FALSE(writer.WriteFrame(image)) << "not open";
    EXPECT_FALSE(writer.Open(1, now, (temp / "missing" / "x.avi").string(), image));
    writer.failOpen = true;
    EXPECT_FALSE(writer.Open(1, now, (temp / "x.avi").string(), image));
    writer.failOpen = false;
    writer.failFrameAt = 2;
    ASSERT_TRUE(writer.Open(1, now, (temp / "x.avi").string(), image));
    EXPECT_TRUE(writer.WriteFrame(image));
    EXPECT_FALSE(writer.WriteFrame(image));
    EXPECT_TRUE(writer.WriteFrame(image));
    VykImg other;
    ASSERT_TRUE(other.Create(7, 3, VykImg::kColour8 | VykImg::kDib24));
    EXPECT_FALSE(writer.WriteFrame(other)) << "another frame size";
}

}  // namespace
