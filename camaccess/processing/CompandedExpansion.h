#pragma once

#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/KernelArguments.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// Expansion of companded codes with gain g, offset k and optional linearity table T per
// channel through a 256-entry table, M = 2^max(B, 8) − 1 and the scale h of the type:
// square law (1) M / D² with D = 2^b − 2 for b ≤ 8, else 2^b; linear shift (2) 2^(B − b);
// six-bit pairs (4) M / 63²; seven-bit (5) M / 127²; 6: 128; others 1.
//   square-law types (1, 4, 5): v = k + h·g·i² + 0.5 limited to 0 … M; the entry is trunc(v),
//   or through T (see the forms);
//   linear types: trunc(k + h·g·i + 0.5) limited to 0 … M, and entry 254 is set to entry 255.
// A table shorter than 2^max(B, 8) entries is not used (in the Bayer form, none unless all
// four are long enough). The window origin is rounded down to even.

// Per Bayer channel (samples as in ApplyLinearityBayer); through T the entry is
// trunc(T[trunc(v)] + 0.5) limited to M.
void ExpandCompandedBayer(const BayerLinearity& channels, const CodePlane& codes, const SampleWindow& window,
                          const CompandedFormat& format, const TargetPlane& output);

// One channel; through T the entry is trunc(T[trunc(v)]), neither rounded nor limited except
// to what a 16-bit sample holds.
void ExpandCompandedMono(const LinearityChannel& channel, const CodePlane& codes, const SampleWindow& window,
                         const CompandedFormat& format, const TargetPlane& output);

// The two channels of one row parity (FieldRows) of a two-field frame, gains by column parity,
// without offsets or tables; square law uses D = 254 for 8-bit codes, else 2^b − 1, and the
// linear shift 2^(B − 8). Rows as in ApplyLinearityField.
void ExpandCompandedField(std::int32_t fieldRows, std::array<double, 2> gains, const CodePlane& field,
                          const SampleWindow& window, const CompandedFormat& format, const TargetPlane& output);

}  // namespace vyk::lumbrix
