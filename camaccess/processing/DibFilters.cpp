#include "camaccess/processing/DibFilters.h"

#include "camaccess/processing/CorrectionRoutines.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/DibMatrixKernel.h"

#include <span>

namespace vyk::lumbrix {

std::int32_t DibFilters::CheckConversion(const LUMX_IMAGE& input, std::int32_t* kind, std::int32_t* size)
{
    return CheckDibConversion(input, kind, size);
}

std::int32_t DibFilters::Convert(const LUMX_IMAGE& input, std::int32_t kind, std::int32_t size,
                                 LUMX_IMAGE& output) const
{
    if (!m_pLuts) {
        return 1;
    }
    const std::uint32_t additionalTicks = output.AdditionalTicks;
    const std::uint32_t mask = output.BitMask;
    const std::int32_t result = ConvertImageToDib(*m_pLuts, input, kind, size, &output);
    CopyFrameWords(input, output);
    output.AdditionalTicks = additionalTicks;
    output.BitMask = mask;
    return result;
}

std::int32_t DibFilters::ConvertLuts(const LUMX_IMAGE& input, LUMX_IMAGE& output) const
{
    std::int32_t kind = 0;
    std::int32_t size = 0;
    if (CheckConversion(input, &kind, &size) != 0 || Convert(input, kind, size, output) != 0) {
        return 1;
    }
    return 0;
}

std::int32_t DibFilters::WhiteAndConvert(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    if (const std::int32_t corrected = WhiteCorrect(input, steps, input); corrected != 0) {
        return corrected;
    }
    std::int32_t kind = 0;
    std::int32_t size = 0;
    if (CheckConversion(input, &kind, &size) == 0) {
        Convert(input, kind, size, output);
    }
    return 0;
}

std::int32_t DibFilters::MatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    if (!m_pLuts || !steps.MatrixData) {
        return 2;
    }
    const std::int32_t x = steps.WindowX & ~1;
    const std::int32_t y = steps.WindowY & ~1;
    OutputSize size;
    if (WindowOutputSize(static_cast<std::int32_t>(input.Width), static_cast<std::int32_t>(input.Height), x, y,
                         steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning, size) != 0 ||
        output.Width < static_cast<std::uint32_t>(size.width) || output.Height < static_cast<std::uint32_t>(size.height)) {
        return 2;
    }
    // Tables set earlier for fewer bits would be read past their end.
    const auto bits = static_cast<std::int32_t>(input.BitsPerSample);
    if (m_pLuts->Length() < LutSizeForBitDepth(bits) || !input.Red || !input.Green || !input.Blue || !output.Plane) {
        return 2;
    }
    const auto length = static_cast<std::size_t>(m_pLuts->Length());
    const DibTables tables{std::span(m_pLuts->Table(0), length), std::span(m_pLuts->Table(1), length),
                           std::span(m_pLuts->Table(2), length)};
    DibMatrixKernel({input.Red, input.Green, input.Blue, static_cast<std::int32_t>(input.Width),
                     static_cast<std::int32_t>(input.Height)},
                    bits, {x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning}, {1.0, 1.0, 1.0},
                    std::span<const double, 9>(steps.MatrixData, 9), tables,
                    {static_cast<std::uint8_t*>(output.Plane), size.width, size.height});
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = size.width;
    steps.WindowHeight = size.height;
    steps.Binning = 1;
    output.Channels = LUMX_CHANNELS_DIB;
    output.BitsPerSample = 8;
    output.CameraClass = input.CameraClass;
    CopyFrameWords(input, output);
    return 0;
}

std::int32_t DibFilters::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    switch (m_nStepCode) {
    case 512:
    case 513:
        return ConvertLuts(input, output);
    case 514:
        return WhiteAndConvert(input, steps, output);
    case 515:
        return MatrixConvert(input, steps, output);
    default:
        return 1;
    }
}

}  // namespace vyk::lumbrix
