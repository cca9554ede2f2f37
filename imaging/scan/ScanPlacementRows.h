#pragma once
// The row loops of the scan placement: the samples of one colour of a sensor row (every second
// sample) spread over a plane row at the scan period, and the saturation count of a sensor row.
// Each form touches only the samples of the rows it is given; the AVX2 form reads and writes back
// whole vectors of the plane row (its other samples unchanged), so two calls must not work on the
// same plane row at once. Its results equal the plain loop's.
#include <cstdint>
#include <span>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::scan {

enum class CellOp { Write, Add };

// Cells first … last of one row: out[outCol + i × period] takes (Write) or adds (Add, modulo
// 2^16) in[inCol + 2i]. The caller keeps every index of those cells inside the rows.
struct CellRow {
    std::span<const uint16_t> in;
    int inCol = 0;
    std::span<uint16_t> out;
    int outCol = 0;
    int period = 1;
    int first = 0;
    int last = -1;
};

void PlaceCells(simd::Form form, CellOp op, const CellRow& row);

// out[c] += 1 (modulo 2^16) where in[c] >= maxGrey, for c below the shorter row.
void CountSaturated(simd::Form form, std::span<const uint16_t> in, std::span<uint16_t> out, int maxGrey);

}  // namespace gravimund::scan
