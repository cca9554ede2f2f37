/*
 * Writes small AVI files through AviFile, reads them back as bytes and checks the container layout
 * by hand. The order exercised is create, one createStream, writes at rising positions, then close
 * or destruction, and the bytes are parsed only after that last step. parse gathers header fields
 * and frames into a Parsed, which the tests compare with what they passed in. Where ffprobe is
 * installed, it gives a second reading that does not depend on parse.
 */
#include "platform/avi/AviFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vyk::test::fourccAt;
using vyk::test::readFileBytes;
using vyk::test::u32At;

using vyk::platform::AviFile;
using vyk::platform::AviStreamInfo;

// Walks the file as a reader does: RIFF, the header list with its stream, the frame list and
// the index, each chunk inside its parent.
struct Parsed {
    // Playback speed is rate / scale frames per second, so a rate of 1000 with a scale of 20 means
    // 50.
    std::uint32_t scale = 0, rate = 0, quality = 0, length = 0, totalFrames = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t bitCount = 0;
    std::vector<std::vector<std::uint8_t>> frames;  // by index entry
    // Grows in step with frames: flags[i] belongs to frames[i].
    std::vector<std::uint32_t> flags;
};

// Checks with EXPECT_ throughout, because the fatal ASSERT_ macros need a function that returns
// void; the walk therefore goes on after a mismatch.
Parsed parse(const std::vector<std::uint8_t>& b)
{
    Parsed p;
    EXPECT_EQ(fourccAt(b, 0), "RIFF");
    // The RIFF size leaves out its own id and size field, hence the 8.
    EXPECT_EQ(u32At(b, 4) + 8, b.size());
    EXPECT_EQ(fourccAt(b, 8), "AVI ");
    std::size_t at = 12, moviFourcc = 0;
    while (at + 8 <= b.size()) {
        const std::string id = fourccAt(b, at);
        const std::uint32_t size = u32At(b, at + 4);
        EXPECT_LE(at + 8 + size, b.size()) << id;
        if (id == "LIST" && fourccAt(b, at + 8) == "hdrl") {
            // Skips "LIST", the list size and "hdrl", 4 bytes each. From here the offsets are
            // fixed: each chunk has an 8-byte header, and avih and strh carry 56 bytes of payload.
            const std::size_t avih = at + 12;
            EXPECT_EQ(fourccAt(b, avih), "avih");
            p.totalFrames = u32At(b, avih + 8 + 16);
            const std::size_t strl = avih + 8 + 56;
            EXPECT_EQ(fourccAt(b, strl + 8), "strl");
            const std::size_t strh = strl + 12;
            EXPECT_EQ(fourccAt(b, strh), "strh");
            EXPECT_EQ(fourccAt(b, strh + 8), "vids");
            p.scale = u32At(b, strh + 8 + 20);
            p.rate = u32At(b, strh + 8 + 24);
            p.length = u32At(b, strh + 8 + 32);
            p.quality = u32At(b, strh + 8 + 40);
            const std::size_t strf = strh + 8 + 56;
            EXPECT_EQ(fourccAt(b, strf), "strf");
            EXPECT_EQ(u32At(b, strf + 4), 40u);
            p.width = static_cast<std::int32_t>(u32At(b, strf + 12));
            p.height = static_cast<std::int32_t>(u32At(b, strf + 16));
            p.bitCount = static_cast<std::uint16_t>(b.at(strf + 22) | b.at(strf + 23) << 8);
        } else if (id == "LIST" && fourccAt(b, at + 8) == "movi") {
            // Index offsets count from this fourcc, not from the file start, so the movi list has
            // to be met before idx1.
            moviFourcc = at + 8;
        } else if (id == "idx1") {
            for (std::size_t e = at + 8; e + 16 <= at + 8 + size; e += 16) {
                EXPECT_EQ(fourccAt(b, e), "00db");
                const std::size_t chunk = moviFourcc + u32At(b, e + 8);
                EXPECT_EQ(fourccAt(b, chunk), "00db");
                EXPECT_EQ(u32At(b, chunk + 4), u32At(b, e + 12));
                p.flags.push_back(u32At(b, e + 4));
                p.frames.emplace_back(b.begin() + long(chunk + 8), b.begin() + long(chunk + 8 + u32At(b, e + 12)));
            }
        }
        // The pad byte after an odd payload is not part of its size: a size of 3 advances by 8 + 3
        // + 1 = 12.
        at += 8 + size + (size & 1);
    }
    EXPECT_NE(moviFourcc, 0u);
    return p;
}

