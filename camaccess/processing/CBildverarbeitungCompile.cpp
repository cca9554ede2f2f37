// Compilation of a step list, its routing and the buffers that the routing uses.

#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/StepRouting.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::size_t kModelOffset = 8;  // the 18 doubles of the colour model in its block

bool isRawStep(std::int32_t code) { return (code >= 1 && code <= 4) || code == 28 || code == 29; }

// 2 by 1, 4 by 3, 29 by 28.
std::int32_t oneFieldVariant(std::int32_t code) { return code == 2 || code == 4 || code == 29 ? code - 1 : code; }

std::array<double, 9> diagonal(const double (&factors)[3])
{
    return {factors[0], 0.0, 0.0, 0.0, factors[1], 0.0, 0.0, 0.0, factors[2]};
}

std::size_t planeBytes(std::uint32_t bits, std::uint32_t width, std::uint32_t height)
{
    return std::size_t{(bits + 7) / 8} * width * height;
}

}  // namespace

// Translates the caller's codes into m_steps.Steps. Index i reads and f writes, so a step folded
// into its predecessor leaves f where it was and the next code overwrites its slot. Each kept code
// gets a kind in a parallel array, from which RouteSteps fills m_routing. A refused list gives 2,
// but members already changed stay changed.
std::int32_t CBildverarbeitung::CompileStepList(const LUMX_IMAGE& input, const LUMX_IMAGE& output,
                                                const StepRecord& steps, const LumxLinearity* linearity)
{
    auto hold = Hold();
    const bool inPlace = input.Channels == 1 && output.Channels == 1 && input.Plane == output.Plane;
    const bool threePlanes = input.Channels == 3;
    // Flags on the input count as steps already done: Attribute1 blocks codes 1 to 4, Attribute2
    // blocks 5 and 6, and ColourFlag blocks whatever may not follow an interpolation.
    std::int32_t raw = input.Attribute1 != 0 ? 1 : 0;
    std::int32_t defects = input.Attribute2 != 0 ? 1 : 0;
    std::int32_t interpolations = input.ColourFlag != 0 ? 1 : 0;
    std::int32_t rawMatrices = 0;
    std::int32_t linearities = 0;

    // The struct copy alone would share the caller's shading, model and matrix data. The pointers
    // redirected below lead to member copies, which the merging of steps can change without
    // touching the caller's.
    m_steps = steps;
    if (steps.ShadingData) {
        std::memcpy(&m_shadingCopy, steps.ShadingData, sizeof m_shadingCopy);
        m_steps.ShadingData = &m_shadingCopy;
    }
    if (steps.Step14Data) {
        std::memcpy(m_modelBlock.data(), steps.Step14Data, m_modelBlock.size());
    }
    // Set even when the caller gave no block, so the checks further down must test
    // steps.Step14Data and not this pointer.
    m_steps.Step14Data = m_modelBlock.data();
    if (steps.MatrixData) {
        std::copy_n(steps.MatrixData, m_matrixCopy.size(), m_matrixCopy.begin());
    }
    m_steps.MatrixData = m_matrixCopy.data();
    std::fill_n(m_steps.ColorFactors, 3, 1.0);
    m_bDibFlag = false;
    m_bEightBitFlag = false;
    m_nRawStepKind = 0;

    std::array<double, 18> model{};
    std::memcpy(model.data(), m_modelBlock.data() + kModelOffset, sizeof model);
    // The merges change only the local doubles; without this write-back the block would keep the
    // old model.
    const auto storeModel = [&] { std::memcpy(m_modelBlock.data() + kModelOffset, model.data(), sizeof model); };

    std::array<std::int32_t, LUMX_MAX_STEPS> kinds{};
    std::int32_t f = 0;
    bool rawSeen = false;
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS; ++i) {
        std::int32_t code = steps.Steps[i];
        if (isRawStep(code)) {
            // The first raw step keeps its code and a later one is reduced, so 4 after 29 is
            // handled as 3. The kind is still chosen from the caller's code.
            code = rawSeen ? oneFieldVariant(code) : code;
            rawSeen = true;
        }
        m_steps.Steps[f] = code;
        const std::int32_t previousCode = f > 0 ? m_steps.Steps[f - 1] : 0;
        const std::int32_t previousKind = f > 0 ? kinds[static_cast<std::size_t>(f - 1)] : 0;
        const bool afterLinearity = f > 0 && (steps.Steps[f - 1] == 28 || steps.Steps[f - 1] == 29);
        std::int32_t kind = 0;
        bool kept = true;
        // Code 0 or 46 ends the list. In first place it becomes a single step 1 with unit factors,
        // so an empty list still compiles to one step.
        if (code == 0 || code == 46) {
            if (i == 0) {
                m_steps.Steps[0] = 1;
                std::fill_n(m_steps.BayerFactors, 4, 1.0);
                kinds[0] = 3;
                f = 1;
            }
            break;
        }
        switch (code) {
        case 1:
        case 2:
        case 3:
        case 4: {
            const bool shading = code >= 3;
            if (interpolations > 0 || raw > 0 || (shading && !steps.ShadingData)) {
                return 2;
            }
            ++raw;
            if (!shading) {
                std::copy_n(steps.BayerFactors, 4, m_steps.BayerFactors);
            }
            m_nRawStepKind = shading ? 2 : 1;
            // A linearity step directly before absorbs this one: the list 28, 2 compiles to 28
            // alone, with the caller's Bayer factors and m_nRawStepKind 1 left in the members.
            kept = !afterLinearity;
            kind = steps.Steps[i] == 2 || steps.Steps[i] == 4 ? 2 : 3;
            break;
        }
        case 5:
        case 6:
            if (!steps.DefectData || interpolations > 0 || defects > 0) {
                return 2;
            }
            ++defects;
            kind = 1;
            break;
        case 7:
        case 8:
        case 30:
        case 31:
        case 44:
        case 45:
            if (interpolations > 0) {
                return 2;
            }
            ++interpolations;
            kind = 4;
            break;
        case 10:
            std::copy_n(steps.ColorFactors, 3, m_steps.ColorFactors);
            // Adjacent colour steps are merged. The factors go into the model of a preceding 14 or
            // the matrix of a preceding 15; a second 10 squares them because both steps use the
            // same factors, so 1.5 becomes 2.25.
            if (previousCode == 14) {
                // The output is also an input, so the kernel has to tolerate aliasing here and in
                // the merges below.
                ComposeColourModel(model, diagonal(m_steps.ColorFactors), model);
                storeModel();
                kept = false;
            } else if (previousCode == 15) {
                MultiplyMatrix3x3(diagonal(m_steps.ColorFactors), m_matrixCopy, m_matrixCopy);
                kept = false;
            } else if (previousCode == 10) {
                for (double& factor : m_steps.ColorFactors) {
                    factor *= factor;
                }
                kept = false;
            }
            kind = 5;
            break;
        case 11:
        case 12:
        case 14:
            if ((code == 11 && steps.Step11Data == 0) || (code == 12 && steps.Step12Data == 0) ||
                (code == 14 && !steps.Step14Data)) {
                return 2;
            }
            kind = 5;
            break;
        case 13:
            kind = 5;
            break;
        case 15:
            if (!steps.MatrixData || rawMatrices > 0) {
                return 2;
            }
            if (previousCode == 14) {
                ComposeColourModel(model, m_matrixCopy, model);
                storeModel();
                kept = false;
            } else if (previousCode == 15) {
                // Reads the caller's untouched matrix because m_matrixCopy already holds the
                // accumulated product: three steps 15 in a row give M, then its square, then its
                // cube.
                const std::span<const double, 9> caller(steps.MatrixData, 9);
                MultiplyMatrix3x3(caller, m_matrixCopy, m_matrixCopy);
                kept = false;
            }
            kind = 5;
            break;
        case 28:
        case 29:
            if (!linearity || linearity->Count1 == 0 || linearity->Count2 == 0 || !linearity->Table) {
                return 2;
            }
            // Only the record is copied, so the table it points to must stay valid for as long as
            // the compiled steps are used.
            m_linearity = *linearity;
            // Unit factors hold unless a step 1 or 2 behind this one replaces them.
            std::fill_n(m_steps.BayerFactors, 4, 1.0);
            ++linearities;
            m_nRawStepKind = 0;
            kind = steps.Steps[i] == 29 ? 2 : 3;
            break;
        case 32:
        case 33:
            if (!steps.MatrixData || interpolations > 0) {
                return 2;
            }
            ++rawMatrices;
            kind = 1;
            break;
        case 34:
            // The variant depends on what comes before: 512 for one plane, 513 for three, or 514
            // and 515 folded into a preceding 10 or 15. For a one-channel input, 1, 7, 15, 34
            // becomes 1, 7, 515 and sets m_bDibFlag.
            if (f == 0) {
                m_steps.Steps[0] = threePlanes ? 513 : input.Channels == 1 ? 512 : 34;
                kind = threePlanes ? 7 : input.Channels == 1 ? 6 : 0;
            } else if (previousKind <= 3) {
                m_steps.Steps[f] = 512;
                kind = 6;
            } else if (previousKind == 4) {
                m_steps.Steps[f] = 513;
                kind = 7;
            } else if (previousCode == 10 || previousCode == 15) {
                m_steps.Steps[f - 1] = previousCode == 10 ? 514 : 515;
                kinds[static_cast<std::size_t>(f - 1)] = 7;
                m_bDibFlag = true;
                kept = false;
            }
            // A code that is still 34 found no variant: it keeps kind 0 and does not set the flag.
            m_bDibFlag = m_bDibFlag || (kept && m_steps.Steps[f] != 34);
            break;
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
            kind = 8;
            break;
        case 41:
        case 42:
        case 43:
            kind = 9;
            break;
        case 49:
            // Chosen like 34 but without folding: 516 on one plane, 517 on three. After kinds 6, 7
            // and 8 the code stays 49 with kind 0 and leaves the flag alone.
            if (f == 0) {
                m_steps.Steps[0] = threePlanes ? 517 : input.Channels == 1 ? 516 : 49;
                kind = threePlanes ? 9 : input.Channels == 1 ? 2 : 0;
            } else if (previousKind <= 3) {
                m_steps.Steps[f] = 516;
                kind = 2;
            } else if (previousKind == 4 || previousKind == 5 || previousKind == 9) {
                m_steps.Steps[f] = 517;
                kind = 9;
            }
            m_bEightBitFlag = m_bEightBitFlag || m_steps.Steps[f] != 49;
            break;
        default:
            break;
        }
        if (kept) {
            kinds[static_cast<std::size_t>(f)] = kind;
            ++f;
        }
    }
    // The run never goes past the compiled steps: the caller's codes behind them stay unread.
    if (f < LUMX_MAX_STEPS) {
        m_steps.Steps[f] = 0;
    }
    // A completely filled list has no terminating 0, so this count is its only bound.
    m_nCompiledCount = f;
    // Kinds below 5 include the raw steps and the interpolations, which a three-plane input cannot
    // start with. An empty list fails here too for such an input, as it was compiled to step 1 of
    // kind 3.
    if (threePlanes && kinds[0] < 5) {
        return 2;
    }
    m_routing.fill(0);
    if (RouteSteps(std::span<const std::int32_t>(kinds.data(), static_cast<std::size_t>(f)), inPlace, m_routing) != 0) {
        return 2;
    }
    return linearities > 1 ? 2 : 0;
}

