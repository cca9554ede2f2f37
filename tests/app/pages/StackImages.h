#pragma once

#include "app/image/VykImg.h"

#include <cstdint>

namespace vyk::test {

// An image of `kind` (grey 8 or 16 bits, 16-bit colour planes or the 24-bit bitmap) with a
// texture that `seed` varies, so that stacks of them have something to be sharp about.
inline bool MakeStackImage(VykImg& image, int kind, int width, int height, int seed)
{
    if (!image.Create(width, height, kind))
        return false;
    const auto value = [seed](int x, int y, int channel) {
        return static_cast<std::uint32_t>((x * 7 + y * 13 + seed * 31 + channel * 17) ^ (x * y + seed)) & 0xFFFF;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (kind == VykImg::kGrey8) {
                image.GetGreyRow(y)[x] = static_cast<std::uint8_t>(value(x, y, 0));
            } else if (kind == VykImg::kGrey16) {
                reinterpret_cast<std::uint16_t*>(image.GetGreyRow(y))[x] = static_cast<std::uint16_t>(value(x, y, 0));
            } else if (kind == VykImg::kColour16) {
                for (int c = 0; c < 3; ++c)
                    reinterpret_cast<std::uint16_t*>(image.GetColourRow(c, y))[x] =
                        static_cast<std::uint16_t>(value(x, y, c));
            } else {
                for (int c = 0; c < 3; ++c)
                    image.GetDibPixel(x, y)[c] = static_cast<std::uint8_t>(value(x, y, c));
            }
        }
    }
    if (kind == VykImg::kColour16)
        image.MarkPlanesChanged();
    return true;
}

} // namespace vyk::test
