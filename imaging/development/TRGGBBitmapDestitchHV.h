#pragma once
// Removes the seams of a sensor read out in six tiles (three side by side, two above each other,
// each through its own amplifier) from a 16-bit Bayer image, in place. Along each seam the
// brightness ratio of the two sides is measured per cell position, smoothed, and one side is
// scaled by it, the correction fading out with the distance from the seam. Factors are fixed
// point with 0x8000 = 1.0.
#include <cstdint>

#include "imaging/development/TRGGBBitmap.h"

class GRAVIMUND_API TRGGBBitmapDestitchHV : public TRGGBBitmap {
public:
    // Rounds of rescaling after which Destitch gives up (see there).
    static constexpr int kMaxRounds = 8;

    TRGGBBitmapDestitchHV(uint16_t* data, int width, int height);
    virtual ~TRGGBBitmapDestitchHV();

    // Corrects the image and returns the largest value a correction computed (or the image's
    // maximum when larger). When that reaches 65536 the image is scaled down by about 65535/M from
    // a copy of the original and corrected again; after kMaxRounds rounds the last one stores
    // larger values as 65535 and its M is returned. Seams whose tiles are too small to sample (a
    // side below 80 pixels) stay as they are.
    unsigned Destitch();

    // Bit 0: correct the vertical seams (between the tile columns); bit 1: the horizontal seam.
    int m_nDurchgaenge = 2;
};
