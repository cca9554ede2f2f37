/*
 * Gathers the value range of each Bayer cell position on demand. Statistik scans only while dirty
 * is set, so code that writes pixels must set the flag again, or GetMaximum answers from the
 * earlier scan.
 */
#include "imaging/development/TRGGBBitmap.h"

#include <algorithm>
#include <iterator>

TRGGBBitmap::TRGGBBitmap(uint16_t* data, int width, int height) : width(width), height(height), data(data) {}

void TRGGBBitmap::Statistik()
{
    if (!dirty)
        return;
    std::fill(std::begin(maximum), std::end(maximum), uint16_t{0});
    std::fill(std::begin(minimum), std::end(minimum), uint16_t{65535});
    if (data != nullptr) {
        // Stepping by whole cells leaves out an odd last row or column: of 5 × 5 pixels, 4 × 4 are
        // read.
        for (int y = 0; y + 1 < height; y += 2) {
            for (int row = 0; row < 2; ++row) {
                const uint16_t* line = Pixel(0, y + row);
                for (int x = 0; x + 1 < width; x += 2) {
                    for (int col = 0; col < 2; ++col) {
                        const int position = 2 * row + col;
                        maximum[position] = std::max(maximum[position], line[x + col]);
                        minimum[position] = std::min(minimum[position], line[x + col]);
                    }
                }
            }
        }
    }
    dirty = false;
}

unsigned TRGGBBitmap::GetMaximum()
{
    Statistik();
    return *std::max_element(std::begin(maximum), std::end(maximum));
}
