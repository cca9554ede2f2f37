#pragma once

#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/KernelArguments.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// Per-position factors and offsets of a raw correction (positions as in BayerTables).
struct RawFactorSet {
    std::array<double, 4> factors;
    std::array<std::int32_t, 4> offsets;
};

// The dispatchers pass their arguments on to the Bayer kernel when `monoSwitch` is null and
// to the one-channel kernel (channel 0's table, factor and offset) otherwise; the pointer is
// only this switch.

// 16-bit shading: ApplyShadingBayer or ApplyShadingMono.
void ShadingKernel(const BayerTables& tables, const SourcePlane& input, std::int32_t bits, const SampleWindow& window,
                   const ShadingReference& reference, const TargetPlane& output, const void* monoSwitch);

// Companded codes with shading: ExpandShadedBayer or ExpandShadedMono.
void ShadingKernel8(const BayerTables& tables, const CodePlane& codes, const SampleWindow& window,
                    const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output,
                    const void* monoSwitch);

// 16-bit factors through the tables: ApplyLinearityBayer or ApplyLinearityMono.
void RawFactorKernel(const BayerTables& tables, const RawFactorSet& factors, const SourcePlane& input,
                     std::int32_t bits, const SampleWindow& window, const TargetPlane& output, const void* monoSwitch);

// Companded codes with factors: ExpandCompandedBayer or ExpandCompandedMono.
void RawFactorKernel8(const BayerTables& tables, const RawFactorSet& factors, const CodePlane& codes,
                      const SampleWindow& window, const CompandedFormat& format, const TargetPlane& output,
                      const void* monoSwitch);

// RawFactorKernel without tables over the whole plane, in place.
void RawFactorsInPlace(const RawFactorSet& factors, const TargetPlane& plane, std::int32_t bits,
                       const void* monoSwitch);

// The four channels of factors and tables in the kernels' form.
BayerLinearity ToBayerLinearity(const BayerTables& tables, const RawFactorSet& factors);

}  // namespace vyk::lumbrix
