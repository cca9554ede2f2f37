#pragma once

#include "imaging/base/SimdDispatch.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// A 16-bit plane seen through its row pointers, cut to the assembled area.
struct ScanGrid {
    std::uint16_t* const* rows;
    std::int32_t width;
    std::int32_t height;
};

// Grid position (row × n + column) of the k-th shot added under shot order 0..7; any other
// order counts as 0.
std::int32_t ScanShotPosition(std::int32_t n, std::int32_t k, std::int32_t order);

// Channel means of a whole shot, each taken as the channel sum × 4 / (width × height). Channel c
// is counted from the assembled window's corner (x0, y0): the samples of column parity
// (x0 + c) & 1 and row parity (y0 + (c >> 1)) & 1, the parities its gains are applied to.
void ScanChannelMeans(const std::uint16_t* shot, std::int32_t width, std::int32_t height, std::int32_t x0,
                      std::int32_t y0, double means[4]);

// True when the largest and smallest of `slots` × 4 channel means differ by more than the
// limit (clamped to 0..1) times the largest.
bool ScanSpreadExceeds(const double (*stats)[4], std::int32_t slots, double limit);

// Per slot and channel of colour and raw scans: the common target of the channel with the
// largest relative spread divided by the slot's mean, so that the brightest slot of that channel
// keeps its level. A slot without light in a channel (a black shot) gets 1.
void ComputeScanGains(const double (*stats)[4], std::int32_t slots, double (*gains)[4]);
// Per slot of a monochrome scan: the largest sum of the four means over the slot's own, 1 for a
// black slot.
void ComputeMonoScanGains(const double (*stats)[4], std::int32_t slots, double* gains);

// Grid sample (top + step · j, left + step · i) ← shot sample (x0 + sourceStep · i,
// y0 + sourceStep · j) for i < columns, j < rows, as far as the grid reaches.
void PlaceShotSamples(const ScanGrid& grid, std::int32_t top, std::int32_t left, std::int32_t step,
                      const std::uint16_t* shot, std::int32_t shotWidth, std::int32_t x0, std::int32_t y0,
                      std::int32_t sourceStep, std::int32_t columns, std::int32_t rows);

// Entries of a gain table for b-bit samples: 2^b + 1.
std::size_t GainTableEntries(std::int32_t bits);
// Entry v ≤ 2^bits − 1 is v × gain limited to 0 .. 2^bits − 1 (truncated); the last entry, which
// every larger sample looks up, is 2^bits − 1. The table holds at least GainTableEntries(bits).
void BuildGainTable(double gain, std::int32_t bits, std::span<std::uint16_t> table);

// Every grid sample (y, x) with y ≥ top and x ≥ left becomes the entry of its phase's gain
// table (BuildGainTable for `bits`), the phase's gain being
// gains[((y − top) mod period) · period + (x − left) mod period]. One pass over the grid however
// many phases: the plain form looks the samples up in the phases' tables, the AVX2 form
// computes the same entries eight samples a step.
// With roundHalf the entries are those of v × gain + 0.5 (rounding half up) instead.
void ApplyPhaseGains(gravimund::simd::Form form, const ScanGrid& grid, std::int32_t top, std::int32_t left,
                     std::int32_t period, std::int32_t bits, const double* gains, bool roundHalf = false);

// Column `to` ← column `from` over all rows; row `to` ← row `from`.
void CopyGridColumn(const ScanGrid& grid, std::int32_t to, std::int32_t from);
void CopyGridRow(const ScanGrid& grid, std::int32_t to, std::int32_t from);

}  // namespace vyk::lumbrix
