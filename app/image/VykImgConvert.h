#pragma once

#include <cstdint>
#include <span>

class VykImg;

struct ImgShift {
    int dx = 0;
    int dy = 0;
};

// Conversions between images. Each frees the target first, gives it the source's format and
// leaves the source as it was; on failure the target is left freed.
class VykImgConvert {
public:
    // Tints an intensity image: red, green and blue scaled by (factor byte + 1) / 256 from the
    // low byte up. 0 copies the source.
    static bool Colorize(std::uint32_t factorWord, VykImg& target, const VykImg& source);
    static bool ToGray(VykImg& target, const VykImg& source);
    // Every sample times factor / 128, saturated.
    static bool Scale(VykImg& target, int factor, const VykImg& source);
    // Sums the DIBs of `count` images over their common area, each shifted by its pair, and
    // stretches the sums to 255.
    static bool MergeShifted(std::span<const ImgShift> shifts, VykImg& target, int count, std::span<const VykImg* const> images);
    // The same over three 16-bit colour planes, stretched to 65535.
    static bool MergeShifted16(VykImg& target, int count, std::span<const VykImg* const> images, std::span<const ImgShift> shifts);
    // Leaves the image with 16-bit colour planes and no DIB.
    static bool To16BitPlanar(VykImg& image);
    // Nearest-sample resize of the colour planes.
    static bool Resize(VykImg& image, int width, int height);
};
