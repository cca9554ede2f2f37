/*
 * Applies raw factors, shading, a colour matrix or white factors to one image. Each routine checks
 * its input first and returns a non-zero code before it writes a sample; it then runs its kernel
 * inside On16BitPlanes, which hides the sample width from the kernel. The raw factor and shading
 * routines end in MarkRawOutput, while the white routine also rewrites the step record, because
 * its output is already cut and binned.
 */
#include "camaccess/processing/CorrectionRoutines.h"

#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/KernelDispatch.h"
#include "camaccess/processing/LinearityKernels.h"
#include "camaccess/processing/PlaneGainKernel.h"
#include "camaccess/processing/ShadingKernels.h"
#include "camaccess/processing/StageImages.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace vyk::lumbrix {
namespace {

// The kernels work on 16-bit samples; planes of up to 8 bits are widened into work planes
// and the results narrowed back (the kernels keep them below 2^bits).
template <typename Run>
void On16BitPlanes(const void* input, std::int32_t inWidth, std::int32_t inHeight, void* output,
                   std::int32_t outWidth, std::int32_t outHeight, std::uint32_t bits, Run run)
{
    // Wider samples are already stored in 16 bits, so the kernel works directly on the caller's
    // planes; if input and output are the same plane, it reads and writes the same memory.
    if (bits > 8) {
        run(SourcePlane{static_cast<const std::uint16_t*>(input), inWidth, inHeight},
            TargetPlane{static_cast<std::uint16_t*>(output), outWidth, outHeight});
        return;
    }
    const auto* in8 = static_cast<const std::uint8_t*>(input);
    auto* out8 = static_cast<std::uint8_t*>(output);
    const std::size_t inCount = static_cast<std::size_t>(inWidth) * inHeight;
    const std::size_t outCount = static_cast<std::size_t>(outWidth) * outHeight;
    std::vector<std::uint16_t> wideIn(in8, in8 + inCount);
    // Filled from the output and not with zeros: the whole plane is narrowed back afterwards, so
    // samples the kernel does not write, such as those outside its window, must keep their old
    // values.
    std::vector<std::uint16_t> wideOut(out8, out8 + outCount);
    run(SourcePlane{wideIn.data(), inWidth, inHeight}, TargetPlane{wideOut.data(), outWidth, outHeight});
    std::transform(wideOut.begin(), wideOut.end(), out8, [](std::uint16_t v) { return static_cast<std::uint8_t>(v); });
}

std::int32_t Signed(std::uint32_t v) { return static_cast<std::int32_t>(v); }

SampleWindow WindowOf(const StepRecord& steps, std::int32_t step)
{
    return SampleWindow{steps.WindowX, steps.WindowY, steps.WindowWidth, steps.WindowHeight, step, step};
}

// The plane of the second field starts at row height / 2.
SourcePlane SecondField(const SourcePlane& plane)
{
    return {plane.samples + static_cast<std::ptrdiff_t>(plane.height / 2) * plane.width, plane.width, plane.height};
}

}  // namespace

void CopyFrameWords(const LUMX_IMAGE& source, LUMX_IMAGE& target)
{
    target.Attribute1 = source.Attribute1;
    target.Attribute2 = source.Attribute2;
    target.ColourFlag = source.ColourFlag;
    target.Ticks = source.Ticks;
}

void MarkRawOutput(const LUMX_IMAGE& input, LUMX_IMAGE& output, std::uint32_t mark)
{
    output.CameraClass = input.CameraClass;
    output.BitsPerSample = input.BitsPerSample;
    CopyFrameWords(input, output);
    // Must come after CopyFrameWords, which has just put the input's Attribute1 here; in the other
    // order the mark would be lost.
    output.Attribute1 = mark;
}

