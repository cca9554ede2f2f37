// The raw stage: compiled step 0 straight from the camera's frame buffer into its target.
#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/CompandedExpansion.h"
#include "camaccess/processing/CompandedShading.h"
#include "camaccess/processing/KernelDispatch.h"
#include "camaccess/processing/LinearityKernels.h"
#include "camaccess/processing/PixelStatistics.h"
#include "camaccess/processing/ShadingKernels.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vyk::lumbrix {
namespace {

// Divides rather than multiplies, so large sizes cannot overflow: 100 bytes of two-byte samples at
// width 10 hold five rows. The width test comes first and guards the division.
bool Holds(std::size_t bytes, std::int32_t width, std::int32_t height, std::size_t sampleBytes)
{
    return width > 0 && height > 0 &&
           bytes / sampleBytes / static_cast<std::size_t>(width) >= static_cast<std::size_t>(height);
}

// A 16-bit target record's plane, or an empty plane when the record cannot take 16-bit samples.
TargetPlane TargetOf(LUMX_IMAGE& record)
{
    // The upper limits protect the narrowing to signed sizes below. Callers recognise a refused
    // record by its null samples.
    if (!record.Plane || record.BitsPerSample <= 8 || record.Width == 0 || record.Height == 0 ||
        record.Width > INT32_MAX || record.Height > INT32_MAX) {
        return {nullptr, 0, 0};
    }
    return {static_cast<std::uint16_t*>(record.Plane), static_cast<std::int32_t>(record.Width),
            static_cast<std::int32_t>(record.Height)};
}

// The piece as 16-bit samples or as 8-bit codes; no samples when the data are shorter than
// the frame size.
template <class Plane>
Plane PieceAs(std::span<const std::uint8_t> data, std::int32_t width, std::int32_t height)
{
    using Sample = std::remove_const_t<std::remove_pointer_t<decltype(Plane::samples)>>;
    if (!Holds(data.size(), width, height, sizeof(Sample))) {
        return {nullptr, 0, 0};
    }
    return {reinterpret_cast<const Sample*>(data.data()), width, height};
}

}  // namespace

// Gives one table per Bayer position. With four tables of 256 entries they start at 0, 256, 512
// and 768; with another table count all four positions share the first. Without data the spans are
// empty. They point into m_linearity's memory, which must outlive their use.
BayerTables CBildverarbeitung::LinearityTables() const
{
    BayerTables tables{};
    if (!m_linearity.Table || m_linearity.Count2 == 0) {
        return tables;
    }
    const auto* base = static_cast<const double*>(m_linearity.Table);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = m_linearity.Count1 == 4 ? i * m_linearity.Count2 : 0;
        tables[i] = std::span<const double>(base + at, m_linearity.Count2);
    }
    return tables;
}

