/*
 * Exercises the writing of debug image dumps: how a file name is derived from a pattern, which
 * frames and stages are written, what the file contains, and when nothing may be written. Each
 * dump call receives its settings, while the target folder comes from an environment variable that
 * the fixture points at a temporary folder. The tests then read the files back and compare sizes,
 * header words and samples. Two further helpers that thin out planes are checked on small arrays.
 */
#include "camaccess/processing/DebugDumps.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

// Copying at most one byte less than the field leaves the zeroed last byte in place, so a text
// that is too long is cut and still terminated.
DumpSettings Settings(const char* pattern, std::int32_t count, std::uint8_t flags)
{
    DumpSettings settings{};
    settings.Flags = flags;
    settings.FrameCount = count;
    std::strncpy(settings.Pattern, pattern, sizeof settings.Pattern - 1);
    std::strncpy(settings.Folder, "C:\\dumps\\", sizeof settings.Folder - 1);
    return settings;
}

// Reads the raw bytes in binary mode. A file that cannot be opened yields an empty vector, which
// the size checks of the callers then report.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins two bytes with the low one first: 0xE8, 0x03 gives 1000. The caller must make sure that
// byte 2 * i + 1 exists.
std::uint16_t Word(const std::vector<std::uint8_t>& file, std::size_t i)
{
    return static_cast<std::uint16_t>(file[2 * i] | file[2 * i + 1] << 8);
}

// Points the dump folder at a fresh folder for one test; unset afterwards.
class DumpFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VYK_LUMBRIX_DUMP_DIR", folder.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("VYK_LUMBRIX_DUMP_DIR"); }

    // Counts the direct entries of the folder, subfolders included, without descending into them.
    std::size_t FileCount() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path()),
                                                      std::filesystem::directory_iterator()));
    }

    test::TempFolder folder;
};

TEST(DumpNames, BaseNameNumberAndExtensionFromThePattern)
{
    struct Case {
        const char* pattern;
        const char* base;
        std::int32_t number;
        const char* extension;
    };
    // The extension starts at the last dot and is .bia when there is none. A pattern with no text
    // before its digits gets the base testimage. A number too large for 32 bits stops at
    // 2147483647. The last row keeps 15 characters of extension although the buffer has 64, so
    // that limit does not come from the caller.
    const Case cases[] = {
        {"img0005.tif", "img", 5, ".tif"},
        {"12.tif", "testimage", 12, ".tif"},
        {"image", "testimage", 0, ".bia"},
        {"img5", "testimage", 5, ".bia"},
        {"img05", "img", 5, ".bia"},
        {"a.b.c7.raw", "a.b.c", 7, ".raw"},
        {"x99999999999999999999.tif", "x", 2147483647, ".tif"},
        {"f1.abcdefghijklmnopqrstuvwxyz", "f", 1, ".abcdefghijklmn"},
    };
    for (const Case& c : cases) {
        const DumpSettings settings = Settings(c.pattern, 1, 1);
        std::array<char, 64> base{};
        std::array<char, 64> extension{};
        DumpBaseName(settings, base.data(), base.size());
        DumpFileExtension(settings, extension.data(), extension.size());
        EXPECT_STREQ(base.data(), c.base) << c.pattern;
        EXPECT_EQ(FileNameNumber(settings), c.number) << c.pattern;
        EXPECT_STREQ(extension.data(), c.extension) << c.pattern;
    }
}

TEST(DumpNames, TextsEndWithinTheirCapacity)
{
    DumpSettings settings = Settings("", 1, 1);
    // Reading must therefore stop at the size of the field, not at a zero byte.
    std::memset(settings.Pattern, 'a', sizeof settings.Pattern);  // no terminator at all
    // Prefilled so that a missing terminator would show. The capacity 4 leaves room for three
    // letters of testimage and the zero.
    std::array<char, 4> text{'x', 'x', 'x', 'x'};
    DumpBaseName(settings, text.data(), text.size());
    EXPECT_STREQ(text.data(), "tes");
    // With a capacity of 1 only the terminator fits.
    DumpFileExtension(settings, text.data(), 1);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(FileNameNumber(settings), 0);
}

