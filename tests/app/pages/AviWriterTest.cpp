/*
 * Writes small AVI files and reads back their headers, sample indexes and pixel data to check
 * timing, row order, failures and the roll-over to further files. Time comes from a tick source
 * that the fixture controls, so a case sets the clock before each frame. In real-time mode the
 * index holds one entry per 20 ms step, and steps without a frame have size 0. Files are read only
 * after the writer is closed or destroyed, since the index follows the frames.
 */
#include "app/image/VykImg.h"
#include "app/pages/AviWriter.h"
#include "app/shell/TickClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vyk::test::readFileBytes;
using vyk::test::u32At;

// The file's stream scale and rate and its index: the sizes of the samples in order.
struct Video {
    // Rate divided by scale gives the samples per second.
    std::uint32_t scale, rate;
    std::vector<std::uint32_t> sampleSizes;
};

Video readVideo(const std::filesystem::path& path)
{
    const auto b = readFileBytes(path);
    // The offsets hold for a file with one video stream and a 40-byte bitmap header: the stream
    // header's scale and rate are at 128 and 132, and the size of the frame list at 216. That size
    // counts from byte 220, so adding it leads to the index.
    Video video{u32At(b, 128), u32At(b, 132), {}};
    const std::size_t idx1 = 220 + u32At(b, 216);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.at(idx1)), 4), "idx1");
    // Entries of 16 bytes follow the chunk's 8-byte header, and the sample's size is in the last
    // four bytes of each. Reading to the end of the file relies on the index being the last chunk.
    for (std::size_t e = idx1 + 8; e + 16 <= b.size(); e += 16)
        video.sampleSizes.push_back(u32At(b, e + 12));
    return video;
}

// A writer whose file creation fails when asked and whose n-th sample write (1 = the first)
// fails.
class FaultyAviWriter : public AviWriter {
public:
    using AviWriter::AviWriter;
    bool failCreate = false;
    // Counting starts at 1, so 0 never matches and no write is made to fail.
    int failSampleAt = 0;

protected:
    std::unique_ptr<vyk::platform::AviFile> CreateFile(const std::string& path) override
    {
        return failCreate ? nullptr : AviWriter::CreateFile(path);
    }
    bool WriteSample(vyk::platform::AviFile& file, std::int64_t position, std::span<const std::uint8_t> bytes) override
    {
        // The counter goes up on failing calls too, so only the chosen write fails. That sample
        // never reaches the real writer.
        return ++samples_ != failSampleAt && AviWriter::WriteSample(file, position, bytes);
    }

private:
    int samples_ = 0;
};

// Standard output of a shell command; empty when it cannot be run.
std::string output(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        // Appending by length keeps zero bytes, which decoded video contains.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

bool haveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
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
    // A positive option is frames per second. A negative one is seconds per frame, so -10 gives
    // scale 10 and rate 1. Zero is real time: 20/1000 of a second per step.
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
    // Opening an open writer succeeds but changes nothing: the first file goes on and no second
    // one is created.
    EXPECT_TRUE(writer.Open(5, now, (temp / "other.avi").string(), image)) << "already open";
    const std::uint32_t start = now;
    // Offsets are divided by 20 ms and rounded down, so 30 ms falls on position 1, 100 on 5 and
    // 1000 on 50, which makes 51 entries. The unsigned sum wraps past zero on the last one, and
    // the spacing must survive that.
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
    // The frame list's contents start at 224 and the first frame has an 8-byte chunk header. With
    // three rows stored bottom up, the image's first row comes after two others.
    const std::size_t frame = 224 + 8;
    EXPECT_EQ(bytes.at(frame + 2 * image.GetDibRowBytes()), 0xAB);
}

TEST_F(AviWriterTest, FailuresOnRequestAndWithoutAFile)
{
    FaultyAviWriter writer;
    EXPECT_FALSE(writer.WriteFrame(image)) << "not open";
    EXPECT_FALSE(writer.Open(1, now, (temp / "missing" / "x.avi").string(), image));
    writer.failCreate = true;
    EXPECT_FALSE(writer.Open(1, now, (temp / "x.avi").string(), image));
    writer.failCreate = false;
    // No sample has been written yet, so this picks the second frame. One failed write does not
    // close the writer, as the third frame succeeds.
    writer.failSampleAt = 2;
    ASSERT_TRUE(writer.Open(1, now, (temp / "x.avi").string(), image));
    EXPECT_TRUE(writer.WriteFrame(image));
    EXPECT_FALSE(writer.WriteFrame(image));
    EXPECT_TRUE(writer.WriteFrame(image));
    VykImg other;
    ASSERT_TRUE(other.Create(7, 3, VykImg::kColour8 | VykImg::kDib24));
    EXPECT_FALSE(writer.WriteFrame(other)) << "another frame size";
}