std::int32_t RawFactorsCorrect(const LUMX_IMAGE& input, StepRecord& steps, std::int32_t code, LUMX_IMAGE& output,
                               const BayerTables& tables, const std::array<std::int32_t, 4>& offsets)
{
    if (const std::int32_t checked = CheckStageImages(input, code, output); checked != 0) {
        return checked;
    }
    const RawFactorSet factors{{steps.BayerFactors[0], steps.BayerFactors[1], steps.BayerFactors[2],
                                steps.BayerFactors[3]},
                               offsets};
    const auto bits = Signed(input.BitsPerSample);
    // A step of 1 takes every sample of the window; the binning of the step record is not used for
    // raw data.
    const SampleWindow window = WindowOf(steps, 1);
    On16BitPlanes(input.Plane, Signed(input.Width), Signed(input.Height), output.Plane, Signed(output.Width),
                  Signed(output.Height), input.BitsPerSample, [&](const SourcePlane& in, const TargetPlane& out) {
                      if (code == 2) {
                          const BayerLinearity channels = ToBayerLinearity(tables, factors);
                          // The first half of the input supplies the odd field rows and the second
                          // half the even ones. Both calls write into the same output, so dropping
                          // either would leave half of the rows uncorrected.
                          ApplyLinearityField(kOddFieldRows, channels, in, bits, window, out);
                          ApplyLinearityField(kEvenFieldRows, channels, SecondField(in), bits, window, out);
                      } else {
                          RawFactorKernel(tables, factors, in, bits, window, out, nullptr);
                      }
                  });
    MarkRawOutput(input, output, 2);
    return 0;
}

std::int32_t ShadingCorrect(const LUMX_IMAGE& input, StepRecord& steps, std::int32_t code, LUMX_IMAGE& output,
                            const BayerTables& tables, const std::array<std::int32_t, 4>& offsets)
{
    if (const std::int32_t checked = CheckStageImages(input, code, output); checked != 0) {
        return checked;
    }
    const auto* data = static_cast<const LumxShadingData*>(steps.ShadingData);
    // One of the two reference planes is enough, but the reference must cover the whole input and
    // not just the window.
    if (!data || (!data->GainTable && !data->DarkTable) || data->DimX < Signed(input.Width) ||
        data->DimY < Signed(input.Height)) {
        return 2;
    }
    // The reference planes hold 16-bit gains and offsets whatever the sample width.
    const bool useGains = data->GainTable && data->ShadingType != 3 && data->ShadingType != 4;
    // With both planes present, kind 0 gives gains only, kinds 3 and 4 give offsets only, and
    // other kinds give both. A missing plane switches its part off whatever the kind.
    const bool useOffsets = data->DarkTable && data->ShadingType != 0;
    const ShadingReference reference{useGains ? static_cast<const std::uint16_t*>(data->GainTable) : nullptr,
                                     useOffsets ? static_cast<const std::int16_t*>(data->DarkTable) : nullptr,
                                     0,
                                     0,
                                     data->DimX,
                                     data->DimY};
    const auto bits = Signed(input.BitsPerSample);
    const SampleWindow window = WindowOf(steps, 1);
    On16BitPlanes(input.Plane, Signed(input.Width), Signed(input.Height), output.Plane, Signed(output.Width),
                  Signed(output.Height), input.BitsPerSample, [&](const SourcePlane& in, const TargetPlane& out) {
                      // The two-field layout has code 4 here, where the raw factor routine uses
                      // code 2.
                      if (code == 4) {
                          ApplyShadingField(kOddFieldRows, tables, in, bits, window, reference, out);
                          ApplyShadingField(kEvenFieldRows, tables, SecondField(in), bits, window, reference, out);
                      } else {
                          ShadingKernel(tables, in, bits, window, reference, out, nullptr);
                      }
                      // Works in place on the shaded samples, so it must follow the shading. It
                      // also has to stay inside the lambda, where narrow samples are still in
                      // their 16-bit work planes. The factors come from the shading data, not from
                      // the step record, while the offsets are those of the caller.
                      if (!useGains && data->user_rawfactors != 0) {
                          const RawFactorSet factors{{data->rawfactors[0], data->rawfactors[1], data->rawfactors[2],
                                                      data->rawfactors[3]},
                                                     offsets};
                          RawFactorsInPlace(factors, out, bits, nullptr);
                      }
                  });
    MarkRawOutput(input, output, 1);
    return 0;
}

