#include "app/image/DisplayBuffer.h"

#include "app/image/VykImg.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::uint8_t kMarkColours[8][3] = {
    {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

inline void Put(std::uint8_t* to, const std::uint8_t* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// `count` pixels, every `step`-th of `from`, to consecutive 4-byte pixels; the 4th byte of each
// target pixel stays as it was. All but the last pixel are read as one 4-byte word, which stays
// inside the row.
void CopyPixels(const std::uint8_t* from, int step, std::uint8_t* to, int count)
{
    if (count <= 0)
        return;
    const size_t stride = static_cast<size_t>(step) * 3;
    for (int i = 0; i < count - 1; ++i, from += stride, to += 4) {
        std::uint32_t source;
        std::uint32_t target;
        std::memcpy(&source, from, 4);
        std::memcpy(&target, to, 4);
        target = (target & 0xFF000000u) | (source & 0x00FFFFFFu);
        std::memcpy(to, &target, 4);
    }
    Put(to, from);
}

bool HasDib(const VykImg& image)
{
    return image.GetDibBits() && image.GetDibBytesPerPixel() == 3 && image.DibFitsImage();
}

} // namespace

bool DisplayBuffer::Fit(int w, int h)
{
    if (w == width && h == height && pixels)
        return true;
    pixels.reset();
    width = height = 0;
    if (w <= 0 || h <= 0)
        return false;
    pixels.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(w) * h * 4]());
    if (!pixels)
        return false;
    width = w;
    height = h;
    return true;
}

bool BuildDisplayBuffer(const VykImg& image, const DisplaySection& s, DisplayBuffer& buffer, int& displayWidth,
                        int& displayHeight)
{
    if (!HasDib(image))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (s.originX < 0 || s.originX >= width || s.originY < 0 || s.originY >= height || s.srcW <= 0 || s.srcH <= 0)
        return false;
    const int srcW = std::min(s.srcW, width - s.originX);
    const int srcH = std::min(s.srcH, height - s.originY);
    if (!buffer.Fit(displayWidth, displayHeight)) {
        displayWidth = displayHeight = 0;
        return false;
    }
    const int dw = buffer.width;
    const int dh = buffer.height;
    const size_t rowBytes = static_cast<size_t>(dw) * 4;
    auto sourceRow = [&](int row) { return image.GetDibRow(s.originY + row) + static_cast<size_t>(s.originX) * 3; };
    std::uint8_t* out = buffer.pixels.get();
    if (s.denom > s.nom) {
        const int m = s.denom;
        int by = 0;
        for (int row = 0; row <= srcH - m && by < dh; row += m, ++by) {
            const std::uint8_t* from = sourceRow(row);
            CopyPixels(from, m, out + by * rowBytes, srcW >= m ? std::min((srcW - m) / m + 1, dw) : 0);
        }
    } else if (s.nom > s.denom) {
        const int m = s.nom;
        for (int row = 0; row < srcH && row * m < dh; ++row) {
            const std::uint8_t* from = sourceRow(row);
            std::uint8_t* to = out + static_cast<size_t>(row) * m * rowBytes;
            int bx = 0;
            for (int col = 0; col < srcW; ++col)
                for (int k = 0; k < m && bx < dw; ++k, ++bx)
                    Put(to + bx * 4, from + static_cast<size_t>(col) * 3);
            for (int k = 1; k < m && row * m + k < dh; ++k)
                std::memcpy(to + k * rowBytes, to, rowBytes);
        }
    } else {
        const int cols = std::min(srcW, dw);
        for (int row = 0; row < srcH && row < dh; ++row)
            CopyPixels(sourceRow(row), 1, out + row * rowBytes, cols);
    }
    return true;
}

bool BuildSecondBuffer(const VykImg& image, DisplayBuffer& buffer)
{
    if (!HasDib(image))
        return false;
    if (!buffer.Fit(image.GetWidth(), image.GetHeight()))
        return false;
    for (int row = 0; row < buffer.height; ++row) {
        CopyPixels(image.GetDibRow(row), 1, buffer.pixels.get() + static_cast<size_t>(row) * buffer.width * 4,
                   buffer.width);
    }
    return true;
}

void MarkSaturated(std::uint8_t* pixels, int width, int height, int colour)
{
    if (!pixels || colour < 0 || colour > 7 || width <= 0 || height <= 0)
        return;
    const std::uint8_t* mark = kMarkColours[colour];
    const std::uint32_t markWord = mark[0] | (mark[1] << 8) | (mark[2] << 16);
    const size_t count = static_cast<size_t>(width) * height;
    // Word by word without branches, so the loop vectorises; the 4th byte stays.
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t w;
        std::memcpy(&w, pixels + i * 4, 4);
        const bool saturated = (w & 0xFFu) == 0xFFu || (w & 0xFF00u) == 0xFF00u || (w & 0xFF0000u) == 0xFF0000u;
        w = saturated ? (w & 0xFF000000u) | markWord : w;
        std::memcpy(pixels + i * 4, &w, 4);
    }
}
