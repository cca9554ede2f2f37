#include "camaccess/processing/CBildverarbeitung.h"

#include <algorithm>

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

std::int32_t CBildverarbeitung::BlemishListCommand(void*) { return 1; }

std::int32_t CBildverarbeitung::PiezoCalibrate(void*) { return 1; }

}  // namespace vyk::lumbrix
