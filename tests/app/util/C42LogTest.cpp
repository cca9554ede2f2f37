/*
 * Runs a C42Log against a real file in a temporary folder and compares the bytes on disk, or the
 * return values, with literal expectations. Most tests open the log first, because a write before
 * Open fails, then cut off the header and the confirmation line so that just the text they caused
 * remains. Dates and other changing digits are flattened to 9 before comparison. The remaining
 * tests cover what happens around the text: locking between threads, a target that cannot be
 * written, and the trailer left by the destructor.
 */
#include "app/util/C42Log.h"

#include "platform/debug/DebugOutput.h"
#include "tests/app/util/DrivenClock.h"
#include "tests/app/util/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using vyk::test::ReadBytes;

class C42LogTest : public testing::Test {
protected:
    // The header ends at the first empty line, so the search is for two line ends in a row and the
    // 4 skips exactly those bytes. Without such a gap the whole text comes back.
    std::string Body() const
    {
        const std::string all = ReadBytes(path_);
        const std::size_t headerEnd = all.find("\r\n\r\n");
        return headerEnd == std::string::npos ? all : all.substr(headerEnd + 4);
    }
    // The log after Open, without the level confirmation that Open writes.
    std::string Lines() const
    {
        std::string body = Body();
        // Relies on a line end being there, so call it only after a successful Open, which writes
        // the confirmation.
        const std::size_t first = body.find("\r\n");
        return body.substr(first + 2);
    }

    // The order of these members matters. path_ is built from folder_, and log_ is destroyed
    // first, so the trailer it writes on destruction still finds its folder.
    vyk::test::TempFolder folder_;
    std::string path_ = (folder_ / "app.log").string();
    C42Log log_;
};

TEST_F(C42LogTest, OpenWritesHeaderAndLevelConfirmation)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    const std::string text = ReadBytes(path_);
    // Level 4 is confirmed by its name, LOG_WARNING. The date and time are compared by shape only,
    // as they differ on each run.
    EXPECT_EQ(vyk::test::DigitShape(text), "T\r\n- 99.99.9999 - 99:99:99 -\r\nV\r\n\r\n"
                                           "SetLogLevel():                new log level:         LOG_WARNING\r\n");
    EXPECT_TRUE(log_.IsOpened());

    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    // The mask drops the file type bits. What remains says that only the owner may read and write
    // the log.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(C42LogTest, ContinuationAndLineEnds)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    // A trailing '@' keeps the line open and shows up as a blank, so the next write continues it:
    // "A():@" and "b" become "A(): b".
    EXPECT_TRUE(log_.Write("A():@", 4, 0));
    EXPECT_TRUE(log_.Write("b", 4, 0));
    // A text that brings its own line end gets no second one. The empty text after it succeeds but
    // leaves no line, and the inner line end in "x\ny" is written as CR LF.
    EXPECT_TRUE(log_.Write("ends\n", 4, 0));
    EXPECT_TRUE(log_.Write("", 4, 0));
    EXPECT_TRUE(log_.Write("x\ny", 4, 0));
    EXPECT_EQ(Lines(), "A(): b\r\nends\r\nx\r\ny\r\n");
}

TEST_F(C42LogTest, WriteBeforeOpenFailsAndOpeningAgainTruncates)
{
    // Even LOG_EVER cannot get through without an open file, and the attempt must not create one.
    EXPECT_FALSE(log_.Write("early", LOG_EVER, 0));
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_FALSE(log_.Open("", "T", "V", 4));

    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    log_.Write("first run", 4, 0);
    ASSERT_TRUE(log_.Open(path_, "T2", "V2", 4));
    const std::string text = ReadBytes(path_);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("T2\r\n", 0), 0u);
    EXPECT_EQ(text.find("first run"), std::string::npos);
}

