#pragma once
// The Lab facade's ab plane over whole frames in its plain form and an AVX2 form that enters the
// same cells, chosen at run time; tests and benchmarks pick a form directly.
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::colour {

// One pass: the frame, the facade's integer tables and the plane it fills (cleared by the caller).
struct ChromaPlaneJob {
    long pixels = 0;
    const std::uint16_t* red = nullptr;
    const std::uint16_t* green = nullptr;
    const std::uint16_t* blue = nullptr;
    // A pixel with a channel at or above it is saturated and left out.
    int greyMax = 0;
    // RGB → XYZ rows, applied as (c · RGB) >> shift and clamped to 0 … tableTop.
    const std::int32_t* coefficients = nullptr;
    int shift = 0;
    int tableTop = 0;
    const std::int32_t* yToL = nullptr;
    const std::int32_t* companding = nullptr;
    // The smallest and largest companding entries.
    std::int32_t compandingLow = 0;
    std::int32_t compandingHigh = 0;
    int xyzBits = 0;
    std::int32_t aFactor = 0;
    std::int32_t bFactor = 0;
    // The reciprocal lightness table with its resolution, and the plane offset.
    const std::int32_t* inverse = nullptr;
    long inverseSize = 0;
    int tableBits = 0;
    std::int64_t offset = 0;
    std::uint16_t* plane = nullptr;
    int rows = 0;
    int cols = 0;
    // What the wide form reads per Y index in one step (LightnessCells); null: plain form only.
    const std::uint64_t* lightnessCells = nullptr;
};

// Per Y index of the tables: the reciprocal of its lightness (bits 0-31; all ones when the
// lightness lies outside the reciprocal table), its companding entry (bits 32-47) and its
// lightness limited to 65535 (bits 48-63). Empty when a companding entry does not fit 16 bits.
std::vector<std::uint64_t> LightnessCells(std::span<const std::int32_t> yToL, std::span<const std::int32_t> companding,
                                          std::span<const std::int32_t> inverse);

// Fills the plane and returns the number of saturated pixels.
using ChromaPlaneKernel = int (*)(const ChromaPlaneJob& job);

// The wide form needs every step before the reciprocal to fit 32-bit lanes; a job whose tables
// or sample range do not allow it gets the plain form.
ChromaPlaneKernel ChooseChromaPlane(simd::Form form, const ChromaPlaneJob& job);

}  // namespace gravimund::colour
