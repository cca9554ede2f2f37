/*
 * Each test puts real files in its own temporary folder, calls the helper and compares the result
 * with a fixed text or mode. Permission checks read the mode back through ModeOf, so they see what
 * the file system holds and not what the helper reports. Texts that depend on the current time go
 * through DigitShape, which leaves their layout as the thing compared, while durations and set
 * dates are compared exactly.
 */
#include "app/util/FileChecks.h"
#include "app/util/RefFileStatus.h"
#include "app/util/TimeTexts.h"

#include "tests/app/util/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using vyk::test::DigitShape;

// The mask 07777 drops the file type bits of st_mode, so the result compares directly with a chmod
// value such as 0660.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(GrantFileAccess, GroupGetsReadWriteOthersNeverWrite)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "calibration.scp";
    vyk::test::WriteBytes(file, "x");
    struct Case {
        mode_t before;
        mode_t after;
    };
    // Owner bits stay, the group gains read and write, and others keep at most read. For 0757 the
    // group's 5 | 6 gives 7 and the others' 7 & 4 gives 4, hence 0774.
    for (const Case c : {Case{0600, 0660}, Case{0644, 0664}, Case{0666, 0664}, Case{0757, 0774}, Case{0400, 0460}}) {
        ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        EXPECT_TRUE(GrantFileAccess(file.string()));
        EXPECT_EQ(ModeOf(file), c.after) << std::oct << c.before;
    }
    testing::internal::CaptureStdout();
    // A failing stat must give false and one line on standard output; error 2 is ENOENT, no such
    // file.
    EXPECT_FALSE(GrantFileAccess((folder / "missing").string()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "stat() failed. Error 2\n");
}

TEST(FileChecks, ExistenceModuleFolderAndNameCharacters)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "a.txt";
    vyk::test::WriteBytes(file, "x");
    EXPECT_TRUE(FileExists(file.string()));
    // A folder does not count as an existing file, although the path exists.
    EXPECT_FALSE(FileExists(folder.path().string()));
    EXPECT_FALSE(FileExists((folder / "none").string()));

    std::string module;
    ASSERT_TRUE(GetModuleFilePath(module));
    EXPECT_EQ(module.back(), '/');
    // This ties the test to its executable's name: apputil_tests must lie in the module folder.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(module) / "apputil_tests"));
    EXPECT_EQ(GetModulePath(), module);

    EXPECT_TRUE(ContainsNoneOf("Camera_1234", "\\/:*?\"<>|"));
    EXPECT_FALSE(ContainsNoneOf("a:b", "\\/:*?\"<>|"));
    // An empty name passes, since it holds no forbidden character.
    EXPECT_TRUE(ContainsNoneOf("", "abc"));
}

TEST(RefFileStatus, DateAndTimeTexts)
{
    RefFileStatus status;
    status.Set(2026, 3, 7);
    status.hour = 9;
    status.minute = 5;
    status.second = 2;
    EXPECT_EQ(status.GetDateText(), "07.03.2026");
    EXPECT_EQ(status.GetTimeText(), "09:05:02");
    status.selector = -1;
    // A selector of -1 alone is not enough for the long form; while the names are empty the text
    // stays numeric.
    EXPECT_EQ(status.GetDateText(), "07.03.2026");
    status.weekdayName = "Saturday";
    status.monthName = "March";
    EXPECT_EQ(status.GetDateText(), "Saturday March 07 2026");
    // Set takes a new date and drops the selector and names that belonged to the old one, but
    // leaves the time of day; Clear resets the time too.
    status.Set(2026, 3, 8);
    EXPECT_EQ(status.selector, 0);
    EXPECT_EQ(status.weekdayName, "");
    EXPECT_EQ(status.hour, 9);
    status.Clear();
    EXPECT_EQ(status.year, 0);
    EXPECT_EQ(status.hour, 0);

    vyk::test::TempFolder folder;
    const auto file = folder / "ref.shr";
    vyk::test::WriteBytes(file, "x");
    RefFileStatus fileStatus;
    ASSERT_TRUE(GetRefFileStatus(file.string(), fileStatus));
    // The file was written a moment ago, so its year follows the machine's clock and has just a
    // lower bound.
    EXPECT_GE(fileStatus.year, 2024);
    EXPECT_FALSE(GetRefFileStatus((folder / "none").string(), fileStatus));
}

TEST(TimeTexts, StampsAndDurations)
{
    std::string text;
    EXPECT_TRUE(GetDateStamp(text));
    EXPECT_EQ(DigitShape(text), "999999");
    EXPECT_TRUE(GetTimeStamp(text));
    EXPECT_EQ(DigitShape(text), "999999");
    FormatTimeStamp(text, 2);
    EXPECT_EQ(DigitShape(text), "99_99_99");
    FormatTimeStamp(text, 0);
    const std::string clock = " 99:99:99:999";
    // Without this check a short text would make the unsigned subtraction below wrap and substr
    // throw.
    ASSERT_GT(text.size(), clock.size());
    EXPECT_EQ(DigitShape(text.substr(text.size() - clock.size())), clock) << text;

    struct Case {
        std::int64_t ms;
        int unit;
        const char* text;
    };
    // 3723004 ms is 1 h + 2 min + 3 s + 4 ms. Unit 1 folds the hours into 62 minutes, unit 2 folds
    // all into 3723 seconds. The leading part is not padded, the following ones are, and below one
    // second the text is plain milliseconds.
    for (const Case& c :
         {Case{3723004, 0, "1h:02min:03s:004ms"}, Case{3723004, 1, "62min:03s:004ms"}, Case{3723004, 2, "3723s:004ms"},
          Case{999, 0, "999 ms"}, Case{1000, 0, "1s:000ms"}, Case{60000, 0, "1min:00s:000ms"}}) {
        FormatDuration(c.ms, text, c.unit);
        EXPECT_EQ(text, c.text) << c.ms << " " << c.unit;
    }
}

} // namespace
