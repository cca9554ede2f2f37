#pragma once

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Coding types of companded 8-bit samples.
enum CompandingType : std::int32_t {
    kSquareLaw = 1,
    kLinearShift = 2,
    kLinear = 3,
    kSquareLawSixBitPairs = 4,
    kSquareLawSevenBit = 5,
    kLinearTimes128 = 6,
};

// Coding type, bits of the codes and bits of the expanded samples (counted as at least 8).
struct CompandedFormat {
    std::int32_t type;
    std::int32_t inputBits;
    std::int32_t outputBits;
};

// Largest expanded sample: 2^max(bits, 8) − 1.
std::int32_t ExpandedMaximum(std::int32_t outputBits);

// The 256-entry table of the shading forms, with D = 2^b (less 2 for b ≤ 8) and the output
// maximum M: linear types (2, 3) min(round(M / D × i), M); the others min(round(M / D² × i²), M),
// through the linearity table T as min(round(T[…]), M) when one is given; entry 255 is M, or
// min(round(T[M]), M). Rounding adds 0.5 and truncates; indexes stay inside T and entries
// are at least 0.
void BuildCompandingTable(std::int32_t type, std::int32_t bits, std::span<const double> linearity,
                          std::span<std::int32_t, 256> table, std::int32_t maximum);

// Each 16-bit little-endian word v of (stride × rows / 2) words becomes
// ((v & 0xFC0) << 2) | (v & 0x3F), so that each of its bytes holds one of its two 6-bit codes.
void UnpackSixBitPairs(std::uint8_t* data, std::int32_t stride, std::int32_t rows);

}  // namespace vyk::lumbrix
