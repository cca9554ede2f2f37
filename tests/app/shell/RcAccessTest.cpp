#include "app/shell/RcAccess.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The data library is built beside the test program.
const std::filesystem::path kBin = vyk::platform::programFolder();

TEST(RcAccessTest, TextIdsFollowLanguageAndIndex)
{
    struct Case {
        int index, language, id;
    } cases[] = {{1, 2, 20081}, {0, 4, 20010},   {2, 256, 20072}, {0, 1, 20090},   {2, 999, 20092},
                 {3, 2, 20001}, {3, 999, 20001}, {5, 2, 20001},   {5, 999, 20090}, {-1, 128, 20001}};
    for (const Case& c : cases)
        EXPECT_EQ(RcTextId(c.index, c.language), c.id) << c.index << " " << c.language;
}

TEST(RcAccessTest, TextBlocksComeFromTheDataLibrary)
{
    std::string text;
    ASSERT_TRUE(GetRcTextFrom(kBin, 1, 2, text));
    EXPECT_EQ(text, "White shading information (DEU).");
    ASSERT_TRUE(GetRcTextFrom(kBin, 3, 64, text));
    EXPECT_EQ(text.rfind("VykApp uses", 0), 0u);
    ASSERT_TRUE(GetRcTextFrom(kBin, 0, 12345, text));
    EXPECT_EQ(text, "Black shading information (ENU).");
}

TEST(RcAccessTest, TextBlockEndsAtItsMarkerAndMustBeWholeUtf16)
{
    const char16_t block[] = u"\uFEFFab$stop$cd";
    std::string text;
    ASSERT_TRUE(DecodeRcText(block, sizeof(block) - sizeof(char16_t), text));
    EXPECT_EQ(text, "ab");
    const char16_t plain[] = u"no marker";
    ASSERT_TRUE(DecodeRcText(plain, sizeof(plain) - sizeof(char16_t), text));
    EXPECT_EQ(text, "no marker");
    text = "kept";
    EXPECT_FALSE(DecodeRcText(block, 5, text));
    EXPECT_EQ(text, "kept");
}

TEST(RcAccessTest, DataBlockReplacesTheCallersBufferOnlyOnSuccess)
{
    auto buffer = std::make_unique<uint8_t[]>(2);
    uint8_t* old = buffer.get();
    uint32_t length = 2;
    EXPECT_FALSE(GetRcDataFrom(kBin, 4711, buffer, length));
    EXPECT_EQ(buffer.get(), old);
    EXPECT_EQ(length, 2u);
    ASSERT_TRUE(GetRcDataFrom(kBin, 1, buffer, length));
    EXPECT_NE(buffer.get(), old);
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(buffer[4], 0x10);
}

TEST(RcAccessTest, DataLibraryIsLoadedOnlyFromAnAbsoluteFolderThatHoldsIt)
{
    vyk::test::TempFolder empty;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t length = 0;
    std::string text;
    for (const std::filesystem::path& folder : {empty.path(), std::filesystem::path(), std::filesystem::path("bin")}) {
        EXPECT_FALSE(GetRcDataFrom(folder, 1, buffer, length)) << folder;
        EXPECT_FALSE(GetRcTextFrom(folder, 3, 1, text)) << folder;
    }
    EXPECT_EQ(buffer, nullptr);
}

TEST(RcAccessTest, StringsComeFromTheProgramsTableThroughTheLookup)
{
    std::string text = "old";
    LoadRcString(856, nullptr, text);
    EXPECT_EQ(text, "Installation problem");
    LoadRcString(999999, nullptr, text);
    EXPECT_EQ(text, "");
    InstallRcStringLookup();
    EXPECT_EQ(LoadAppString(501), "Frame window creation failed => Cancel");
    SetStringLookup({});
}

TEST(RcAccessTest, StringHelpersAndLogFileText)
{
    std::string out;
    StrConcat("a.tif", out, "/pictures/");
    EXPECT_EQ(out, "/pictures/a.tif");
    StrConcat(nullptr, out, "/pictures/");
    EXPECT_EQ(out, "/pictures/");
    StrCopy("x", out);
    EXPECT_EQ(out, "x");

    C42Log logger;
    EXPECT_FALSE(LogFileInfoText(logger, out));
    EXPECT_EQ(out, "-- log not active --");
    vyk::test::TempFolder temp;
    const std::string path = (temp / "a.log").string();
    ASSERT_TRUE(logger.Open(path, "T", "V", 4));
    EXPECT_TRUE(LogFileInfoText(logger, out));
    EXPECT_EQ(out, path);
    logger.SetActive(false);
    EXPECT_TRUE(LogFileInfoText(logger, out));
    EXPECT_EQ(out, path + "\n( -- log not active -- )");
}

} // namespace
