#pragma once
// Tone curves applied by lookup to three colour planes in place: gamma and power curves and an
// sRGB-type transfer curve with its inverse. Each call builds its table over the grey values
// 0..count (the caller's maximum grey value) and uses the first plane's rows and columns for all
// three. Results: 1 after applying the table, 1 without doing anything when count < 0, 2 when
// count > 65535. Pixels above count become 0. The forms without the suffix 2 read a pixel of 0
// as 1.
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

// x^(1/g) for x = i / count; g ≤ 0 counts as 1.
GRAVIMUND_API int GammaLutTransformation(double g, int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
// x^g; g ≤ 0 counts as 1.
GRAVIMUND_API int GammaLutTransformationInvers(double g, int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
GRAVIMUND_API int SRGBLutTransformation(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
GRAVIMUND_API int SRGBLutTransformation2(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
GRAVIMUND_API int SRGBInversLutTransformation(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
GRAVIMUND_API int SRGBInversLutTransformation2(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);

// Fills table[0..count] with the forward sRGB-type curve: 0, or 1 for count < 0 and 2 for
// count > 65535.
GRAVIMUND_API int SRGBLut(int count, uint16_t* table);
