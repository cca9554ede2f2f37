#include "camaccess/processing/DibFilters.h"

#include "camaccess/processing/CorrectionRoutines.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/DibMatrixKernel.h"
#include "camaccess/processing/SampleWalk.h"
#include "camaccess/processing/TiledImage.h"

#include <algorithm>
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
    return ConvertWithMatrix(input, steps, output, false);
}

std::int32_t DibFilters::WhiteAndMatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    return ConvertWithMatrix(input, steps, output, true);
}

std::uint32_t DibFilters::WhiteBandRows(const LUMX_IMAGE& input, const StepRecord& steps)
{
    const double* factors = steps.ColorFactors;
    const bool whole = steps.WindowX == 0 && steps.WindowY == 0 && steps.Binning == 1 &&
                       steps.WindowWidth == static_cast<std::int32_t>(input.Width) &&
                       steps.WindowHeight == static_cast<std::int32_t>(input.Height);
    // The bands must not change how the white factors fail.
    if (!whole || input.Width == 0 || input.BitsPerSample <= 8 || input.BitsPerSample > 16 || !input.Red ||
        !input.Green || !input.Blue || !(factors[0] >= 1.0 && factors[1] >= 1.0 && factors[2] >= 1.0)) {
        return 0;
    }
    // A band holds more samples than the white kernel's table threshold whenever the window does
    // (the last band takes the rows left over), so that every band takes the window's kernel path.
    const std::uint64_t threshold = std::uint64_t{1} << SampleBits(static_cast<std::int32_t>(input.BitsPerSample));
    const std::uint64_t rows = std::max<std::uint64_t>(kWhiteBandRows, threshold / input.Width + 1);
    return input.Height >= 2 * rows ? static_cast<std::uint32_t>(rows) : 0;
}

std::int32_t DibFilters::ConvertWithMatrix(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output,
                                           bool white) const
{
    // The white factors go in place over the whole window first unless they go band by band.
    const std::uint32_t band = white ? WhiteBandRows(input, steps) : 0;
    const auto whiteWhole = [&] {
        LUMX_IMAGE planes = input;
        return white ? WhiteCorrect(input, steps, planes) : 0;
    };
    if (band == 0) {
        if (const std::int32_t corrected = whiteWhole(); corrected != 0) {
            return corrected;
        }
    }
    // A refused conversion still leaves the planes white-corrected, as the two steps would.
    const auto refused = [&] {
        if (band != 0) {
            whiteWhole();
        }
        return 2;
    };
    if (!m_pLuts || !steps.MatrixData) {
        return refused();
    }
    const std::int32_t x = steps.WindowX & ~1;
    const std::int32_t y = steps.WindowY & ~1;
    OutputSize size;
    if (WindowOutputSize(static_cast<std::int32_t>(input.Width), static_cast<std::int32_t>(input.Height), x, y,
                         steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning, size) != 0 ||
        output.Width < static_cast<std::uint32_t>(size.width) || output.Height < static_cast<std::uint32_t>(size.height)) {
        return refused();
    }
    // Tables set earlier for fewer bits would be read past their end.
    const auto bits = static_cast<std::int32_t>(input.BitsPerSample);
    if (m_pLuts->Length() < LutSizeForBitDepth(bits) || !input.Red || !input.Green || !input.Blue || !output.Plane) {
        return refused();
    }
    const auto length = static_cast<std::size_t>(m_pLuts->Length());
    const DibTables tables{std::span(m_pLuts->Table(0), length), std::span(m_pLuts->Table(1), length),
                           std::span(m_pLuts->Table(2), length)};
    const std::span<const double, 9> matrix(steps.MatrixData, 9);
    if (band == 0) {
        DibMatrixKernel({input.Red, input.Green, input.Blue, static_cast<std::int32_t>(input.Width),
                         static_cast<std::int32_t>(input.Height)},
                        bits, {x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning},
                        {1.0, 1.0, 1.0}, matrix, tables,
                        {static_cast<std::uint8_t*>(output.Plane), size.width, size.height});
    }
    // Bands only over a window of the whole image, whose bitmap is as large as the input.
    LUMX_IMAGE frame = output;
    frame.Width = static_cast<std::uint32_t>(size.width);
    frame.Height = static_cast<std::uint32_t>(size.height);
    frame.Channels = LUMX_CHANNELS_DIB;
    for (std::uint32_t first = 0; band != 0 && first < input.Height;) {
        const std::uint32_t rows = input.Height - first < 2 * band ? input.Height - first : band;
        const LUMX_IMAGE in = TiledImage::RowBand(input, first, rows);
        LUMX_IMAGE planes = in;
        StepRecord bandSteps = steps;
        bandSteps.WindowHeight = static_cast<std::int32_t>(rows);
        WhiteCorrect(in, bandSteps, planes);
        const LUMX_IMAGE bitmap = TiledImage::RowBand(frame, first, rows);
        DibMatrixKernel({in.Red, in.Green, in.Blue, static_cast<std::int32_t>(in.Width), static_cast<std::int32_t>(rows)},
                        bits,
                        {0, 0, size.width, static_cast<std::int32_t>(rows), 1, 1}, {1.0, 1.0, 1.0}, matrix, tables,
                        {static_cast<std::uint8_t*>(bitmap.Plane), size.width, static_cast<std::int32_t>(rows)});
        first += rows;
    }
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
        return m_bWhiteFirst ? WhiteAndMatrixConvert(input, steps, output) : MatrixConvert(input, steps, output);
    default:
        return 1;
    }
}

}  // namespace vyk::lumbrix
