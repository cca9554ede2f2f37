// The sheet's tab table by optional-tab flags and the main frame's veto of a tab change.
#include "app/pages/CPropertyFunc.h"
#include "app/pages/SheetTabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using Ids = std::array<int, SheetTabs::kMaxTabs>;

TEST(SheetTabsTest, OptionalTabFlagsGivePageIdsByTab)
{
    const struct {
        unsigned flags;
        Ids ids;
    } cases[] = {
        {0x00, {0, 1, 4, -1, -1, -1, -1, -1, -1}},
        {0x0A, {0, 1, 4, 2, 6, -1, -1, -1, -1}},
        {0x24, {0, 1, 4, 7, 9, -1, -1, -1, -1}},
        {0x81, {0, 1, 4, 5, -1, -1, -1, -1, -1}},
        {0x10, {0, 1, 4, 8, -1, -1, -1, -1, -1}},
        {0x3F, {0, 1, 4, 2, 5, 6, 7, 8, 9}},
        {0xFFFFFFFF, {0, 1, 4, 2, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        SheetTabs tabs;
        tabs.Build(c.flags);
        EXPECT_EQ(tabs.PageIds(), c.ids);
        EXPECT_EQ(tabs.Count(), static_cast<int>(std::count_if(c.ids.begin(), c.ids.end(), [](int id) { return id >= 0; })));
    }
}

TEST(SheetTabsTest, TabOfPageFindsTheFirstTabAndNoneForUnusedIds)
{
    SheetTabs tabs;
    tabs.Build(0x08);
    EXPECT_EQ(tabs.TabOfPage(2), 3);
    EXPECT_EQ(tabs.TabOfPage(4), 2);
    for (int page : {3, 5, -1, 10})
        EXPECT_EQ(tabs.TabOfPage(page), -1) << page;
    EXPECT_EQ(tabs.PageOfTab(4), -1);
    EXPECT_EQ(tabs.PageOfTab(9), -1);
    EXPECT_EQ(tabs.PageOfTab(-1), -1);
}

TEST(SheetTabsTest, TheFramesAnswerDecidesTheSelectedTab)
{
    SheetTabs tabs;
    tabs.Build(0x3F);
    int asked = -2;
    auto answer = [&](int shown) {
        return [&asked, shown](int page) {
            asked = page;
            return shown;
        };
    };
    EXPECT_EQ(tabs.TabAfterChange(0, answer(0)), 0) << "accepted";
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(tabs.TabAfterChange(0, answer(1)), 1) << "refused: back to the Exposure tab";
    EXPECT_EQ(tabs.TabAfterChange(5, answer(8)), 7) << "refused for the focus-stacking page";
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(tabs.TabAfterChange(4, answer(3)), 4) << "an answer no tab holds leaves the selection";
}

TEST(SheetTabsTest, SheetStartsOnTheExposureTabWithoutWindows)
{
    CPropertyFunc sheet;
    EXPECT_EQ(sheet.TabCount(), 3);
    EXPECT_EQ(sheet.ActiveTab(), 1);
    EXPECT_FALSE(sheet.exposurePage.IsMsgWindow()) << "a page's window comes with its tab";
    EXPECT_EQ(CPropertyFunc::TabTitle(8), "Deptaris");
    EXPECT_EQ(CPropertyFunc::TabTitle(3), "");
    EXPECT_EQ(sheet.Page(3), nullptr);
    EXPECT_EQ(sheet.Page(6), &sheet.measurePage);
}

} // namespace
