#pragma once
// The contrast stretch of [low, high] onto [0, high] of 16-bit samples in place:
// min(high, (f · max(0, p − low)) >> k), with 2^k the least power of two not below high and
// f = ⌊high / (high − low) · 2^k⌋. Where every product stays below 2^32 it runs in 32-bit lanes,
// in plain and AVX2 forms that give the same samples.
#include <cstdint>
#include <optional>

#include "imaging/base/SimdDispatch.h"

namespace gravimund {

struct KontrastStreckung {
    int low = 0;
    int high = 0;
    int k = 0;
    int64_t f = 0;

    // None for low ≥ high (the stretch changes nothing).
    static std::optional<KontrastStreckung> Aus(int low, int high);
    uint16_t operator()(int64_t p) const;
    // 0 ≤ low, high ≤ 65535 and f · (65535 − low) < 2^32: the 32-bit lanes give the formula's samples.
    bool In32Bit() const;
};

// Only for a stretch with In32Bit().
void KontrastStreckungIn32Bit(simd::Form form, const KontrastStreckung& s, uint16_t* data, int64_t count);

}  // namespace gravimund
