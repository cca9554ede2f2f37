/*
 * Builds the grey cell lists of two chart layouts from loops along the chart edges plus a few
 * single cells. Corner cells turn up twice on the way, so both lists end with a pass through
 * Unique, which leaves them sorted.
 */
#pragma once
// The neutral support patches of the 240- and 140-patch charts as (row, column) cells, each once.
#include <algorithm>
#include <utility>
#include <vector>

namespace chart_supports {

using Cell = std::pair<int, int>;

inline std::vector<Cell> Unique(std::vector<Cell> cells)
{
    // std::unique removes only equal neighbours, so the sort by row, then column, has to come
    // first.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

inline std::vector<Cell> CC240Supports()
{
    std::vector<Cell> s;
    for (int r : {0, 3, 6, 9})
        s.emplace_back(r, 0);
    for (int r : {2, 5, 8, 11})
        s.emplace_back(r, 19);
    for (int c = 0; c <= 18; c += 3)
        s.emplace_back(0, c);
    for (int c = 1; c <= 19; c += 3)
        s.emplace_back(11, c);
    for (Cell c : {Cell{5, 9}, Cell{5, 10}, Cell{6, 9}, Cell{6, 10}})
        s.push_back(c);
    // The 26 pushes leave 24 cells: (0, 0) and (11, 19) came twice.
    return Unique(s);
}

inline std::vector<Cell> CC140Supports()
{
    std::vector<Cell> s;
    for (int c : {0, 13})
        for (int r : {0, 3, 6, 9})
            s.emplace_back(r, c);
    for (int r : {0, 9})
        for (int c : {0, 3, 6, 9, 13})
            s.emplace_back(r, c);
    s.emplace_back(4, 4);
    s.emplace_back(5, 9);
    return Unique(s);
}

} // namespace chart_supports
