#include "app/resources/RcBitmap.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 40;

void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

std::vector<std::uint8_t> EncodeRcBitmap(int width, int height, const std::vector<std::uint8_t>& bgra)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t image = stride * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> out(kHeaderSize + image, 0);
    PutLe(out, 0, kHeaderSize, 4);
    PutLe(out, 4, static_cast<std::uint32_t>(width), 4);
    PutLe(out, 8, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 12, 1, 2);
    PutLe(out, 14, 32, 2);
    PutLe(out, 20, static_cast<std::uint32_t>(image), 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + kHeaderSize + static_cast<std::size_t>(height - 1 - y) * stride,
                    bgra.data() + static_cast<std::size_t>(y) * stride, stride);
    return out;
}

bool DecodeRcBitmap(const void* data, std::size_t size, RcBitmapImage& out)
{
    if (!data || size < kHeaderSize)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::uint32_t headerSize = GetLe(p, 4);
    const auto width = static_cast<std::int32_t>(GetLe(p + 4, 4));
    const auto height = static_cast<std::int32_t>(GetLe(p + 8, 4));
    const std::uint32_t bitsPerPixel = GetLe(p + 14, 2);
    const std::uint32_t compression = GetLe(p + 16, 4);
    if (headerSize < kHeaderSize || headerSize > size || compression != 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    // Bounded so that the row arithmetic below cannot overflow.
    constexpr std::int32_t kMaxSide = 1 << 14;
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    const bool topDown = height < 0;
    const std::size_t rows = static_cast<std::size_t>(topDown ? -height : height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bitsPerPixel / 8;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    if ((size - headerSize) / stride < rows)
        return false;
    out.width = width;
    out.height = static_cast<int>(rows);
    out.bitsPerPixel = static_cast<int>(bitsPerPixel);
    out.bits.resize(rowBytes * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t source = topDown ? y : rows - 1 - y;
        std::memcpy(out.bits.data() + y * rowBytes, p + headerSize + source * stride, rowBytes);
    }
    return true;
}
