#pragma once

// How the four per-position shading factors mix when binning merges Bayer cells of odd size,
// so that one target position collects samples of several positions. Positions: 0 even row
// even column, 1 even row odd column, 2 odd row even column, 3 odd row odd column.

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// Kind 1 mixes rows by the y factor b, kind 2 rows and columns by b and the x factor a; kind 0
// (or any other) and the Bayer flag pass the factors unchanged.
std::array<double, 4> BayerPhaseFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer,
                                        const std::array<double, 4>& in);

// Gains mix through their reciprocals (a gain ≤ 0 counts as 0, a result ≤ 0 gives 0), scaled so
// that the smallest becomes 1 when it is positive.
void BinGainFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer, std::array<double, 4>& gains);
// Integers mix as doubles and are rounded (+ 0.5, truncated).
void BinIntFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer, std::array<std::int32_t, 4>& values);

}  // namespace vyk::lumbrix
