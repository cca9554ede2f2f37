/*
 * Routes a correction to its one-channel or its Bayer kernel. The shading calls pass tables and
 * reference straight on, while the factor calls first join tables, factors and offsets into one
 * channel array, from which the one-channel kernel takes entry 0. No samples are touched here, and
 * window and plane limits are left to the kernels.
 */
#include "camaccess/processing/KernelDispatch.h"

#include "camaccess/processing/CompandedExpansion.h"
#include "camaccess/processing/CompandedShading.h"
#include "camaccess/processing/LinearityKernels.h"
#include "camaccess/processing/ShadingKernels.h"

namespace vyk::lumbrix {

BayerLinearity ToBayerLinearity(const BayerTables& tables, const RawFactorSet& factors)
{
    BayerLinearity channels;
    for (int c = 0; c < 4; ++c) {
        // The span is copied, not its entries, so the tables must stay alive until the kernel has
        // returned.
        channels[c] = LinearityChannel{tables[c], factors.factors[c], factors.offsets[c]};
    }
    return channels;
}

void ShadingKernel(const BayerTables& tables, const SourcePlane& input, std::int32_t bits, const SampleWindow& window,
                   const ShadingReference& reference, const TargetPlane& output, const void* monoSwitch)
{
    if (monoSwitch) {
        ApplyShadingMono(tables[0], input, bits, window, reference, output);
    } else {
        ApplyShadingBayer(tables, input, bits, window, reference, output);
    }
}

void ShadingKernel8(const BayerTables& tables, const CodePlane& codes, const SampleWindow& window,
                    const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output,
                    const void* monoSwitch)
{
    if (monoSwitch) {
        ExpandShadedMono(tables[0], codes, window, format, reference, output);
    } else {
        ExpandShadedBayer(tables, codes, window, format, reference, output);
    }
}

void RawFactorKernel(const BayerTables& tables, const RawFactorSet& factors, const SourcePlane& input,
                     std::int32_t bits, const SampleWindow& window, const TargetPlane& output, const void* monoSwitch)
{
    // All four channels are built even for the one-channel kernel, which reads only the first.
    const BayerLinearity channels = ToBayerLinearity(tables, factors);
    if (monoSwitch) {
        ApplyLinearityMono(channels[0], input, bits, window, output);
    } else {
        ApplyLinearityBayer(channels, input, bits, window, output);
    }
}

void RawFactorKernel8(const BayerTables& tables, const RawFactorSet& factors, const CodePlane& codes,
                      const SampleWindow& window, const CompandedFormat& format, const TargetPlane& output,
                      const void* monoSwitch)
{
    // The same channel form as for 16-bit input; the code format goes to the kernel beside it.
    const BayerLinearity channels = ToBayerLinearity(tables, factors);
    if (monoSwitch) {
        ExpandCompandedMono(channels[0], codes, window, format, output);
    } else {
        ExpandCompandedBayer(channels, codes, window, format, output);
    }
}

void RawFactorsInPlace(const RawFactorSet& factors, const TargetPlane& plane, std::int32_t bits,
                       const void* monoSwitch)
{
    // A read-only view of the same samples, so input and output share one memory.
    const SourcePlane input{plane.samples, plane.width, plane.height};
    // Empty tables leave only factor and offset in effect. The window starts at 0, 0 with steps of
    // 1 and covers the plane, so each sample is written back to the place it was read from and no
    // pass disturbs another's input.
    RawFactorKernel(BayerTables{}, factors, input, bits, SampleWindow{0, 0, plane.width, plane.height}, plane,
                    monoSwitch);
}

}  // namespace vyk::lumbrix
