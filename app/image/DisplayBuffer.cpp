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
            std::uint8_t* to = out + by * rowBytes;
            int bx = 0;
            for (int col = 0; col <= srcW - m && bx < dw; col += m, ++bx)
                Put(to + bx * 4, from + static_cast<size_t>(col) * 3);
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
        for (int row = 0; row < srcH && row < dh; ++row) {
            const std::uint8_t* from = sourceRow(row);
            std::uint8_t* to = out + row * rowBytes;
            for (int col = 0; col < cols; ++col)
                Put(to + col * 4, from + static_cast<size_t>(col) * 3);
        }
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
        const std::uint8_t* from = image.GetDibRow(row);
        std::uint8_t* to = buffer.pixels.get() + static_cast<size_t>(row) * buffer.width * 4;
        for (int col = 0; col < buffer.width; ++col)
            Put(to + col * 4, from + static_cast<size_t>(col) * 3);
    }
    return true;
}

void MarkSaturated(std::uint8_t* pixels, int width, int height, int colour)
{
    if (!pixels || colour < 0 || colour > 7)
        return;
    const std::uint8_t* mark = kMarkColours[colour];
    std::uint8_t* end = pixels + static_cast<size_t>(width) * height * 4;
    for (std::uint8_t* p = pixels; p < end; p += 4)
        if (p[0] == 255 || p[1] == 255 || p[2] == 255)
            Put(p, mark);
}
