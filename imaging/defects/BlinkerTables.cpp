/*
 * Builds look-up tables by evaluating a float formula for 0 .. maximum and repeating the last
 * entry up to 65535; maximum must itself lie in 0 .. 65535.
 */
#include "imaging/defects/BlinkerTables.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace gravimund::blinker {

namespace {

template <class Entry>
std::vector<std::uint16_t> Table(int maximum, Entry entry)
{
    std::vector<std::uint16_t> table;
    try {
        table.resize(65536);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    for (int v = 0; v <= maximum; ++v)
        table[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(std::min(entry(v), 65535.0f));
    std::fill(table.begin() + maximum + 1, table.end(), table[static_cast<std::size_t>(maximum)]);
    return table;
}

}  // namespace

std::vector<std::uint16_t> BrightTable(int maximum, float x)
{
    return Table(maximum, [x](int v) { return std::trunc(x * static_cast<float>(v)); });
}

std::vector<std::uint16_t> DarkTable(int maximum, float x)
{
    return Table(maximum, [x, maximum](int v) {
        // With x = 1.5, v = 100 gives 66; a quotient above the maximum, as can happen for x < 1,
        // is held there.
        return std::min(static_cast<float>(maximum), std::trunc(static_cast<float>(v) / x));
    });
}

}  // namespace gravimund::blinker
