#include "app/image/ImgByteSource.h"
#include "app/image/VykImg.h"

#include "tests/app/image/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyk::test {
namespace {

// Distinct B, G, R bytes for every pixel of the DIB.
void FillDib(VykImg& image)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t* pixel = image.GetDibPixel(x, y);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>(11 * x + 70 * y + 50 * c);
            }
        }
    }
}

// The image as top-down R, G, B bytes, the form ImageMagick dumps.
Bytes DibAsRgb(const VykImg& image)
{
    Bytes rgb;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t* pixel = image.GetDibPixel(x, y);
            rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return rgb;
}

class VykImgBmpTest : public ImageFileTest {
protected:
    // A 7 x 3 source made by ImageMagick as a BMP3 file of `type`, with its pixels.
    std::filesystem::path MagickBmp(const std::string& type, const std::string& extra, Bytes& rgb)
    {
        rgb.clear();
        for (int i = 0; i < 7 * 3; ++i) {
            // 21 colours: more than a 4-bit palette holds.
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(12 * i), static_cast<std::uint8_t>(200 - 9 * i), 17});
        }
        WriteBytes(folder / "source.rgb", rgb);
        const auto file = folder / (type + ".bmp");
        const ToolRun run = RunTool("convert -size 7x3 -depth 8 rgb:" + Quote(folder / "source.rgb") + " -type " + type + " " + extra
                                    + " BMP3:" + Quote(file));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return file;
    }
};

TEST_F(VykImgBmpTest, Width7WritesPaddedRowsBottomUp)
{
    VykImg image;
    ASSERT_TRUE(image.Create(7, 2, VykImg::kDib24));
    FillDib(image);
    const std::string path = PathOf("seven.BMP");
    ASSERT_TRUE(image.Write(path, 0));
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 54u + 24 * 2);
    EXPECT_EQ(GetU32(file, 2), 54u + 24 * 2);
    EXPECT_EQ(GetU32(file, 10), 54u);
    // The file's first row is the image's last; three zero bytes pad each row.
    for (int x = 0; x < 7; ++x) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(file[54 + 3 * x + c], image.GetDibPixel(x, 1)[c]);
            EXPECT_EQ(file[54 + 24 + 3 * x + c], image.GetDibPixel(x, 0)[c]);
        }
    }
    EXPECT_EQ(file[54 + 21], 0);
    EXPECT_EQ(file[54 + 23], 0);

    const ToolRun run = RunTool("convert " + Quote(path) + " -depth 8 rgb:" + Quote(folder / "dump.rgb"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadBytes(folder / "dump.rgb"), DibAsRgb(image));

    VykImg back;
    ASSERT_TRUE(back.Read(path));
    EXPECT_EQ(DibAsRgb(back), DibAsRgb(image));
    EXPECT_EQ(back.name, path);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(VykImgBmpTest, MagickFilesReadBack)
{
    Bytes rgb;
    const auto truecolor = MagickBmp("truecolor", "", rgb);
    VykImg image;
    ASSERT_TRUE(image.Read(truecolor.string()));
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(DibAsRgb(image), rgb);
    EXPECT_TRUE(prompts.empty());

    // The palette file's colours reach the palette; its pixels are indices into it.
    // ImageMagick compresses a palette file unless told not to.
    const auto palette = MagickBmp("palette", "-compress none", rgb);
    ASSERT_TRUE(image.Read(palette.string()));
    EXPECT_TRUE(prompts.empty());
    ASSERT_EQ(image.GetDibHeader()->biBitCount, 8);
    const auto entries = image.GetPalette();
    ASSERT_EQ(entries.size(), image.GetPaletteColours());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            const std::uint8_t index = image.GetDibRow(y)[x];
            ASSERT_LT(index, entries.size());
            const std::uint8_t* expected = &rgb[3 * (7 * y + x)];
            EXPECT_EQ(entries[index].red, expected[0]);
            EXPECT_EQ(entries[index].green, expected[1]);
            EXPECT_EQ(entries[index].blue, expected[2]);
        }
    }
    // Written again, the palettised image keeps its own header and table.
    const std::string again = PathOf("again.bmp");
    ASSERT_TRUE(image.Write(again, 0));
    const ToolRun run = RunTool("convert " + Quote(again) + " -depth 8 rgb:" + Quote(folder / "again.rgb"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadBytes(folder / "again.rgb"), rgb);

    const auto rle = MagickBmp("palette", "-compress RLE", rgb);
    EXPECT_FALSE(image.Read(rle.string()));
    EXPECT_EQ(GetLastErrorCode(), 14);
    EXPECT_EQ(image.GetDataFlags(), 0);
}

class BmpBytesTest : public VykImgBmpTest {
protected:
    BmpBytesTest()
    {
        VykImg image;
        EXPECT_TRUE(image.Create(2, 2, VykImg::kDib24));
        FillDib(image);
        MemorySink sink;
        EXPECT_TRUE(image.WriteBmp(sink));
        bytes = sink.data;
    }
    bool ReadBytes(VykImg& image) const
    {
        ImgMemorySource memory(bytes);
        return image.ReadBmp(memory);
    }
    Bytes bytes;
};

