#pragma once
// A view of a 16-bit Bayer image (not owned) with the largest and smallest value of each of the
// four cell positions: 0 = (row 0, column 0), 1 = (0, 1), 2 = (1, 0), 3 = (1, 1) of every 2 × 2
// cell whose top-left pixel lies on an even row and column. The statistics are recomputed on
// their next use once the dirty flag is set.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API TRGGBBitmap {
public:
    TRGGBBitmap(uint16_t* data, int width, int height);

    uint16_t* Pixel(int x, int y) const { return data + x + static_cast<int64_t>(y) * width; }
    // Recomputes the maxima and minima of the complete cells when dirty, and clears the flag.
    void Statistik();
    // The largest of the four maxima (0 for an image without a complete cell).
    unsigned GetMaximum();

    int width;
    int height;
    uint16_t* data;
    bool dirty = true;
    uint16_t maximum[4] = {0, 0, 0, 0};
    uint16_t minimum[4] = {65535, 65535, 65535, 65535};
};
