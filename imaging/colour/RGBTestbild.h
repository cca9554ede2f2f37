#pragma once
// Test images in three 16-bit planes: colour ramps on square planes, and a chromaticity
// triangle on which camera colours are marked. Row i, column j of n × n planes. Values are
// truncated and limited to 0 … 65535 (what a sample holds). Each answers 1, or −1 (nothing
// written) when the planes are missing or not of the required shape.
#include "gravimund_export.h"

class CI2Matrix;
class FarbTripelVektor;

// R = a + b j, G = a + b (n − 1 − i), B = a + b ((n − 1) / 2 + (i − j + 1) / 2).
GRAVIMUND_API int CreateRGBTestbild(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b);
// B = a + b min(i, n − 1 − j), R and G as above.
GRAVIMUND_API int CreateRGBTestbild1(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b);
// R = a + b j, G = a + b min(i, n − 1 − j), B = a + b (n − 1 − i).
GRAVIMUND_API int CreateRGBTestbild2(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b);
// R = a + b min(i, n − 1 − j), G = a + b (n − 1 − i), B = a + b j.
GRAVIMUND_API int CreateRGBTestbild3(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b);
// Quadrants of n / 2: the first pattern turned by 180°, the second upside down, the third
// turned by 180°, the fourth as it is.
GRAVIMUND_API int CreateRGBTestbild4(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b);

// c = (1 + min(i, j)) / (n + 1), d = (n − max(i, j)) / (n + 1): (a c, a d, a (1 − c − d)).
GRAVIMUND_API int Create_rgb_Testbild(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a);
// The triangle for i ≥ j, black above; each entry of v marked by an 8 × 8 square of its
// chromaticity times a, mirrored into the black half.
GRAVIMUND_API int Create_rgb_Testbild(FarbTripelVektor* v, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a);
// n columns and n + barRows rows: the triangle with 2s × 2s marks on the upper n rows, and in
// the lowest barRows rows a ramp of the chromaticity of entry 113 (whiteIndex) up to barMax.
GRAVIMUND_API int Create_rgb_Testbild(FarbTripelVektor* v, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int s,
                                      int barRows, int barMax);
GRAVIMUND_API int Create_rgb_Testbild(FarbTripelVektor* v, int whiteIndex, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B,
                                      int a, int s, int barRows, int barMax);