TEST_F(BmpBytesTest, HostileHeadersAreRefused)
{
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        int error;
    };
    const std::vector<Case> cases = {
        {"bfOffBits beyond the end", 10, 1000, 13},
        {"bfOffBits inside the headers", 10, 20, 13},
        {"biSizeImage larger than the file", 34, 0x7FFFFFFF, 16},
        {"height -2^31", 22, 0x80000000u, 13},
        {"width x height beyond 32 bits", 18, 0x10000, 16},
        {"width 0", 18, 0, 13},
        {"bit count 7", 28, 7, 13},
        {"biClrUsed 257", 46, 257, 13},
        {"colour table beyond the gap", 46, 2, 13},
        {"header size 12", 14, 12, 13},
        {"no BM", 0, 0x4141, 18},
        {"rows beyond the end", 22, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes intact = bytes;
        if (std::string(c.name) == "width x height beyond 32 bits") {
            PutU32(bytes, 22, 0x10000);
        }
        c.offset == 0 ? PutU16(bytes, 0, c.value) : PutU32(bytes, c.offset, c.value);
        ClearLastErrorCode();
        VykImg image;
        EXPECT_FALSE(ReadBytes(image));
        EXPECT_EQ(GetLastErrorCode(), c.error);
        EXPECT_EQ(image.GetDataFlags(), 0);
        bytes = intact;
    }
    bytes.resize(30);
    VykImg image;
    EXPECT_FALSE(ReadBytes(image));
    EXPECT_EQ(GetLastErrorCode(), 13);
}

TEST_F(BmpBytesTest, TopDownAndGapsAreRead)
{
    VykImg bottomUp;
    ASSERT_TRUE(ReadBytes(bottomUp));
    // A negative height keeps the file's rows in their order.
    PutU32(bytes, 22, static_cast<std::uint32_t>(-2));
    VykImg topDown;
    ASSERT_TRUE(ReadBytes(topDown));
    EXPECT_EQ(topDown.GetHeight(), 2);
    EXPECT_EQ(topDown.GetDibHeader()->biHeight, 2);
    EXPECT_EQ(topDown.GetDibPixel(1, 0)[2], bottomUp.GetDibPixel(1, 1)[2]);
    EXPECT_TRUE(prompts.empty());

    // Bytes between the header and the pixels that are no colour table are reported once.
    PutU32(bytes, 22, 2);
    bytes.insert(bytes.begin() + 54, {9, 9, 9, 9});
    PutU32(bytes, 10, 58);
    VykImg gap;
    ASSERT_TRUE(ReadBytes(gap));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(DibAsRgb(gap), DibAsRgb(bottomUp));
}

TEST_F(VykImgBmpTest, WriteChecksTheExtensionFirst)
{
    const std::string jpeg = PathOf("x.jpeg");
    const Bytes existing = {1, 2, 3, 4, 5};
    WriteBytes(jpeg, existing);
    VykImg image;
    ASSERT_TRUE(image.Create(3, 2, VykImg::kDib24 | VykImg::kColour8));
    EXPECT_FALSE(image.Write(jpeg, 0));
    EXPECT_EQ(GetLastErrorCode(), 6);
    EXPECT_EQ(ReadBytes(jpeg), existing);
    EXPECT_FALSE(image.Write(PathOf("x.tiff"), 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.tiff"));
    EXPECT_FALSE(image.Read(jpeg));
    EXPECT_FALSE(image.Write("", 0));

    ASSERT_TRUE(image.Write(PathOf("y.Tif"), 0));
    const Bytes tiff = ReadBytes(folder / "y.Tif");
    ASSERT_GE(tiff.size(), 4u);
    EXPECT_EQ(tiff[0], 'I');
    EXPECT_EQ(tiff[2], 42);
    ASSERT_TRUE(image.Write(PathOf("z.JPG"), 90));
    const Bytes jpg = ReadBytes(folder / "z.JPG");
    ASSERT_GE(jpg.size(), 2u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
}

TEST_F(VykImgBmpTest, WritersReportAFullDevice)
{
    for (const char* name : {"full.bmp", "full.tif"}) {
        SCOPED_TRACE(name);
        const auto full = folder / name;
        std::filesystem::create_symlink("/dev/full", full);
        VykImg image;
        ASSERT_TRUE(image.Create(4, 4, VykImg::kDib24));
        prompts.clear();
        ClearLastErrorCode();
        EXPECT_FALSE(image.Write(full.string(), 1));
        EXPECT_EQ(GetLastErrorCode(), 12);
        EXPECT_EQ(prompts.size(), 1u);
    }

    VykImg empty;
    MemorySink sink;
    EXPECT_FALSE(empty.WriteBmp(sink));
    EXPECT_EQ(empty.status.GetCode(), ImgStatus::kIncomplete);
}

}  // namespace
}  // namespace vyk::test