// Takes a frame from the camera to the target of step 0: assembles multi-shot pieces if that mode
// is on, picks the output record, runs the step directly or through a temporary, and sets the
// output's valid bits at the end.
void CBildverarbeitung::ProcessRawFrame(std::int32_t field, std::span<const std::uint8_t> raw, std::int32_t column,
                                        std::int32_t row, std::int32_t width, std::int32_t height,
                                        std::int32_t inputBits, std::int32_t outputBits, std::int32_t binningX,
                                        std::int32_t binningY, LUMX_IMAGE& target, std::int32_t maskType,
                                        const void* monoSwitch)
{
    auto hold = Hold();
    std::span<const std::uint8_t> data = raw;
    if (m_nMultiShotMode != 0) {
        // Every piece is stored before the delivery test, so one that is not delivered still
        // reaches the assembled frame.
        AssembleShot(raw.data(), raw.size(), m_nPhaseIndex);
        if (!DeliversPiece(m_nPhaseIndex)) {
            return;
        }
        data = AssemblyBuffer();
        // The means come from AssembleShot, which gathers them only with m_bPhaseStatistics set.
        // The size test covers the one-byte samples that EqualizePhases will touch.
        if (m_bPhaseEqualize && m_bPhaseStatistics && Holds(data.size(), width, height, 1)) {
            EqualizePhases(static_cast<std::uint8_t*>(m_multiShotMemory.GetPtr()), width, height);
        }
        // From here the data are the assembled frame, and field 2 selects the whole-frame kernels
        // in the steps instead of the single-field functions.
        field = 2;
    }
    // Route 2 writes to the caller's record, 3 and 4 to the internal buffers. Any other route ends
    // here, after the piece has been assembled.
    LUMX_IMAGE* out = m_routing[1] == 2 ? &target : m_routing[1] == 3 ? &m_buffer3 : m_routing[1] == 4 ? &m_buffer4 : nullptr;
    if (!out) {
        return;
    }
    if (out == &m_buffer3) {
        SetValidBits(*out, maskType, outputBits);
    }
    RawPass pass{field, data, column, row, width, height, inputBits, outputBits, binningX, binningY, maskType, monoSwitch};
    // A one-channel sensor binned horizontally delivers frames lower than the target: the step
    // runs unbinned into a frame-sized temporary, which is then enlarged into the target.
    const bool enlarge = monoSwitch && binningX > 1 && height > 0 && out != &m_buffer4 &&
                         static_cast<std::uint32_t>(height) < out->Height;
    if (enlarge) {
        // The temporary must not be the output itself: m_buffer4 serves when the output is
        // m_buffer3, otherwise m_buffer3 serves.
        LUMX_IMAGE& temporary = out == &m_buffer3 ? m_buffer4 : m_buffer3;
        // Copied before FrameSized overwrites the record, so that RestoreBuffer can bring back its
        // description.
        const LUMX_IMAGE kept = temporary;
        if (!FrameSized(temporary, *out, width, height)) {
            return;
        }
        pass.binningX = pass.binningY = 1;
        // RawShading takes its window from m_steps, so the width is set to the frame's for this
        // one step. It is put back at once, whether or not the step wrote anything, because
        // m_steps is shared with later work.
        const std::int32_t windowWidth = m_steps.WindowWidth;
        m_steps.WindowWidth = width;
        const bool written = RunRawStep(pass, temporary);
        m_steps.WindowWidth = windowWidth;
        if (written) {
            EnlargeBinned(temporary, *out);
        }
        RestoreBuffer(temporary, kept);
    } else {
        RunRawStep(pass, *out);
    }
    SetValidBits(*out, maskType, outputBits);
}

// Steps 3 and 4 shade without linearity tables. Steps 28 and 29 add the tables, and m_nRawStepKind
// decides between shading and plain factors. Any other step applies the factors alone. False means
// that nothing was written.
bool CBildverarbeitung::RunRawStep(const RawPass& pass, LUMX_IMAGE& target)
{
    const std::int32_t step = m_steps.Steps[0];
    if (step == 3 || step == 4) {
        return RawShading(pass, target, {});
    }
    if (step == 28 || step == 29) {
        return m_nRawStepKind == 2 ? RawShading(pass, target, LinearityTables())
                                   : ApplyRawFactors(pass, target, LinearityTables());
    }
    return ApplyRawFactors(pass, target, {});
}

// Turns an internal buffer into a one-channel record of the frame's size with the depth of the
// final output. On false the record is unchanged. The height must be positive, which
// ProcessRawFrame checks before calling.
bool CBildverarbeitung::FrameSized(LUMX_IMAGE& buffer, const LUMX_IMAGE& like, std::int32_t width, std::int32_t height)
{
    if (width <= 0 || like.BitsPerSample <= 8) {
        return false;
    }
    // The plane keeps room for the buffer's own size, which the later steps use again.
    const std::uint64_t own = std::uint64_t{buffer.Width} * buffer.Height * ((buffer.BitsPerSample + 7) / 8);
    // The larger need wins: a 1000 by 500 frame takes 1000000 bytes, but if the buffer's own
    // record is 1000 by 1000 at 16 bits, 2000000 are kept.
    const std::uint64_t bytes = std::max(std::uint64_t(width) * std::uint64_t(height) * 2, own);
    // Plane 0 belongs to m_buffer3 and plane 1 to m_buffer4; m_planes[2] holds the converted
    // input.
    TKMemory& plane = m_planes[&buffer == &m_buffer3 ? 0 : 1];
    if (bytes > UINT32_MAX || plane.Resize(static_cast<std::uint32_t>(bytes)) != 0) {
        return false;
    }
    buffer = like;
    buffer.Width = static_cast<std::uint32_t>(width);
    buffer.Height = static_cast<std::uint32_t>(height);
    buffer.Channels = 1;
    // The copied colour pointers refer to the other record's memory and must not stay in this one.
    buffer.Red = buffer.Green = buffer.Blue = nullptr;
    buffer.Plane = plane.GetPtr();
    return true;
}