TEST(AviFileTest, FramesAtTheirPositionsWithEmptySamplesBetween)
{
    vyk::test::TempFolder temp;
    const auto path = temp / "run.avi";
    auto file = AviFile::create(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->createStream({20, 1000, 10000, 3, 2}));
    EXPECT_FALSE(file->createStream({20, 1000, 10000, 3, 2})) << "one stream";
    // A row of 3 pixels at 3 bytes is 9 bytes, padded to 12; two rows make 24.
    const std::vector<std::uint8_t> first(24, 0x11), second(24, 0x22);
    EXPECT_TRUE(file->write(0, first, AviFile::kKeyFrame));
    // Jumping from 0 to 3 leaves positions 1 and 2 to be filled with empty samples, so the length
    // becomes 4 although only two frames were written.
    EXPECT_TRUE(file->write(3, second, AviFile::kKeyFrame));
    EXPECT_FALSE(file->write(2, first, AviFile::kKeyFrame)) << "a position already passed";
    ASSERT_TRUE(file->close());

    const Parsed p = parse(readFileBytes(path));
    EXPECT_EQ(p.scale, 20u);
    EXPECT_EQ(p.rate, 1000u);
    EXPECT_EQ(p.quality, 10000u);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.bitCount, 24);
    EXPECT_EQ(p.length, 4u);
    EXPECT_EQ(p.totalFrames, 4u);
    ASSERT_EQ(p.frames.size(), 4u);
    EXPECT_EQ(p.frames[0], first);
    EXPECT_TRUE(p.frames[1].empty());
    EXPECT_TRUE(p.frames[2].empty());
    EXPECT_EQ(p.frames[3], second);
    EXPECT_EQ(p.flags, (std::vector<std::uint32_t>{0x10, 0, 0, 0x10}));
}

TEST(AviFileTest, OddFrameSizesArePaddedAndAPeerReadsTheStream)
{
    vyk::test::TempFolder temp;
    const auto path = temp / "odd.avi";
    {
        auto file = AviFile::create(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->createStream({1, 5, 10000, 1, 1}));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(file->write(i, std::vector<std::uint8_t>{1, 2, 3}, AviFile::kKeyFrame));
    }  // closed by its destructor
    const Parsed p = parse(readFileBytes(path));
    ASSERT_EQ(p.frames.size(), 3u);
    EXPECT_EQ(p.frames[2], (std::vector<std::uint8_t>{1, 2, 3}));

    // Skipping ends the test here, so the checks that need no outside tool come first.
    if (std::system("command -v ffprobe > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe not installed";
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=codec_type,width,height,nb_read_frames,r_frame_rate -of csv=p=0 '" +
                                path.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // The result is kept rather than asserted at once, since a failing ASSERT_ would return before
    // pclose.
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read);
    // ffprobe prints fields in its own order, so the rate 5/1 comes before the count of 3 despite
    // the order requested.
    EXPECT_EQ(std::string(line), "video,1,1,5/1,3\n");
}

TEST(AviFileTest, RefusesWhatItCannotWrite)
{
    vyk::test::TempFolder temp;
    // The parent folder was not made, and create does not make it.
    EXPECT_EQ(AviFile::create(temp / "missing" / "x.avi"), nullptr);
    auto file = AviFile::create(temp / "x.avi");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->write(0, std::vector<std::uint8_t>(3), AviFile::kKeyFrame)) << "no stream yet";
    // A width of 0 is refused here and a scale of 0 below; no stream exists yet, so the one-stream
    // rule is not what refuses them.
    EXPECT_FALSE(file->createStream({1, 1, 0, 0, 2}));
    EXPECT_FALSE(file->createStream({0, 1, 0, 2, 2}));
}

}  // namespace
