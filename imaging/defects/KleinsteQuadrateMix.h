#pragma once
// The quality-weighted mix of BlemishKorrektur007 for four pixels side by side (AVX2): in each
// of three directions the least-squares estimate over four samples on each side and its
// residual sum, then the mix of the three estimates, clamped and truncated. Every step is the
// scalar form's double-precision operation in the scalar form's order (the integer sums stay
// below 2^53, so they are exact in doubles too), so the values equal the scalar ones bit for bit.
#include <cstddef>
#include <cstdint>

namespace gravimund::defects {

// Writes the four pixels' mixes into values and returns true when every lane takes the
// two-sided fit in every direction: its samples four steps out lie in [first, end) and every fit
// is determined. Otherwise false, with nothing written. Needs a processor with AVX2.
bool KleinsteQuadrateMix4(const std::uint16_t* const lanes[4], const std::ptrdiff_t steps[3],
                          const std::uint16_t* first, const std::uint16_t* end, int lowerLimit, int upperLimit,
                          int values[4]);

}  // namespace gravimund::defects
