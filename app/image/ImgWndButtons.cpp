#include "app/image/ImgWndButtons.h"

#include <algorithm>
#include <cstddef>

namespace {

const std::vector<ToolButtonEntry> kNormalButtons = {
    {34058, 42}, {0, 0},      {57601, 10}, {35008, 16}, {0, 0},      {34065, 1},  {34064, 0},  {34063, 3},
    {34066, 4},  {35022, 30}, {0, 0},      {34072, 7},  {36021, 44}, {35016, 9},  {0, 0},     {34082, 6},
    {35017, 9},  {0, 0},      {35007, 15}, {35014, 34}, {35015, 35}, {0, 0},      {34079, 5},  {34087, 13},
    {0, 0},      {35006, 14}, {35004, 41}, {35005, 21}, {35003, 28}, {0, 0},      {35018, 20}, {35010, 17},
};

} // namespace

std::vector<ToolButtonEntry> ImgWndButtonTable(bool twain, bool measureTab)
{
    std::vector<ToolButtonEntry> table = kNormalButtons;
    if (twain) {
        table.erase(table.begin(), table.begin() + 3);
        const auto after = std::find_if(table.begin(), table.end(), [](const ToolButtonEntry& b) { return b.id == 35015; });
        if (after != table.end() && after + 1 != table.end() && (after + 1)->id == 0)
            table.erase(after + 1);
    }
    if (!measureTab) {
        const auto first = std::find_if(table.begin(), table.end(),
                                        [](const ToolButtonEntry& b) { return b.id == 35006 || b.id == 35005; });
        if (first != table.end())
            table.erase(first, first + std::min<std::ptrdiff_t>(3, table.end() - first));
    }
    return table;
}

const std::vector<int>& ImgWndDropDownIds()
{
    static const std::vector<int> ids = {34064, 35004, 35005, 35016, 35018};
    return ids;
}