void CBildverarbeitung::RestoreBuffer(LUMX_IMAGE& buffer, const LUMX_IMAGE& kept)
{
    if (!kept.Plane) {
        return;  // a buffer the list does not use stays the temporary
    }
    // Resize may have moved the memory, so the current pointer is carried over and the one in the
    // kept record is dropped.
    void* plane = buffer.Plane;
    buffer = kept;
    buffer.Plane = plane;
}

// Scales the whole temporary up to the target's size. A source larger than the target in either
// direction, or a record that is not 16-bit, returns 2; a missing facade returns 1.
std::int32_t CBildverarbeitung::EnlargeBinned(LUMX_IMAGE& temporary, LUMX_IMAGE& target)
{
    auto hold = Hold();
    const TargetPlane from = TargetOf(temporary);
    const TargetPlane to = TargetOf(target);
    if (!from.samples || !to.samples || from.width > to.width || from.height > to.height) {
        return 2;
    }
    if (!m_pRawFacade) {
        return 1;
    }
    CI2Matrix source;
    source.Init(from.height, from.width, from.samples);
    CI2Matrix enlarged;
    enlarged.Init(to.height, to.width, to.samples);
    CBereich_Offset region;
    // The region is given by its size less one, so from.width - 1 covers the full width.
    region.Init2(0, 0, from.width - 1, from.height - 1, 0);
    return m_pRawFacade->InterpolateBereich(3015, &region, &source, &enlarged);
}

bool CBildverarbeitung::RawShading(const RawPass& pass, LUMX_IMAGE& target, const BayerTables& tables)
{
    const auto* shading = static_cast<const LumxShadingData*>(m_steps.ShadingData);
    const TargetPlane output = TargetOf(target);
    if (!shading || !output.samples) {
        return false;
    }
    const std::int32_t kind = shading->ShadingType;
    // Kinds 3 and 4 work without gains and kind 0 without offsets; the remaining kinds use both
    // tables as far as they are present.
    const auto* gains = kind == 3 || kind == 4 ? nullptr : static_cast<const std::uint16_t*>(shading->GainTable);
    const auto* offsets = kind == 0 ? nullptr : static_cast<const std::int16_t*>(shading->DarkTable);
    std::int32_t column = pass.column;
    std::int32_t row = pass.row;
    const auto& [mode, fx1, fy1, fx2, fy2] = m_scanParameters;
    if (mode == 1 || mode == 2) {
        // The division binds before the mask: row 103 with factor 2 gives 51, then 50. An even
        // start keeps the Bayer phase of the reference tables, and the 1 in the maximum prevents a
        // division by zero. Mode 2 treats the column the same way.
        row = row / std::max({fy1, fy2, 1}) & ~1;
    }
    if (mode == 2) {
        column = column / std::max({fx1, fx2, 1}) & ~1;
    }
    const ShadingReference reference{gains, offsets, column, row, shading->DimX, shading->DimY};
    // The window comes from the compiled steps, not from the pass; only the binning is the pass's
    // own, raised to at least 1.
    const SampleWindow window{m_steps.WindowX, m_steps.WindowY, m_steps.WindowWidth, m_steps.WindowHeight,
                              std::max(pass.binningX, 1), std::max(pass.binningY, 1)};
    if (pass.inputBits == pass.outputBits && pass.inputBits > 8) {
        const auto input = PieceAs<SourcePlane>(pass.data, pass.width, pass.height);
        if (!input.samples) {
            return false;
        }
        if (pass.field == 2) {
            ShadingKernel(tables, input, pass.outputBits, window, reference, output, pass.monoSwitch);
        } else {
            ApplyShadingField(pass.field, tables, input, pass.outputBits, window, reference, output);
        }
    } else if (pass.inputBits <= 8) {
        const auto codes = PieceAs<CodePlane>(pass.data, pass.width, pass.height);
        if (!codes.samples) {
            return false;
        }
        const CompandedFormat format{pass.maskType, pass.inputBits, pass.outputBits};
        if (pass.field == 2) {
            ShadingKernel8(tables, codes, window, format, reference, output, pass.monoSwitch);
        } else {
            ExpandShadedField(pass.field, codes, window, format, reference, output);
        }
    } else {
        return false;  // 16-bit input with other output bits
    }
    // Without gains the user's factors take over the colour scaling. They work in place on the
    // output, so this has to follow the kernel.
    if (pass.field != 1 && !gains && shading->user_rawfactors != 0) {
        const double m = offsets && shading->DimX > 0 && shading->DimY > 0
                             ? static_cast<double>(RegionMeanSigned16(offsets, 0, 0, shading->DimX, shading->DimY, shading->DimX))
                             : 0.0;
        const double M = std::ldexp(1.0, std::max(pass.outputBits, 8)) - 1.0;
        // Only a negative mean offset counts, and it is capped at half the maximum. The divisor
        // below therefore never falls under a quarter of M, and H stays between 1 and 4.
        const double c = std::min(std::max(-m, 0.0), M / 2.0);
        // With 12 output bits and a mean offset of -100, c is 100 and H is 4095 / 3945, about
        // 1.038; each factor is raised by that much.
        const double H = M / (M - 1.5 * c);
        RawFactorSet factors{};
        for (std::size_t i = 0; i < 4; ++i) {
            factors.factors[i] = H * shading->rawfactors[i];
        }
        RawFactorsInPlace(factors, output, pass.outputBits, pass.monoSwitch);
    }
    return true;
}