TEST_F(AviWriterTest, RealTimePositionsCountFromTheFilesFirstFrameAndNeverRepeat)
{
    const auto path = temp / "steps.avi";
    AviWriter writer;
    const std::uint32_t start = now;
    ASSERT_TRUE(writer.Open(0, start, path.string(), image));
    // Time counts from the first frame at 40 ms and not from Open: 250 - 40 = 210 ms gives
    // position 10, 350 gives 17 and 360 gives 18, so there are 19 entries.
    for (std::uint32_t offset : {40u, 250u, 390u, 400u}) {
        now = start + offset;
        ASSERT_TRUE(writer.WriteFrame(image)) << offset << ": two frames in one step go on";
    }
    writer.Close();
    const Video video = readVideo(path);
    ASSERT_EQ(video.sampleSizes.size(), 19u);
    for (std::size_t position = 0; position < video.sampleSizes.size(); ++position)
        EXPECT_EQ(video.sampleSizes[position] != 0, position == 0 || position == 10 || position == 17 || position == 18)
            << position;
}

TEST_F(AviWriterTest, TheSeriesRollsOverPastTheFileLimit)
{
    const std::uint32_t frame = image.GetDibBitsSize();
    // The limit is two and a half frames. Two frames stay under it and the third passes it, so the
    // fourth starts a new file, and seven frames split into 3, 3 and 1.
    AviWriter writer(frame * 5 / 2);
    const std::uint32_t start = now;
    ASSERT_TRUE(writer.Open(0, start, (temp / "series.v1.avi").string(), image));
    for (std::uint32_t n = 0; n < 7; ++n) {
        now = start + 100 * n;
        ASSERT_TRUE(writer.WriteFrame(image)) << n;
    }
    writer.Close();
    const struct {
        const char* name;
        // Frames 100 ms apart are five steps apart, so three of them take positions 0, 5 and 10,
        // or 11 entries. The number is added before the last extension, so the dot inside the name
        // stays.
        std::size_t samples, frames;
    } files[] = {{"series.v1.avi", 11, 3}, {"series.v1_1.avi", 11, 3}, {"series.v1_2.avi", 1, 1}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Video video = readVideo(temp / file.name);
        ASSERT_EQ(video.sampleSizes.size(), file.samples) << "each file starts at position 0";
        EXPECT_NE(video.sampleSizes.front(), 0u);
        EXPECT_EQ(std::count(video.sampleSizes.begin(), video.sampleSizes.end(), frame), static_cast<long>(file.frames));
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "series_1.avi"));
}

// The frames a standard decoder reads back equal the source images, top row first.
TEST_F(AviWriterTest, AStandardDecoderReadsTheFramesBack)
{
    if (!haveTool("ffprobe") || !haveTool("ffmpeg"))
        GTEST_SKIP() << "ffprobe or ffmpeg not installed";
    VykImg frame;
    ASSERT_TRUE(frame.Create(400, 300, VykImg::kColour8 | VykImg::kDib24));
    const std::size_t bytes = frame.GetDibBitsSize();
    // 400 pixels of three bytes already make a multiple of four, so the rows have no padding and
    // can be compared byte by byte with the decoder's output.
    ASSERT_EQ(frame.GetDibRowBytes(), 1200u);
    const auto path = temp / "replay.avi";
    std::vector<std::uint8_t> sources;
    {
        // Close is not called here; leaving the block destroys the writer, which must complete the
        // file before the decoder reads it.
        AviWriter writer;
        ASSERT_TRUE(writer.Open(5, now, path.string(), frame));
        for (int n = 0; n < 30; ++n) {
            // The pattern changes with column, row and frame, so flipped rows, swapped colour
            // bytes or repeated frames would all show up as differences.
            for (std::size_t i = 0; i < bytes; ++i)
                frame.GetDibBits()[i] = static_cast<std::uint8_t>(i * 7 + i / 1200 * 13 + n * 31);
            sources.insert(sources.end(), frame.GetDibBits(), frame.GetDibBits() + bytes);
            ASSERT_TRUE(writer.WriteFrame(frame));
        }
    }
    const std::string probe = "ffprobe -v error -count_frames -show_entries "
                              "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 ";
    EXPECT_EQ(output(probe + path.string()), "rawvideo,video,400,300,5/1,30\n") << "one stream";
    // bgr24 is the byte order of a 24-bit DIB, and the decoder returns rows from the top, so the
    // output should equal the sources directly.
    const std::string decoded = output("ffmpeg -v error -i " + path.string() + " -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(decoded.size(), sources.size());
    EXPECT_TRUE(std::equal(sources.begin(), sources.end(), decoded.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));

    const auto slow = temp / "slow.avi";
    {
        AviWriter writer;
        ASSERT_TRUE(writer.Open(-3, now, slow.string(), frame));
        ASSERT_TRUE(writer.WriteFrame(frame));
        ASSERT_TRUE(writer.WriteFrame(frame));
    }
    EXPECT_EQ(output(probe + slow.string()), "rawvideo,video,400,300,1/3,2\n") << "one frame per 3 s";
}

}  // namespace
