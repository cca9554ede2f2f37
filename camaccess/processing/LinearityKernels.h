#pragma once

#include "camaccess/processing/KernelArguments.h"
#include "imaging/base/SimdDispatch.h"

#include <cstdint>

namespace vyk::lumbrix {

// Linearity correction of b-bit samples with gain g, offset k and optional table T per channel,
// m = 2^b − 1. A channel is copied when |g − 1| ≤ 0.5 / 2^b, k = 0 and it has no table. With a
// table, or above 4 × 2^b processed samples, each output is L[input & m] with
// L[i] = trunc(min(max(g × T[k + i], 0), m) + 0.5), or without T trunc(g × (k + i) + 0.5)
// limited to 0 … m; otherwise output = trunc(g × (input + k) + 0.5) limited to 0 … m.
// A table shorter than 2^b is not used (in the four-channel forms, none is used unless all
// four are long enough); table indexes are held inside the table. `form` chooses the kernel
// build; both give the same samples.

// One channel over the sampled window (origin rounded down to even).
void ApplyLinearityMono(const LinearityChannel& channel, const SourcePlane& input, std::int32_t bits,
                        const SampleWindow& window, const TargetPlane& output,
                        gravimund::simd::Form form = gravimund::simd::BestForm());

// Per Bayer channel: channel c's samples at the window origin + (c & 1, c >> 1), stepping
// 2 × column step and 2 × row step, written to the output mosaic at the channel's parity.
void ApplyLinearityBayer(const BayerLinearity& channels, const SourcePlane& input, std::int32_t bits,
                         const SampleWindow& window, const TargetPlane& output,
                         gravimund::simd::Form form = gravimund::simd::BestForm());

// The two channels of one row parity (FieldRows) of a two-field frame: image row r is read
// from row r / 2 of the field plane and written to the interleaved output mosaic at row r;
// input.height is the height of the whole frame.
void ApplyLinearityField(std::int32_t fieldRows, const BayerLinearity& channels, const SourcePlane& field,
                         std::int32_t bits, const SampleWindow& window, const TargetPlane& output,
                         gravimund::simd::Form form = gravimund::simd::BestForm());

}  // namespace vyk::lumbrix
