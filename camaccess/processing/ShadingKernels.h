#pragma once

#include "camaccess/processing/KernelArguments.h"

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Shading correction of b-bit samples over the sampled window (origin rounded down to even).
// With v the input sample, or its entry of the linearity table reduced to 2^b entries
// trunc(min(max(T[i], 0), 2^b) + 0.5), w the white gain and k the black offset at the
// sample's reference position:
//   gains and offsets: out = k + ((v × w) >> 12);  offsets only: out = k + v;
//   gains only: out = (v × w) >> 12;  neither: out = v;
// each limited to 0 … 2^b − 1. A table shorter than 2^b is not used (in the four-channel
// forms, none is used unless all four are long enough).

void ApplyShadingMono(std::span<const double> table, const SourcePlane& input, std::int32_t bits,
                      const SampleWindow& window, const ShadingReference& reference, const TargetPlane& output);

// The table of the sample's Bayer channel (column parity c & 1, row parity c >> 1).
void ApplyShadingBayer(const BayerTables& tables, const SourcePlane& input, std::int32_t bits,
                       const SampleWindow& window, const ShadingReference& reference, const TargetPlane& output);

// The rows of one parity (FieldRows) of a two-field frame: image row r is read from row r / 2
// of the field plane, corrected with reference row r and written to output row r;
// input.height is the height of the whole frame.
void ApplyShadingField(std::int32_t fieldRows, const BayerTables& tables, const SourcePlane& field,
                       std::int32_t bits, const SampleWindow& window, const ShadingReference& reference,
                       const TargetPlane& output);

}  // namespace vyk::lumbrix
