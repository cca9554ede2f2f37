#include "app/image/ImgWndButtons.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int Count(const std::vector<ToolButtonEntry>& table, int id)
{
    return static_cast<int>(std::count_if(table.begin(), table.end(), [id](const auto& b) { return b.id == id; }));
}

TEST(ImgWndButtonsTest, Tables)
{
    const struct {
        bool twain, measure;
        size_t size;
        int first;
    } cases[] = {{false, true, 32, 34058}, {true, true, 28, 35008}, {false, false, 29, 34058}, {true, false, 25, 35008}};
    for (const auto& c : cases) {
        const auto table = ImgWndButtonTable(c.twain, c.measure);
        EXPECT_EQ(table.size(), c.size) << c.twain << c.measure;
        EXPECT_EQ(table.front().id, c.first);
        EXPECT_EQ(Count(table, 35005), c.measure ? 1 : 0);
        EXPECT_EQ(Count(table, 35003), 1);
        EXPECT_EQ(Count(table, 57601), c.twain ? 0 : 1);
    }
    const auto twain = ImgWndButtonTable(true, true);
    const auto at = std::find_if(twain.begin(), twain.end(), [](const auto& b) { return b.id == 35015; });
    ASSERT_NE(at + 1, twain.end());
    EXPECT_EQ((at + 1)->id, 34079);
}

} // namespace