TEST_F(C42LogTest, LevelAndDetailMaskFilter)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", LOG_DETAIL));
    log_.SetDetailMask(0xD073);
    // One shared bit is enough to pass: 0x01000020 and 0xD073 have 0x20 in common, although the
    // high bit lies outside the mask. 0x80 shares no bit with the mask and is dropped.
    EXPECT_TRUE(log_.WriteStr("frame", 0x01000020));
    EXPECT_FALSE(log_.WriteStr("display", 0x80));
    // Below LOG_DETAIL the same WriteStr call is refused, so the level is a second condition
    // beside the mask. A mask of all ones does not override it either.
    log_.SetLogLevel(LOG_INFO);
    EXPECT_FALSE(log_.WriteStr("frame", 0x01000020));
    EXPECT_TRUE(log_.Write("info", LOG_INFO, 0));
    EXPECT_FALSE(log_.Write("detail", LOG_DETAIL, 0xFFFFFFFF));
    const std::string lines = Lines();
    EXPECT_NE(lines.find("SetDetailMask():              new detail mask:       0x0000d073\r\n"), std::string::npos);
    EXPECT_NE(lines.find("frame\r\n"), std::string::npos);
    EXPECT_EQ(lines.find("display"), std::string::npos);
}

TEST_F(C42LogTest, InactiveKeepsOnlyLowLevels)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", LOG_DETAIL));
    // Levels 1 and 2 still pass while logging is off; LOG_ERROR does not, and WriteValue is
    // refused even at LOG_EVER.
    log_.SetActive(false);
    EXPECT_TRUE(log_.Write("ever", LOG_EVER, 0));
    EXPECT_TRUE(log_.Write("two", 2, 0));
    EXPECT_FALSE(log_.Write("error", LOG_ERROR, 0));
    EXPECT_FALSE(log_.WriteValue("F", "d", "v", LOG_EVER));
    // The change is accepted while inactive but writes no confirmation. It becomes visible later,
    // in the name that the activation line reports.
    EXPECT_TRUE(log_.SetLogLevel(5));
    log_.SetActive(true);
    EXPECT_EQ(Lines(), "SetActive():                  *** logging  deactivated (only exceptions reported) ***\r\n"
                       "ever\r\ntwo\r\n"
                       "SetActive():                  *** logging  activated ('LOG_INFO') ***\r\n");
}

TEST_F(C42LogTest, RejectedLevelsKeepTheLevel)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", LOG_WARNING));
    EXPECT_FALSE(log_.SetLogLevel(7));
    EXPECT_FALSE(log_.SetLogLevel(-1));
    EXPECT_EQ(log_.GetLogLevel(), LOG_WARNING);
    // Level 2 lies in the accepted range from 0 to 6 but has no name, hence <unknown> here and the
    // invalid level text on activation. Each refused value instead writes two lines, the refusal
    // and the level still in force.
    EXPECT_TRUE(log_.SetLogLevel(2));
    const std::string rejected = "SetLogLevel():                ## illegel log level => level NOT changed ##\r\n"
                                 "SetLogLevel():                new log level:         LOG_WARNING\r\n";
    EXPECT_EQ(Lines(), rejected + rejected + "SetLogLevel():                new log level:         <unknown>\r\n");
    log_.SetActive(true);
    EXPECT_NE(Lines().find("activated (## invalid log level ('2') ##) ***"), std::string::npos);
}

TEST_F(C42LogTest, TimePrefixAndAnsiText)
{
    // The clock must be in place before ResetTiming, so that the time is counted from 0. 61234.4
    // ms then reads as 1 minute, 1 second and 234 ms, with the fraction dropped.
    vyk::test::DrivenClock clock;
    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    log_.ResetTiming();
    clock.SetMs(61234.4);
    log_.SetTimePrefix(true);
    // The UTF-8 input is stored as single bytes: U+00FC becomes FC, U+00DF becomes DF, and U+0100,
    // which has no such byte, becomes '#'.
    log_.Write("Gr\xC3\xBC\xC3\x9F \xC4\x80", 4, 0);
    EXPECT_EQ(Lines(), "  1:01:234 - Gr\xFC\xDF #\r\n");
}

