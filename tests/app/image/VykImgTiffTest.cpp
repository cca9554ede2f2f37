/*
 * Tests TIFF writing and reading against outside tools and against altered files. Known sample
 * patterns go into planes or a DIB, are written in one of three modes, and are read back by
 * ImageMagick and libtiff tools; in the other direction their files are read by VykImg. The
 * remaining tests cover what PackTiffRecord refuses and which changed header fields make ReadTiff
 * fail. The byte offsets used rest on the fixed layout that the writer produces.
 */
#include "app/image/ImgByteSource.h"
#include "app/image/TiffInfo.h"
#include "app/image/VykImg.h"

#include "tests/app/image/FileTestSupport.h"
#include "tests/app/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyk::test {
namespace {

// With a width of 5 a DIB row has 15 bytes of pixels and one of padding. TIFF rows are packed, so
// padding that slipped into a strip would change both its size and its samples.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Interleaved R, G, B samples of a 5 x 3 image, as the peers dump them (16-bit little-endian).
using Samples = std::vector<unsigned>;

Samples PeerSamples(const std::filesystem::path& file, int bits, const std::filesystem::path& dump)
{
    const ToolRun run = RunTool("convert " + Quote(file) + " -depth " + std::to_string(bits) + " -endian LSB rgb:" + Quote(dump));
    // A fatal assertion would return without a value, which this function cannot do, so a failed
    // tool run is recorded and the comparison goes on.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const Bytes raw = ReadBytes(dump);
    Samples samples;
    for (std::size_t i = 0; i < raw.size(); i += bits / 8) {
        // The low byte comes first: 0x2D followed by 0x01 gives 0x012D = 301.
        samples.push_back(bits == 8 ? raw[i] : static_cast<unsigned>(raw[i] | raw[i + 1] << 8));
    }
    return samples;
}

Samples OurSamples(const VykImg& image)
{
    Samples samples;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* row = image.GetColourRow(c, y);
                samples.push_back(image.GetBytesPerSample() == 1 ? row[x] : Sample16(row, image.GetWidth(), x, 0));
            }
        }
    }
    return samples;
}

Bytes SourceRaw(const Samples& samples, int bits)
{
    Bytes raw;
    for (unsigned v : samples) {
        raw.push_back(static_cast<std::uint8_t>(v));
        if (bits == 16) {
            raw.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    return raw;
}

Samples Pattern(int bits)
{
    Samples samples;
    for (unsigned i = 0; i < 3 * kWidth * kHeight; ++i) {
        // Odd steps make all 45 samples differ, so swapped channels or rows show up. The 8-bit
        // values wrap, as i = 15 gives 262 mod 256 = 6; the largest 16-bit value is 301 + 1409 x
        // 44 = 62297.
        samples.push_back(bits == 8 ? (7 + 17 * i) % 256 : (301 + 1409 * i) % 65536);
    }
    return samples;
}

class VykImgTiffTest : public ImageFileTest {};

TEST_F(VykImgTiffTest, OurFilesOpenInThePeers)
{
    struct Case {
        const char* name;
        int mode;
        int bits;
    };
    for (const Case c : {Case{"planes16", 0, 16}, Case{"dib", 1, 8}, Case{"grey16", 2, 16}}) {
        SCOPED_TRACE(c.name);
        VykImg image;
        Samples expected;
        if (c.mode == 0) {
            ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 16, kWidth, kHeight));
            expected = Pattern(16);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                // The plane is addressed as one long row 0 with x running up to 14, which works
                // because plane rows follow each other without padding.
                SetSample16(image.GetRedPlane(), kWidth, i, 0, static_cast<std::uint16_t>(expected[3 * i]));
                SetSample16(image.GetGreenPlane(), kWidth, i, 0, static_cast<std::uint16_t>(expected[3 * i + 1]));
                SetSample16(image.GetBluePlane(), kWidth, i, 0, static_cast<std::uint16_t>(expected[3 * i + 2]));
            }
        } else if (c.mode == 1) {
            ASSERT_TRUE(image.Create(kWidth, kHeight, VykImg::kDib24));
            expected = Pattern(8);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                std::uint8_t* pixel = image.GetDibPixel(i % kWidth, i / kWidth);
                pixel[2] = static_cast<std::uint8_t>(expected[3 * i]);
                pixel[1] = static_cast<std::uint8_t>(expected[3 * i + 1]);
                pixel[0] = static_cast<std::uint8_t>(expected[3 * i + 2]);
            }
        } else {
            ASSERT_TRUE(image.Create(kWidth, kHeight, VykImg::kGrey16));
            for (int i = 0; i < kWidth * kHeight; ++i) {
                const auto grey = static_cast<std::uint16_t>(1000 + 4001 * i);
                image.SetGrey16(i % kWidth, i / kWidth, grey);
                // Mode 2 writes grey as three equal channels, so each grey value is expected three
                // times.
                expected.insert(expected.end(), {grey, grey, grey});
            }
        }
        const std::string path = PathOf(std::string(c.name) + ".tif");
        ASSERT_TRUE(image.Write(path, c.mode));
        const Bytes file = ReadBytes(path);
        const std::uint32_t stripBytes = 3u * (c.bits / 8) * kWidth * kHeight;
        // The strip starts after 8 bytes of header, 2 of entry count, 8 entries of 12, 4 for the
        // next directory and three 16-bit sample depths: 8 + 2 + 96 + 4 + 6 = 116. A 16-bit file
        // adds 3 x 2 x 15 = 90 and so has 206 bytes.
        EXPECT_EQ(file.size(), 116 + stripBytes);
        EXPECT_EQ(GetU32(file, 10 + 4 * 12 + 8), 116u);
        EXPECT_EQ(GetU32(file, 10 + 7 * 12 + 8), stripBytes);

        const ToolRun info = RunTool("tiffinfo " + Quote(path));
        EXPECT_EQ(info.exitCode, 0) << info.output;
        EXPECT_EQ(info.output.find("Warning"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Bits/Sample: " + std::to_string(c.bits)), std::string::npos) << info.output;
        EXPECT_EQ(PeerSamples(path, c.bits, folder / "dump.raw"), expected);
    }
}

