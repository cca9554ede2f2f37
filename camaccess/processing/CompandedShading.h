#pragma once

#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/KernelArguments.h"

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Expansion of companded codes combined with the shading correction: e = the code's entry of
// BuildCompandingTable (M = 2^max(B, 8) − 1), w the white gain and k the black offset at the
// code's reference position:
//   gains and offsets: out = k + ((w × e) >> 12);  offsets only: out = k + e;
//   gains only: out = (w × e) >> 12;  neither: out = e;  each limited to 0 … M.
// A linearity table shorter than 2^max(B, 8) entries is not used.

// Every code of the window, of any origin; one table per Bayer channel by absolute position,
// each through its channel's linearity table when all four are long enough.
void ExpandShadedBayer(const BayerTables& tables, const CodePlane& codes, const SampleWindow& window,
                       const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output);

// Every code of the window, of any origin, through one table. When VYK_LUMBRIX_DUMP_DIR names
// a folder, the whole code frame is first written there as the one-plane data file
// "image.bia"; without it nothing is written.
void ExpandShadedMono(std::span<const double> table, const CodePlane& codes, const SampleWindow& window,
                      const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output);

// The rows of one parity (FieldRows) of a two-field frame over the sampled window (origin
// rounded down to even), through one table without linearity; rows as in ApplyShadingField.
void ExpandShadedField(std::int32_t fieldRows, const CodePlane& field, const SampleWindow& window,
                       const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output);

}  // namespace vyk::lumbrix
