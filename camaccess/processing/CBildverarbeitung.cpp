#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/ImageBuffers.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

bool isLineFrame(std::int32_t width, std::int32_t height) { return width == 1536 && height == 232; }

}  // namespace

std::int64_t ComputeFrameBufferSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample)
{
    if (isLineFrame(width, height)) {
        return std::int64_t{bytesPerSample} * 359424 + 608;
    }
    return (std::int64_t{bytesPerSample} * width * height + 611) & ~std::int64_t{3};
}

std::int64_t ComputeRawFrameSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample)
{
    if (isLineFrame(width, height)) {
        return std::int64_t{bytesPerSample} * 360960 + 64;
    }
    return (std::int64_t{width} * (std::int64_t{height} + 1) * bytesPerSample + 67) & ~std::int64_t{3};
}

std::int32_t CBildverarbeitung::GetDataSizeOffline(std::int32_t width, std::int32_t height, std::int32_t bits,
                                                   std::int32_t kind, std::int32_t* size) const
{
    if (!size || (kind != 0 && kind != 1)) {
        return 2;
    }
    const std::int32_t bytes = (bits + 7) / 8;
    const std::int64_t value =
        kind == 0 ? ComputeFrameBufferSize(width, height, bytes) : ComputeRawFrameSize(width, height, bytes);
    *size = static_cast<std::int32_t>(value);
    return 0;
}

std::int32_t CBildverarbeitung::SetMultiShotMode(std::int32_t mode, std::int32_t, std::int32_t, std::int32_t,
                                                 std::uint8_t)
{
    m_nMultiShotMode = mode;
    return 0;
}

void CBildverarbeitung::TrackMinimumSize(std::int32_t width, std::int32_t height)
{
    m_nMinWidth = std::min(m_nMinWidth, width);
    m_nMinHeight = std::min(m_nMinHeight, height);
}

std::int32_t CBildverarbeitung::PrepareProcessing(const LUMX_IMAGE& raw, const StepRecord& steps, std::int32_t frameX,
                                                  std::int32_t frameY, std::int32_t binningMode, std::int32_t binningX,
                                                  std::int32_t binningY)
{
    m_preparedRaw = raw;
    m_preparedSteps = steps;
    m_frameGeometry = {frameX, frameY, binningMode, binningX, binningY};
    return 0;
}

void CBildverarbeitung::ProcessRawFrame(const void* raw, std::int32_t width, std::int32_t height, std::int32_t bits,
                                        LUMX_IMAGE& work) const
{
    if (!raw || !work.Plane || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t bytes = bits > 8 ? 2 : 1;
    const std::size_t targetBytes = work.BitsPerSample > 8 ? 2 : 1;
    if (bytes != targetBytes) {
        return;
    }
    const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(height), work.Height);
    const std::size_t columns = std::min<std::size_t>(static_cast<std::size_t>(width), work.Width);
    const auto* from = static_cast<const std::uint8_t*>(raw);
    auto* to = static_cast<std::uint8_t*>(work.Plane);
    for (std::size_t r = 0; r < rows; ++r) {
        std::memcpy(to + r * work.Width * bytes, from + r * static_cast<std::size_t>(width) * bytes, columns * bytes);
    }
}

void CBildverarbeitung::PrepareRawInput(void* raw, std::int32_t width, std::int32_t height, std::int32_t bits)
{
    SetMonoImageRecord(raw, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       static_cast<std::uint32_t>(bits), m_converted);
}

void CBildverarbeitung::ConvertInputFrame(void* raw, std::int32_t width, std::int32_t height, std::int32_t bits)
{
    PrepareRawInput(raw, width, height, bits);
}

std::int32_t CBildverarbeitung::ProcessFrameSteps(LUMX_IMAGE&) { return m_nFrameStepsResult; }

std::int32_t CBildverarbeitung::BlemishListCommand(void*) { return 1; }

std::int32_t CBildverarbeitung::PiezoCalibrate(void*) { return 1; }

}  // namespace vyk::lumbrix