TEST_F(VykImgTiffTest, PeerFilesReadWithTheirSamples)
{
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const Samples source = Pattern(bits);
        const auto raw = folder / "source.raw";
        WriteBytes(raw, SourceRaw(source, bits));
        const auto magick = folder / "magick.tif";
        const auto copied = folder / "tiffcp.tif";
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        // Rows per strip equal to the height put the image into a single strip; together with no
        // compression this is the form that Read accepts.
        ToolRun run = RunTool("convert -size " + size + " -depth " + std::to_string(bits) + " -endian LSB rgb:" + Quote(raw)
                              + " -compress none -define tiff:rows-per-strip=" + std::to_string(kHeight) + " -alpha off " + Quote(magick));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        run = RunTool("tiffcp -c none -r " + std::to_string(kHeight) + " " + Quote(magick) + " " + Quote(copied));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const auto& file : {magick, copied}) {
            SCOPED_TRACE(file.filename().string());
            VykImg image;
            ASSERT_TRUE(image.Read(file.string()));
            EXPECT_EQ(image.GetWidth(), kWidth);
            EXPECT_EQ(image.GetHeight(), kHeight);
            EXPECT_EQ(image.GetBitsPerSample(), static_cast<std::uint32_t>(bits));
            EXPECT_EQ(image.name, "<TIFF_IMAGE>");
            EXPECT_EQ(OurSamples(image), source);
        }
        // These variants break one condition each: LZW compression, one strip per row, and
        // big-endian byte order.
        for (const char* options : {"-c lzw", "-c none -r 1", "-c none -B"}) {
            SCOPED_TRACE(options);
            const auto refused = folder / "refused.tif";
            run = RunTool(std::string("tiffcp ") + options + " " + Quote(magick) + " " + Quote(refused));
            ASSERT_EQ(run.exitCode, 0) << run.output;
            VykImg image;
            // Filling the image first shows that a failed Read also drops the planes and the DIB
            // it held before.
            ASSERT_TRUE(image.Create(2, 2, VykImg::kColour8 | VykImg::kDib24));
            EXPECT_FALSE(image.Read(refused.string()));
            EXPECT_FALSE(image.HasPlanes());
            EXPECT_EQ(image.GetDataFlags(), 0);
        }
    }
}