std::int32_t CBildverarbeitung::PrepareProcessing(const LUMX_IMAGE& input, const StepRecord& steps,
                                                  const LumxLinearity* linearity, const LUMX_IMAGE& output,
                                                  std::int32_t defectValue1, std::int32_t defectValue2, bool enlarge,
                                                  std::int32_t reductionSelector, std::int32_t reductionMode,
                                                  std::int32_t reductionVariant)
{
    auto hold = Hold();
    m_nDefectValue1 = defectValue1;
    m_nDefectValue2 = defectValue2;
    m_reduction = {reductionSelector, reductionMode, reductionVariant};
    m_bDibFlag = false;
    m_bEightBitFlag = false;
    // Must run before the buffers are sized: it fills the routing that says which are needed and
    // sets the flags that PrepareBuffer reads.
    if (const std::int32_t result = CompileStepList(input, output, steps, linearity); result != 0) {
        return result;
    }
    // The routing has one entry more than there are steps, so 3 compiled steps are searched in
    // entries 0 to 3.
    const auto used = [this](std::int32_t n) {
        return std::find(m_routing.begin(), m_routing.begin() + m_nCompiledCount + 1, n) !=
               m_routing.begin() + m_nCompiledCount + 1;
    };
    for (std::int32_t n = 3; n <= 6; ++n) {
        if (used(n) && PrepareBuffer(n, input, output, enlarge) != 0) {
            return 2;
        }
    }
    return 0;
}