TEST_F(C42LogTest, TrailerAtDestruction)
{
    {
        // The inner scope ends the logger's life before the file is read, because the trailer is
        // written by the destructor.
        C42Log log;
        ASSERT_TRUE(log.Open(path_, "Title", "V", 4));
    }
    const std::string trailer = "\r\n\r\n- 99.99.9999 - 99:99:99 - end of log file -\r\nTitle\r\n";
    const std::string text = vyk::test::DigitShape(ReadBytes(path_));
    // Guards the unsigned subtraction below, which would wrap on a shorter file.
    ASSERT_GT(text.size(), trailer.size());
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);

    {
        C42Log log;
        ASSERT_TRUE(log.Open(path_, "Title", "V", 4));
        // Switching the level off suppresses the trailer. The earlier one cannot be mistaken for
        // it, since Open has emptied the file.
        log.SetLogLevel(LOG_OFF);
    }
    EXPECT_EQ(ReadBytes(path_).find("end of log file"), std::string::npos);
}

TEST_F(C42LogTest, ConcurrentWritersKeepWholeLines)
{
    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 1000; ++i) {
                EXPECT_TRUE(log_.Write("writer " + std::to_string(t) + " line " + std::to_string(i), 4, 0));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    std::istringstream lines(Lines());
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        const std::string shape = vyk::test::DigitShape(line);
        EXPECT_EQ(shape.rfind("writer 9 line 9", 0), 0u) << line;
        EXPECT_EQ(shape.find_first_not_of('9', 15), shape.size() - 1) << line;
        EXPECT_EQ(line.back(), '\r');
        seen.insert(line);
    }
    // 8 writers with 1000 different texts each give 8000 distinct lines, so a lost line would
    // lower the count.
    EXPECT_EQ(seen.size(), 8000u);
}

TEST_F(C42LogTest, LockTimeOutReportsOnceAndRecovers)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    vyk::platform::DebugOutputCapture capture;
    ASSERT_TRUE(log_.Open(path_, "T", "V", 4));
    ASSERT_TRUE(log_.Lock());
    const auto start = std::chrono::steady_clock::now();
    // Starts as true so that the false expected below can only come from the thread. The join
    // makes it readable here without a lock.
    bool written = true;
    std::thread other([&] { written = log_.Write("blocked", 4, 0); });
    other.join();
    // The blocked writer has to wait about half a second before it gives up; the bound leaves some
    // room for timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    log_.Unlock();
    EXPECT_FALSE(written);
    EXPECT_EQ(capture.text(), "C42Log::Lock(): lock failed\n");
    EXPECT_TRUE(log_.Write("after", 4, 0));
    // The refused text is dropped, not queued for later.
    EXPECT_EQ(Lines(), "after\r\n");
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST_F(C42LogTest, FailedWriteLeavesTheLoggerUsable)
{
    const std::filesystem::path target = folder_ / "real.log";
    const std::filesystem::path link = folder_ / "link.log";
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(log_.Open(link.string(), "T", "V", 4));

    // The link is redirected while the log counts as open. The write can only fail if the path is
    // opened anew for it; a handle kept from Open would still reach real.log. On Linux, /dev/full
    // refuses data as if the disk were full.
    std::filesystem::remove(link);
    std::filesystem::create_symlink("/dev/full", link);
    EXPECT_FALSE(log_.Write("lost", 4, 0));

    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    EXPECT_TRUE(log_.Write("kept", 4, 0));
    EXPECT_NE(ReadBytes(target).find("kept\r\n"), std::string::npos);
}

TEST(C42LogNames, LevelNamesAndPadding)
{
    EXPECT_EQ(C42Log::GetLevelName(0), "LOG_OFF");
    EXPECT_EQ(C42Log::GetLevelName(1), "LOG_EVER");
    EXPECT_EQ(C42Log::GetLevelName(2), "<unknown>");
    EXPECT_EQ(C42Log::GetLevelName(6), "LOG_DETAIL");
    EXPECT_EQ(C42Log::GetLevelName(7), "<unknown>");
    // The padding is the width minus the length already used, 5 - 2 = 3 blanks, and empty where
    // the text is longer than the width.
    EXPECT_EQ(MakePadding(5, 2), "   ");
    EXPECT_EQ(MakePadding(2, 5), "");
    EXPECT_EQ(&C42Log::GetInstance(), &C42Log::GetInstance());
}

} // namespace
