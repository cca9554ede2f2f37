#pragma once
// Borders outside a region: mirrored from the image (the edge line repeated) or set to a fill.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;

namespace gravimund {
// Sides of the border mask of BVA_RandSpiegelung.
inline constexpr int kRandLinks = 2;
inline constexpr int kRandRechts = 4;
inline constexpr int kRandOben = 8;
inline constexpr int kRandUnten = 16;
}  // namespace gravimund

// Mirrors the image into its border outside the region, top, bottom, left (all rows), right
// (all rows) in this order. 0; -1 unless first column <= columns / 2, first row <= rows / 2,
// last column >= columns / 2 and last row >= rows / 2, so every mirrored line has a source.
GRAVIMUND_API int BVA_RandSpiegelung(const CBereich* region, CI2Matrix* image);
// The same for the sides set in the mask (kRandOben, kRandUnten, kRandLinks, kRandRechts).
GRAVIMUND_API int BVA_RandSpiegelung(const CBereich* region, CI2Matrix* image, int sides);

// Sets every byte of each pixel outside the region to the low eight bits of fill (a negative
// fill counts as 0), in three images of the first image's size; a region reaching beyond the
// image is clipped to it. 0; -1, nothing written, when the second or third image differs in size.
GRAVIMUND_API int SetMatrixRand(const CBereich* region, int fill, CI2Matrix* first, CI2Matrix* second,
                                CI2Matrix* third);
