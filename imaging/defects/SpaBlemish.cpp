#include "imaging/defects/SpaBlemish.h"

#include <algorithm>
#include <cstdint>

#include "imaging/defects/CBlemishPixel.h"

namespace {

struct Window {
    std::int64_t firstColumn, lastColumn, firstRow, lastRow;

    Window(int x0, int y0, int w, int h)
        : firstColumn(x0), lastColumn(std::int64_t{x0} + w - 1), firstRow(y0), lastRow(std::int64_t{y0} + h - 1)
    {
    }
    bool Holds(const SpaltenDefekt& s) const
    {
        return s.column >= firstColumn && s.column <= lastColumn && s.firstRow <= lastRow && s.lastRow >= firstRow;
    }
};

}  // namespace

int GetSpaBlemishAnz(int x0, int y0, int w, int h, CBlemishPixel2* map)
{
    if (map == nullptr)
        return 0;
    const Window window(x0, y0, w, h);
    const auto columns = map->columnDefects.Valid();
    return static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                          [&](const SpaltenDefekt& s) { return window.Holds(s); }));
}

int GetSpaBlemish(int x0, int y0, int w, int h, CBlemishPixel2* map, int n, unsigned short* X, unsigned short* S,
                  unsigned short* L)
{
    if (map == nullptr || n <= 0 || X == nullptr || S == nullptr || L == nullptr)
        return 0;
    const Window window(x0, y0, w, h);
    int written = 0;
    for (const SpaltenDefekt& s : map->columnDefects.Valid()) {
        if (written >= n)
            break;
        if (!window.Holds(s))
            continue;
        const std::int64_t first = std::max<std::int64_t>(s.firstRow, window.firstRow);
        const std::int64_t last = std::min<std::int64_t>(s.lastRow, window.lastRow);
        X[written] = static_cast<unsigned short>(s.column);
        S[written] = static_cast<unsigned short>(first);
        L[written] = static_cast<unsigned short>(last - first + 1);
        ++written;
    }
    return written;
}

int SetSpaBlemish(int n, const unsigned short* X, const unsigned short* S, const unsigned short* L,
                  CBlemishPixel2* map)
{
    if (map == nullptr)
        return 0;
    if (n > 0 && (X == nullptr || S == nullptr || L == nullptr))
        return 0;
    for (int i = 0; i < n; ++i)
        map->columnDefects.AddSpaltenDefekt(X[i], S[i], S[i] + L[i] - 1);
    return map->columnCount = map->columnDefects.count;
}

int SetSpaBlemish2(CBlemishPixel2* source, CBlemishPixel2* target)
{
    if (source == nullptr || target == nullptr)
        return 0;
    const SpaltenDefektVektor columns = source->columnDefects;
    const DoppelSpaltenDefektVektor doubleColumns = source->doubleColumnDefects;
    target->Reset();
    for (const SpaltenDefekt& s : columns.Valid())
        target->columnDefects.AddSpaltenDefekt(s.column, s.firstRow, s.lastRow);
    for (const DoppelSpaltenDefekt& d : doubleColumns.Valid()) {
        target->columnDefects.AddSpaltenDefekt(d.column, d.firstRow, d.lastRow);
        target->columnDefects.AddSpaltenDefekt(d.column + 1, d.firstRow, d.lastRow);
    }
    return target->columnCount = target->columnDefects.count;
}
