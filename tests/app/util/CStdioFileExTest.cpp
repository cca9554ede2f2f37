/*
 * Checks that CStdioFileEx converts between UTF-8 strings in memory and either UTF-16 or 8-bit
 * code page text on disk, and that lines are split and ended properly. Reading tests place raw
 * bytes in a file and read them line by line; writing tests close the file first and then compare
 * its bytes. The code page functions are also tested alone, with characters that have no
 * counterpart.
 */
#include "app/util/CStdioFileEx.h"
#include "app/util/CodePage.h"
#include "app/util/XErr.h"

#include "tests/app/util/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using vyk::test::ReadBytes;
using vyk::test::WriteBytes;

// Reads until ReadString reports the end. A last line without a line end still counts as a line.
std::vector<std::string> ReadLines(CStdioFileEx& file)
{
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadString(line)) {
        lines.push_back(line);
    }
    return lines;
}

class CStdioFileExTest : public testing::Test {
protected:
    vyk::test::TempFolder folder_;
    std::string path_ = (folder_ / "text.txt").string();
};

TEST_F(CStdioFileExTest, ReadsUtf16WithByteOrderMark)
{
    // "ab\r\n", "\u00e9\u20ac\n", "last"
    WriteBytes(path_, std::string("\xFF\xFE"
                                  "a\0b\0\r\0\n\0\xE9\0\xAC\x20\n\0l\0a\0s\0t\0",
                                  24));
    // The leading FF FE identifies UTF-16, although no Unicode flag is given. Lines come back as
    // UTF-8: the stored bytes AC 20 are U+20AC and return as E2 82 AC.
    CStdioFileEx file(path_, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    EXPECT_TRUE(file.IsFileUnicodeText());
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"ab", "\xC3\xA9\xE2\x82\xAC", "last"}));
}

TEST_F(CStdioFileExTest, ReadsEightBitTextInItsCodePage)
{
    WriteBytes(path_, "caf\xE9\r\nline two\nthree\r");
    CStdioFileEx file(path_, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    EXPECT_FALSE(file.IsFileUnicodeText());
    // CR LF, LF and a single CR at the very end are all removed from the lines.
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"caf\xC3\xA9", "line two", "three"}));

    WriteBytes(path_, "caf\xC3\xA9\n");
    // The same object is opened again with another code page. As UTF-8, the bytes C3 A9 are one
    // character and pass through unchanged.
    file.SetCodePage(kUtf8CodePage);
    ASSERT_TRUE(file.Open(path_, CStdioFileEx::modeRead | CStdioFileEx::typeText));
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"caf\xC3\xA9"}));
}

TEST_F(CStdioFileExTest, LongLinesComeInPiecesOf4095Bytes)
{
    WriteBytes(path_, std::string(5000, 'x') + "\n");
    CStdioFileEx file(path_, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    const auto lines = ReadLines(file);
    // The 5000 characters are split as 4095 + 905, so a caller cannot take each result for a
    // complete line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 4095u);
    EXPECT_EQ(lines[1].size(), 905u);
}

TEST_F(CStdioFileExTest, WritesEightBitWithReplacementAndCrLf)
{
    {
        CStdioFileEx file(path_, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeText);
        // U+0100 has no byte in the code page and becomes '#', and text mode expands the line end
        // to CR LF. Binary mode below leaves it as it is.
        file.WriteString("\xC4\x80 caf\xC3\xA9\n");
    }
    EXPECT_EQ(ReadBytes(path_), "# caf\xE9\r\n");
    {
        CStdioFileEx file(path_, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeBinary);
        file.WriteString("a\nb");
    }
    EXPECT_EQ(ReadBytes(path_), "a\nb");
}

TEST_F(CStdioFileExTest, WritesUtf16WithOneMark)
{
    {
        CStdioFileEx file(path_, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeBinary |
                                     CStdioFileEx::modeWriteUnicode);
        // Two writes must give a single mark. The 8 bytes are the mark, 00 01 for U+0100, 7A 00
        // and 0A 00, each low byte first.
        file.WriteString("\xC4\x80");
        file.WriteString("z\n");
    }
    EXPECT_EQ(ReadBytes(path_), std::string("\xFF\xFE\x00\x01z\0\n\0", 8));
    CStdioFileEx file(path_, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"\xC4\x80z"}));
}

TEST_F(CStdioFileExTest, OpenFailuresAndNullPath)
{
    int error = 0;
    CStdioFileEx file;
    // Open reports a missing file by its result and the error number, while the constructor has no
    // result to return and throws.
    EXPECT_FALSE(file.Open((folder_ / "missing.txt").string(), CStdioFileEx::modeRead, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_THROW(CStdioFileEx((folder_ / "missing.txt").string(), CStdioFileEx::modeRead), XFileOpenErr);
    EXPECT_THROW(file.WriteString("x"), XFileErr);
    EXPECT_THROW(file.SetFilePath(nullptr), std::invalid_argument);
    file.SetFilePath("/tmp/x");
    EXPECT_EQ(file.GetFilePath(), "/tmp/x");
}

TEST(CodePage, ConversionsKeepAsciiAndMarkTheRest)
{
    EXPECT_EQ(EncodeCodePage("plain", kAnsiCodePage), "plain");
    // The euro sign has byte 80. U+0100 and the malformed byte FF each become one '#'.
    EXPECT_EQ(EncodeCodePage("\xE2\x82\xAC \xC4\x80 \xFF", kAnsiCodePage), "\x80 # #");
    // Byte 81 has no character in this code page and is passed on as U+0081, not replaced.
    EXPECT_EQ(DecodeCodePage("\x80\x81\xE9", kAnsiCodePage), "\xE2\x82\xAC\xC2\x81\xC3\xA9");
    EXPECT_EQ(EncodeCodePage("\xC5\x81", 1250), "\xA3");
    // A letter with a combining mark is joined first where a single character exists: e with acute
    // gives E9, Z with caron gives 8E. No such character exists for x, so x stays and its mark
    // becomes '#'.
    EXPECT_EQ(EncodeCodePage("e\xCC\x81 Z\xCC\x8C x\xCC\x81", kAnsiCodePage), "\xE9 \x8E x#");
    EXPECT_EQ(EncodeCodePage("\xC3\xA9", 99999), "#");
}

} // namespace
