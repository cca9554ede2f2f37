#include "app/pages/TimeLapseLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <sstream>

namespace {

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TimeLapseLogTest, SequencesAreAppendedWithTheirLinesInCrLf)
{
    vyk::test::TempFolder temp;
    int asked = 0;
    TimeLapseLog log([&] {
        ++asked;
        return (temp / "pictures").string() + "/";
    });
    std::filesystem::create_directories(temp / "pictures");
    log.WriteLine("before", false);
    log.Start();
    EXPECT_EQ(log.GetPath(), (temp / "pictures" / "ActualTiming.txt").string());
    log.MarkTime();
    const std::string marked = TimeLapseLog::TimeText();
    log.WriteLine("/img/run_003.tif", true);
    log.Close();
    log.WriteLine("after", false);
    log.Start();
    log.WriteLine("second - failed", false);
    log.Close();
    EXPECT_EQ(asked, 1) << "the path is computed once";

    const std::string text = readText(log.GetPath());
    EXPECT_EQ(text.find("before"), std::string::npos);
    EXPECT_EQ(text.find("after"), std::string::npos);
    // Lines in CR LF; each time text is the short date, a blank and hh:mm:ss:mmm.
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u) << text;
    const std::vector<std::string> heads = {"", "Capture sequence started ", "/img/run_003.tif: ",
                                            "", "Capture sequence started ", "second - failed: "};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(heads[i], 0), 0u) << lines[i];
        if (!heads[i].empty()) {
            const std::string clock = lines[i].substr(lines[i].size() - 13);
            EXPECT_EQ(clock[0], ' ');
            EXPECT_EQ(clock[3], ':');
            EXPECT_EQ(clock[9], ':');
        }
    }
    EXPECT_EQ(text.size(), text.find_last_of('\n') + 1) << "ends with a line end";
    EXPECT_NE(text.find("run_003.tif: " + marked.substr(0, marked.size() - 6)), std::string::npos)
        << "the line bears the marked time";
}

TEST(TimeLapseLogTest, AFolderThatCannotBeOpenedWritesNothing)
{
    vyk::test::TempFolder temp;
    TimeLapseLog log([&] { return (temp / "missing").string() + "/"; });
    log.Start();
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("x", false);
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}

}  // namespace
