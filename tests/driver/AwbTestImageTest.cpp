/*
 * Checks the names, bytes and failure codes of the image files that WriteBiaFile puts into the
 * folder named by the VYK_AWB_DUMP_DIR environment variable. The fixture points that variable at a
 * temporary folder before each test and unsets it afterwards. A tiny image with recognisable bytes
 * goes through the writer, and the file is read back and compared whole. The last test also clears
 * or misdirects the variable, after which writes must fail.
 */
#include "driver/api/AwbTestImage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vyk::driver {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 2 x 2 image of 2-byte samples whose bytes tell plane, row and column apart.
struct SmallImage {
    std::vector<uint8_t> red{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    std::vector<uint8_t> green{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
    std::vector<uint8_t> blue{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37};

    int32_t write(const std::string& name) const
    {
        return WriteBiaFile(name, red.data(), green.data(), blue.data(), 2, 2, 2, 0x00012345, 3, 0x0FFF);
    }
};

class AwbTestImage : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VYK_AWB_DUMP_DIR", folder_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("VYK_AWB_DUMP_DIR"); }

    test::TempFolder folder_;
    SmallImage image_;
};

TEST_F(AwbTestImage, NameCarriesTypeTagRunStepAndCounter)
{
    // The counter argument starts at 0 while the name counts from 1, so 0 ends in _1 and 6 in _7.
    EXPECT_EQ(AwbTestImageName(2, 0, "BrightCalib", 0), "C24FW_AWBImg_0BrightCalib_1.bia");
    EXPECT_EQ(AwbTestImageName(11, 4, "Values", 6), "CCQ2USB_AWBImg_4Values_7.bia");
    EXPECT_EQ(AwbTestImageName(99, 1, "DarkCalib", 0), "camunkown_AWBImg_1DarkCalib_1.bia");
    const int32_t first = NextAwbRunNumber();
    EXPECT_EQ(NextAwbRunNumber(), first + 1);
}

TEST_F(AwbTestImage, HeaderAndRowsBlueGreenRed)
{
    const std::string name = AwbTestImageName(2, 0, "BrightCalib", 0);
    ASSERT_EQ(image_.write(name), 0);
    // The 32 header bytes are little-endian: the 2 x 2 size comes first, 0x00012345 stands at byte
    // 20 as 45 23 01 00, and 0x0FFF at byte 28. Each row then holds 4 blue, 4 green and 4 red
    // bytes, 56 bytes in all.
    const std::vector<uint8_t> expected = {
        2, 0, 2, 0, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x23, 0x01, 0, 3, 0, 0, 0, 0xFF, 0x0F, 0, 0,
        0x30, 0x31, 0x32, 0x33, 0x20, 0x21, 0x22, 0x23, 0x10, 0x11, 0x12, 0x13,
        0x34, 0x35, 0x36, 0x37, 0x24, 0x25, 0x26, 0x27, 0x14, 0x15, 0x16, 0x17,
    };
    EXPECT_EQ(readAll(folder_ / name), expected);
    EXPECT_EQ(fs::status(folder_ / name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AwbTestImage, FailuresAndTheFolderRule)
{
    EXPECT_EQ(image_.write(""), 1);
    fs::create_directory(folder_ / "taken.bia");
    EXPECT_EQ(image_.write("taken.bia"), 2) << "a folder in the file's place";
    fs::create_symlink(folder_ / "elsewhere.bia", folder_ / "link.bia");
    EXPECT_EQ(image_.write("link.bia"), 2) << "a link is not followed";
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere.bia"));
    EXPECT_EQ(image_.write("../escape.bia"), 2);

    ::unsetenv("VYK_AWB_DUMP_DIR");
    EXPECT_EQ(image_.write("off.bia"), 2);
    ::setenv("VYK_AWB_DUMP_DIR", (folder_ / "missing").c_str(), 1);
    EXPECT_EQ(image_.write("off.bia"), 2);
    EXPECT_FALSE(fs::exists(folder_ / "off.bia"));
}

}  // namespace
}  // namespace vyk::driver
