// The raw stage of the frame road: the pieces of a frame into the processing context, single
// frames through the input conversion of their acquisition.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/FrameHeader.h"

namespace vyk::lumbrix {

void CKamera::RunRawStage(std::int32_t field, const FrameHeaderInfo& info, std::int32_t colour,
                          std::span<const std::uint8_t> pixels, LUMX_IMAGE& work)
{
    // Cameras whose windows need no even alignment have one-channel sensors.
    static constexpr bool kMonochrome = true;
    m_processing.ProcessRawFrame(field, pixels, info.left, info.top, info.width, info.height, info.bitDepth,
                                 m_geometry.bitsPerSample, m_setup.cameraBinX, m_setup.cameraBinY, work, colour,
                                 m_bEvenWindow ? nullptr : &kMonochrome);
}

void CKamera::RunSingleRawStage(const FrameHeaderInfo& info, std::int32_t colour, std::span<std::uint8_t> pixels,
                                LUMX_IMAGE& work)
{
    const std::int32_t kind = m_nExposureFormat;
    if (kind < 1 || kind > 3) {
        RunRawStage(2, info, colour, pixels, work);
        return;
    }
    // Kind 3 expands or de-smears the frame (in place without a colour code); kinds 1 and 2
    // correct its column levels from the dark rows. Either way the raw stage then reads the
    // converted image at its own size and depth, or the frame itself, at the origin.
    bool converted = false;
    if (kind == 3) {
        const double strength = static_cast<double>(info.exposureTicks) * 250.0;
        converted = m_processing.PrepareRawInput(pixels, info.width, info.height, m_geometry.bitsPerSample, 0, colour,
                                                 strength) == 0 &&
                    colour != 0;
    } else {
        converted = m_processing.ConvertInputFrame(pixels, info.width, info.height, 0, 0, 0, m_rawFrame, info.bitDepth,
                                                   colour, m_darkRows) == 0;
    }
    FrameHeaderInfo origin = info;
    origin.left = 0;
    origin.top = 0;
    if (!converted) {
        RunRawStage(2, origin, 0, pixels, work);
        return;
    }
    const LUMX_IMAGE& input = m_processing.ConvertedInput();
    origin.width = static_cast<std::int32_t>(input.Width);
    origin.height = static_cast<std::int32_t>(input.Height);
    origin.bitDepth = static_cast<std::int32_t>(input.BitsPerSample);
    const std::size_t bytes = std::size_t{input.Width} * input.Height * ((input.BitsPerSample + 7) / 8);
    RunRawStage(2, origin, 0, {static_cast<const std::uint8_t*>(input.Plane), input.Plane ? bytes : 0}, work);
}

}  // namespace vyk::lumbrix