TEST_F(DumpFolderTest, FramesFromTheFirstNumberUpToTheCountAreWritten)
{
    const DumpSettings settings = Settings("img0005.tif", 3, 1);
    std::vector<std::uint8_t> plane(16 * 8, 7);
    // The first number is 5 and the count 3, yet 5 to 8 are written, four files, because the upper
    // limit 5 + 3 is included. Leading zeros of the pattern are dropped, which gives imgraw5.tif.
    for (std::int32_t counter = 5; counter <= 9; ++counter) {
        const std::uint32_t result =
            DumpStageImage(0, counter, &settings, plane.data(), 16, 8, 1, nullptr, nullptr);
        // The low byte of the result tells whether a file was written, so it is compared apart
        // from the higher bits.
        EXPECT_EQ(result & 0xFF, counter <= 8 ? 1u : 0u) << counter;
        EXPECT_EQ(result >> 8, 0u) << counter;
        EXPECT_EQ(std::filesystem::exists(folder / ("imgraw" + std::to_string(counter) + ".tif")), counter <= 8);
    }
    EXPECT_EQ(DumpStageImage(1, 5, &settings, plane.data(), 16, 8, 1, nullptr, nullptr), 0u);  // "lli" not wanted
    EXPECT_EQ(FileCount(), 4u);
}

TEST_F(DumpFolderTest, StagePlaneIsCutToEvenSizeWithTheRecordWords)
{
    const DumpSettings settings = Settings("f0.bia", 1, 4);
    std::vector<std::uint16_t> plane(1001 * 751);
    // The values stay below 4093 and so fit the 12-bit mask. They do not repeat with the row
    // width, which makes a shifted row visible.
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint16_t>(i % 4093);
    }
    LUMX_IMAGE record{};
    record.BitMask = 0xFFF;
    const std::uint32_t value = 77;
    ASSERT_EQ(DumpStageImage(2, 0, &settings, plane.data(), 1001, 751, 2, &record, &value) & 0xFF, 1u);
    const std::vector<std::uint8_t> file = ReadFile(folder / "fblc0.bia");
    // The odd last column and row are dropped. What remains follows a header of 32 bytes, or 16
    // words, which is why samples start at word 16.
    ASSERT_EQ(file.size(), 32u + 1000u * 750u * 2u);
    EXPECT_EQ(Word(file, 0), 1000);
    EXPECT_EQ(Word(file, 1), 750);
    EXPECT_EQ(Word(file, 2), 2);
    EXPECT_EQ(file[20], 77);
    EXPECT_EQ(Word(file, 14), 0xFFF);
    // Row 1, column 999 of the dump is row 1, column 999 of the plane.
    EXPECT_EQ(Word(file, 16 + 1000 + 999), plane[1001 + 999]);
}

TEST_F(DumpFolderTest, ResultDumpCopiesTheThreePlanes)
{
    const DumpSettings settings = Settings("c1.dat", 1, 8);
    std::vector<std::uint8_t> red(6, 1), green(6, 2), blue(6, 3);
    LUMX_IMAGE record{};
    record.Channels = 3;
    record.Width = 3;
    record.Height = 2;
    record.BitsPerSample = 8;
    record.Red = red.data();
    record.Green = green.data();
    record.Blue = blue.data();
    ASSERT_TRUE(DumpResultImage(1, &settings, record));
    // Three planes of 3 * 2 bytes follow the header, 50 bytes together.
    EXPECT_EQ(ReadFile(folder / "cres1.dat").size(), 32u + 3u * 6u);
    // The three plane pointers are still set, so it is the channel count of 2 that gets the record
    // refused.
    record.Channels = 2;
    EXPECT_FALSE(DumpResultImage(1, &settings, record));
}

TEST_F(DumpFolderTest, NamesThatLeaveTheFolderAreRefused)
{
    std::vector<std::uint8_t> plane(4 * 4, 1);
    // The counter matches the digits in the patterns and the stage is switched on, which leaves
    // the path separators as the reason for the refusal.
    for (const char* pattern : {"../up05.tif", "sub/x05.tif", "x05./../y"}) {
        const DumpSettings settings = Settings(pattern, 5, 1);
        EXPECT_EQ(DumpStageImage(0, 5, &settings, plane.data(), 4, 4, 1, nullptr, nullptr), 0u) << pattern;
    }
    EXPECT_EQ(FileCount(), 0u);
    // This is where the first pattern would have landed, outside the folder that FileCount looks
    // at.
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "upraw5.tif"));
}