// Buffers 3 and 4 hold one plane based on the input's format, 5 and 6 three planes based on the
// output's. Their memory is separate within m_planes: slots 0 and 1, then 3 to 5, then 6 to 8.
std::int32_t CBildverarbeitung::PrepareBuffer(std::int32_t n, const LUMX_IMAGE& input, const LUMX_IMAGE& output,
                                              bool enlarge)
{
    if (n == 3 || n == 4) {
        LUMX_IMAGE& record = n == 3 ? m_buffer3 : m_buffer4;
        TKMemory& plane = m_planes[n - 3];
        record = input;
        // Both sides double, so 640 by 480 becomes 1280 by 960 and needs four times the memory.
        if (n == 3 && enlarge && m_bDibFlag) {
            record.Width *= 2;
            record.Height *= 2;
        }
        record.Channels = 1;
        record.Red = record.Green = record.Blue = nullptr;
        if (plane.Resize(planeBytes(record.BitsPerSample, record.Width, record.Height)) != 0) {
            return 2;
        }
        record.Plane = plane.GetPtr();
        return 0;
    }
    LUMX_IMAGE& record = n == 5 ? m_buffer5 : m_buffer6;
    TKMemory* planes = &m_planes[n == 5 ? 3 : 6];
    record = output;
    record.Channels = 3;
    record.Plane = nullptr;
    if (n == 5 && (m_bDibFlag || m_bEightBitFlag)) {
        // The output depth describes the converted result, so the buffer ahead of the conversion
        // takes the input depth: 12-bit samples would not fit planes sized for 8 bits.
        record.BitsPerSample = input.BitsPerSample;
    }
    void* pointers[3] = {};
    for (int p = 0; p < 3; ++p) {
        if (planes[p].Resize(planeBytes(record.BitsPerSample, record.Width, record.Height)) != 0) {
            return 2;
        }
        pointers[p] = planes[p].GetPtr();
    }
    record.Red = pointers[0];
    record.Green = pointers[1];
    record.Blue = pointers[2];
    return 0;
}

}  // namespace vyk::lumbrix