// Only the matrix is taken from the step record; its window and binning play no part.
std::int32_t RawMatrixCorrect(std::int32_t code, const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    if (code != 32 && code != 33) {
        return 2;
    }
    if (!steps.MatrixData || !input.Plane || !output.Plane ||
        std::uint64_t{output.Width} * output.Height < std::uint64_t{input.Width} * input.Height) {
        return 2;
    }
    // The length is fixed at nine and not checked, so MatrixData must point to at least nine
    // doubles.
    const std::span<const double, 9> matrix(steps.MatrixData, 9);
    const std::int32_t layout = ColourMatrixLayout(Signed(input.CameraClass));
    // The kernel reads the input with the output's geometry, which holds no more samples.
    On16BitPlanes(input.Plane, Signed(output.Width), Signed(output.Height), output.Plane, Signed(output.Width),
                  Signed(output.Height), output.BitsPerSample, [&](const SourcePlane& in, const TargetPlane& out) {
                      ApplyColourMatrixBayer(in.samples, out.width, out.height, Signed(output.BitsPerSample), layout,
                                             matrix, code == 33 ? 1 : 0, out.samples);
                  });
    return 0;
}

std::int32_t WhiteCorrect(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    const double* factors = steps.ColorFactors;
    // Written as a negated "at least" so that a NaN factor is refused too, since every comparison
    // with NaN is false; a plain "less than 1.0" test would let it through.
    if (!(factors[0] >= 1.0 && factors[1] >= 1.0 && factors[2] >= 1.0)) {
        return 2;
    }
    // Clearing the lowest bit rounds the origin down to even, so a window at 7, 5 starts at 6, 4.
    // The size check and the kernels both use the rounded origin and must agree on it.
    const std::int32_t x = steps.WindowX & ~1;
    const std::int32_t y = steps.WindowY & ~1;
    OutputSize size;
    if (WindowOutputSize(Signed(input.Width), Signed(input.Height), x, y, steps.WindowWidth, steps.WindowHeight,
                         steps.Binning, steps.Binning, size) != 0 ||
        Signed(output.Width) < size.width || Signed(output.Height) < size.height) {
        return 2;
    }
    const void* from[3] = {input.Red, input.Green, input.Blue};
    void* to[3] = {output.Red, output.Green, output.Blue};
    // All six planes are checked before the first one is processed, so a missing blue plane cannot
    // leave red and green already corrected.
    for (int c = 0; c < 3; ++c) {
        if (!from[c] || !to[c]) {
            return 2;
        }
    }
    const SampleWindow window{x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning};
    const auto bits = Signed(input.BitsPerSample);
    for (int c = 0; c < 3; ++c) {
        On16BitPlanes(from[c], Signed(input.Width), Signed(input.Height), to[c], Signed(output.Width),
                      Signed(output.Height), input.BitsPerSample,
                      [&](const SourcePlane& in, const TargetPlane& out) {
                          ApplyPlaneGain(factors[c], in, bits, window, out);
                      });
    }
    // The output now starts at its own origin with the binning already done. Without this reset, a
    // later step that reads the record would cut and bin the image a second time.
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = size.width;
    steps.WindowHeight = size.height;
    steps.Binning = 1;
    // Input and output may be the same record, in which case these assignments change nothing.
    output.CameraClass = input.CameraClass;
    output.BitsPerSample = input.BitsPerSample;
    CopyFrameWords(input, output);
    return 0;
}

}  // namespace vyk::lumbrix