TEST_F(VykImgTiffTest, PackRefusesWhatItCannotWrite)
{
    struct Case {
        const char* name;
        int width;
        int kind;
        int mode;
        int status;
    };
    const std::vector<Case> cases = {
        {"invalid mode", 3, VykImg::kDib24, 3, ImgStatus::kInvalidMode},
        {"no DIB for mode 1", 3, VykImg::kColour8, 1, ImgStatus::kIncomplete},
        {"no grey for mode 2", 3, VykImg::kColour8, 2, ImgStatus::kIncomplete},
        {"grey only in mode 0", 3, VykImg::kGrey8, 0, ImgStatus::kInternal},
        {"wider than a SHORT", 65536, VykImg::kDib24, 1, ImgStatus::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VykImg image;
        // The image itself is valid in each case, so the refusal comes from the mode or the field
        // range: 65536 is one more than a 16-bit field can hold.
        ASSERT_TRUE(image.Create(c.width, 1, c.kind));
        TiffInfo record;
        EXPECT_FALSE(image.PackTiffRecord(record, c.mode));
        EXPECT_EQ(image.status.GetCode(), c.status);
    }
    VykImg empty;
    TiffInfo record;
    EXPECT_FALSE(empty.PackTiffRecord(record, 0));
    EXPECT_EQ(empty.status.GetCode(), ImgStatus::kIncomplete);
}

TEST_F(VykImgTiffTest, Mode0TakesTheDibWithoutPlanes)
{
    VykImg image;
    ASSERT_TRUE(image.Create(3, 2, VykImg::kDib24));
    std::uint8_t* pixel = image.GetDibPixel(1, 1);
    pixel[0] = 1;
    pixel[1] = 2;
    pixel[2] = 3;
    TiffInfo record;
    ASSERT_TRUE(image.PackTiffRecord(record, 0));
    EXPECT_EQ(record.bitsPerSample[0], 8);
    EXPECT_EQ(record.stripBytes, 18);
    // Pixel (1, 1) is sample group 3 + 1 = 4, at byte 12, because the record's rows are packed to
    // 9 bytes. In the DIB the rows are padded to 12 and the channels run blue, green, red, hence
    // the reversed values.
    const std::uint8_t* sample = record.data.get() + 3 * (3 + 1);
    EXPECT_EQ(sample[0], 3);
    EXPECT_EQ(sample[1], 2);
    EXPECT_EQ(sample[2], 1);
}

// A valid 2 x 2 file of ours, then one field changed per case.
TEST_F(VykImgTiffTest, HostileFilesAreRefused)
{
    VykImg source;
    ASSERT_TRUE(source.Create(2, 2, VykImg::kDib24));
    MemorySink sink;
    ASSERT_TRUE(source.WriteTiff(sink, 1));
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool u16;
    };
    // The directory starts at byte 8 with its entry count. Entry n lies at 10 + 12 n, with its
    // type at +2, its count at +4 and its value at +8, and the link to the next directory is at
    // 106. A strip of 11 bytes is one less than the 2 x 2 x 3 = 12 needed.
    const std::vector<Case> cases = {
        {"strip bytes beyond the end", 10 + 7 * 12 + 8, 0x7FFFFFF0, false},
        {"strip shorter than the image", 10 + 7 * 12 + 8, 11, false},
        {"strip offset beyond the end", 10 + 4 * 12 + 8, 0xFFFFFFF0, false},
        {"bits per sample beyond the end", 10 + 2 * 12 + 8, 0xFFFFFF00, false},
        {"entry count 65535", 8, 65535, true},
        {"next directory is itself", 106, 8, false},
        {"first directory beyond the end", 4, 0x10000000, false},
        {"big-endian mark", 2, 0x2A00, true},
        {"compressed", 10 + 7 * 12, 259, true},
        {"SHORT bits-per-sample count 1", 10 + 2 * 12 + 4, 1, false},
        {"width 0", 10 + 8, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps the changes from adding up.
        Bytes bytes = sink.data;
        c.u16 ? PutU16(bytes, c.offset, c.value) : PutU32(bytes, c.offset, c.value);
        if (std::string(c.name) == "compressed") {
            // Tag 259 is the TIFF compression tag, and it needs a value too: 5 stands for LZW.
            PutU32(bytes, c.offset + 8, 5);
        }
        ImgMemorySource memory(bytes);
        VykImg image;
        EXPECT_FALSE(image.ReadTiff(memory));
        EXPECT_FALSE(image.HasPlanes());
    }
    ImgMemorySource intact(sink.data);
    VykImg image;
    // The unchanged bytes must load, which ties the refusals above to the changed fields and not
    // to the base file.
    EXPECT_TRUE(image.ReadTiff(intact));
}

}  // namespace
}  // namespace vyk::test