// Multiplies the samples by the Bayer factors, after the linearity tables if there are any. It
// takes samples above 8 bits at unchanged depth, or codes of up to 8 bits expanded to another
// depth. Other combinations return false with the target untouched.
bool CBildverarbeitung::ApplyRawFactors(const RawPass& pass, LUMX_IMAGE& target, const BayerTables& tables)
{
    const TargetPlane output = TargetOf(target);
    if (!output.samples) {
        return false;
    }
    // Drops the columns and rows that do not fill a whole binning group: width 1001 with binning 2
    // becomes 1000.
    const std::int32_t width = pass.width - pass.width % std::max(pass.binningX, 1);
    const std::int32_t height = pass.height - pass.height % std::max(pass.binningY, 1);
    const SampleWindow window{0, 0, width, height};
    RawFactorSet factors{};
    std::copy(std::begin(m_steps.BayerFactors), std::end(m_steps.BayerFactors), factors.factors.begin());
    if (pass.inputBits == pass.outputBits && pass.inputBits > 8) {
        const auto input = PieceAs<SourcePlane>(pass.data, pass.width, pass.height);
        if (!input.samples) {
            return false;
        }
        if (pass.field == 2) {
            RawFactorKernel(tables, factors, input, pass.outputBits, window, output, pass.monoSwitch);
        } else {
            // The single-field function takes one combined argument, so tables and factors are
            // merged first, whereas the whole-frame kernel gets them separately.
            ApplyLinearityField(pass.field, ToBayerLinearity(tables, factors), input, pass.outputBits, window, output);
        }
        return true;
    }
    if (pass.inputBits <= 8 && pass.inputBits != pass.outputBits) {
        const auto codes = PieceAs<CodePlane>(pass.data, pass.width, pass.height);
        if (!codes.samples) {
            return false;
        }
        const CompandedFormat format{pass.maskType, pass.inputBits, pass.outputBits};
        if (pass.field == 2) {
            RawFactorKernel8(tables, factors, codes, window, format, output, pass.monoSwitch);
        } else {
            ExpandCompandedField(pass.field, {factors.factors[0], factors.factors[1]}, codes, window, format, output);
        }
        return true;
    }
    return false;
}

}  // namespace vyk::lumbrix
