// The resolution-mode name tables by camera type and their index and key helpers.
#include "app/pages/ResModeNames.h"
#include "app/util/C42Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace names = ResModeNames;

std::vector<int> keys(std::span<const names::Row> table)
{
    std::vector<int> result;
    for (const names::Row& row : table)
        result.push_back(row.key);
    return result;
}

TEST(ResModeNamesTest, TypeSevenOffersThreeCaptureAndTwoLiveModes)
{
    EXPECT_EQ(keys(names::CaptureTable(7)), (std::vector<int>{21, 23, 19}));
    EXPECT_EQ(keys(names::LiveTable(7)), (std::vector<int>{21, 19}));
    std::vector<std::string> capture, live;
    names::Fill(7, true, capture, live);
    EXPECT_EQ(capture, (std::vector<std::string>{"1360 x 1024", "1360 x 1024  HQ", " 680 x  512  HFRM"}));
    EXPECT_EQ(live, (std::vector<std::string>{"1360 x 1024", " 680 x  512  HFRM"}));
}

TEST(ResModeNamesTest, TypesShareTheirTables)
{
    EXPECT_EQ(names::CaptureTable(24).data(), names::CaptureTable(26).data());
    EXPECT_EQ(names::LiveTable(24).data(), names::CaptureTable(24).data());
    EXPECT_EQ(names::CaptureTable(25).data(), names::CaptureTable(27).data());
    EXPECT_EQ(names::LiveTable(5).data(), names::LiveTable(8).data());
    EXPECT_EQ(names::LiveTable(5).data(), names::LiveTable(9).data());
    EXPECT_EQ(keys(names::LiveTable(5)), (std::vector<int>{21, 124, 19, 125}));
    EXPECT_EQ(names::LiveTable(11).data(), names::CaptureTable(11).data());
    EXPECT_EQ(names::LiveTable(10).data(), names::CaptureTable(11).data());
}

TEST(ResModeNamesTest, CaptureOnlyTablesHaveNoLiveNames)
{
    EXPECT_EQ(names::CaptureTable(3)[1].captureName, "2080 x 1542  HQ");
    EXPECT_EQ(names::CaptureTable(3)[1].liveName, "");
    EXPECT_EQ(names::LiveTable(3)[1].liveName, "1040 x  770  (2x Bin)");
    EXPECT_EQ(names::CaptureTable(14)[0].liveName, "");
    EXPECT_EQ(names::CaptureTable(15)[0].liveName, "1280 x 1024 SXGA") << "a table of both lists";
    EXPECT_EQ(names::CaptureTable(14)[2].captureName, "1228 x 920  HFRM");
    EXPECT_EQ(names::LiveTable(14)[0].liveName, "1228 x 920 HFRM");
}

TEST(ResModeNamesTest, KeyToIndexTakesTheRowAndIndexToKeyIsTheInverse)
{
    EXPECT_EQ(names::IndexOfKey(names::CaptureTable(3), 120), 4);
    EXPECT_EQ(names::IndexOfKey(names::LiveTable(3), 120), 3);
    EXPECT_EQ(names::IndexOfKey(names::LiveTable(3), 3), -1) << "HQ is not a live mode";
    EXPECT_EQ(names::KeyOfIndex(names::LiveTable(3), 4), -1);
    EXPECT_EQ(names::KeyOfIndex(names::LiveTable(3), -1), -1);
    for (int type = 0; type <= 28; ++type) {
        for (auto table : {names::CaptureTable(type), names::LiveTable(type)}) {
            for (size_t i = 0; i < table.size(); ++i) {
                EXPECT_EQ(table[i].index, static_cast<int>(i)) << type;
                EXPECT_EQ(names::IndexOfKey(table, names::KeyOfIndex(table, static_cast<int>(i))), static_cast<int>(i))
                    << "type " << type << " row " << i;
            }
        }
    }
}

TEST(ResModeNamesTest, UnsupportedTypesGiveEmptyListsAndLogOnlyWithACamera)
{
    vyk::test::TempFolder temp;
    const auto log = temp / "vyk.log";
    C42Log::GetInstance().Open(log.string(), "T", "V", LOG_DETAIL);
    const std::string line = "UpdateResmodeLists():         ## camera not supported ##";
    auto logText = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::vector<std::string> capture{"old"}, live{"old"};
    names::Fill(6, false, capture, live);
    EXPECT_TRUE(capture.empty());
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(logText().find(line), std::string::npos);
    names::Fill(6, true, capture, live);
    names::Fill(0, false, capture, live);
    const std::string text = logText();
    ASSERT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "logged once, for the ready camera";
    EXPECT_TRUE(names::CaptureTable(28).empty());
}

} // namespace
