#pragma once
// The level tables of the flickering-pixel kernels for samples of 0 .. maximum, entries held at
// 65535 and extended over every 16-bit sample: a sample above the maximum reads the entry of the
// maximum, so no look-up needs a bounds check. A table that cannot be had raises 2.
#include <cstdint>
#include <vector>

namespace gravimund::blinker {

// trunc(x v): against the pixel v a neighbour n is dark when n < entry(v), and the pixel stands
// out from its neighbour n when entry(n) < v.
std::vector<std::uint16_t> BrightTable(int maximum, float x);

// min(maximum, trunc(v / x)): a neighbour n is bright against v when n > entry(v).
std::vector<std::uint16_t> DarkTable(int maximum, float x);

}  // namespace gravimund::blinker
