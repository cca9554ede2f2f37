#pragma once

#include "app/image/VykImg.h"

#include <cstdint>
#include <cstring>

namespace vyk::test {

// Sample x of row y of a 16-bit plane.
inline std::uint16_t Sample16(const std::uint8_t* plane, int width, int x, int y)
{
    std::uint16_t value;
    std::memcpy(&value, plane + 2 * (static_cast<std::size_t>(y) * width + x), 2);
    return value;
}

inline void SetSample16(std::uint8_t* plane, int width, int x, int y, std::uint16_t value)
{
    std::memcpy(plane + 2 * (static_cast<std::size_t>(y) * width + x), &value, 2);
}

// Fills the three colour planes of an 8-bit image with distinct values per pixel and channel.
inline void FillColour8(VykImg& image)
{
    const int n = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < n; ++i) {
        image.GetRedPlane()[i] = static_cast<std::uint8_t>(10 + i);
        image.GetGreenPlane()[i] = static_cast<std::uint8_t>(100 + i);
        image.GetBluePlane()[i] = static_cast<std::uint8_t>(200 + i);
    }
    image.MarkPlanesChanged();
}

}  // namespace vyk::test
