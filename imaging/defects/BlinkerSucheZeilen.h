#pragma once
// The frame walk of BlinkerSucheKern in two forms. A pixel v is replaced by the median of its
// eight same-colour neighbours n when x-bright[n] < v holds for at least E of them and, of its
// eight other-colour neighbours a (each with b three steps out in its direction), at most F
// have a > y-bright[b], in the bright tables of BlinkerTables.h. The plain form looks the
// entries up; the AVX2 form computes them, eight pixels side by side, with the table's own
// single-precision operations, so its output equals the plain form's bit for bit.
#include <cstddef>
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::blinker {

struct SucheAuftrag {
    int columns = 0;
    int rows = 0;
    const std::uint16_t* in = nullptr;
    std::uint16_t* out = nullptr;
    int E = 0;
    int F = 0;
    float x = 0.0f;  // factor of the same-colour table
    float y = 0.0f;  // factor of the other-colour table
    int maximum = 0;
};

// The mean of the fourth and fifth smallest of eight samples, truncated; a sorting network
// without branches.
int MedianOfEight(int s0, int s1, int s2, int s3, int s4, int s5, int s6, int s7);

// Writes rows 3 .. rows - 4, columns 3 .. columns - 4 of out. Raises 2 when a table cannot be had.
void SucheKern(simd::Form form, const SucheAuftrag& job);

}  // namespace gravimund::blinker