TEST_F(DumpFolderTest, TwoCamerasDumpingAtOnceWriteValidFiles)
{
    const DumpSettings settings = Settings("cam0.bia", 1000, 1);
    // The threads share only the settings, which they read. Their counters do not overlap, so no
    // two calls use the same file name.
    const auto dump = [&](std::int32_t first, std::int32_t size, std::uint8_t value) {
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(size * size), value);
        for (std::int32_t counter = first; counter < first + 20; ++counter) {
            DumpStageImage(0, counter, &settings, plane.data(), size, size, 1, nullptr, nullptr);
        }
    };
    std::thread a(dump, 0, 64, 1);
    std::thread b(dump, 100, 96, 2);
    a.join();
    b.join();
    // The first and last file of each thread. Sizes and fill values differ, so mixed data would
    // show as a wrong length, 4128 against 9248 bytes, or as a foreign byte.
    for (std::int32_t counter : {0, 19, 100, 119}) {
        const std::int32_t size = counter < 100 ? 64 : 96;
        const std::vector<std::uint8_t> file = ReadFile(folder / ("camraw" + std::to_string(counter) + ".bia"));
        ASSERT_EQ(file.size(), 32u + static_cast<std::size_t>(size * size)) << counter;
        for (std::size_t i = 32; i < file.size(); ++i) {
            ASSERT_EQ(file[i], counter < 100 ? 1 : 2) << counter;
        }
    }
}

TEST(DumpLocation, NothingIsWrittenWithoutTheDumpFolder)
{
    test::TempFolder cwd;
    const auto previous = std::filesystem::current_path();
    // A dump written to a relative path would land in this empty folder and be found at the end.
    // The working directory belongs to the whole process, so it has to be restored.
    std::filesystem::current_path(cwd.path());
    ::unsetenv("VYK_LUMBRIX_DUMP_DIR");
    std::vector<std::uint8_t> plane(4 * 4, 1);
    LUMX_IMAGE record{};
    record.Channels = 1;
    record.Width = record.Height = 4;
    record.BitsPerSample = 8;
    record.Plane = plane.data();
    DumpSettings settings = Settings("x0.bia", 100, 0xFF);
    // The settings name a folder that exists and can be written, which shows that this field alone
    // does not enable dumping.
    std::strncpy(settings.Folder, cwd.path().c_str(), sizeof settings.Folder - 1);
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(DumpStageImage(kind, 0, &settings, plane.data(), 4, 4, 1, &record, nullptr), 0u);
    }
    EXPECT_FALSE(DumpResultImage(0, &settings, record));
    // Reached even after a failed check, because the checks above are EXPECT and do not leave the
    // test.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

TEST(DumpPlanes, SubsampleKeepsTheBayerCellAndCopyStridedTakesEveryStep)
{
    // 8 × 4 plane, sample = 10 · row + column.
    std::vector<std::uint8_t> plane(32);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint8_t>(i / 8 * 10 + i % 8);
    }
    std::vector<std::uint8_t> cells(4 * 2, 0xEE);
    SubsampleBayer(plane.data(), 8, 4, 1, 3, 4, cells.data(), 4, 2);  // steps become 4 and 4
    // Whole 2 × 2 cells are taken at every fourth column: columns 0, 1, 4 and 5 of rows 0 and 1.
    EXPECT_EQ(cells, (std::vector<std::uint8_t>{0, 1, 4, 5, 10, 11, 14, 15}));
    std::vector<std::uint8_t> strided(3 * 2, 0xEE);
    CopyPlaneStrided(plane.data(), 8, 4, 1, 3, 2, strided.data(), 3, 2);
    // 8 / 3 gives two columns, so column 6 is not taken although it exists, and the third target
    // column keeps its fill value.
    EXPECT_EQ(strided, (std::vector<std::uint8_t>{0, 3, 0xEE, 20, 23, 0xEE}));  // width / step columns
    std::vector<std::uint8_t> small(2, 0xEE);  // a target smaller than the result is never overrun
    CopyPlaneStrided(plane.data(), 8, 4, 1, 1, 1, small.data(), 2, 1);
    EXPECT_EQ(small, (std::vector<std::uint8_t>{0, 1}));
}

}  // namespace
}  // namespace vyk::lumbrix
