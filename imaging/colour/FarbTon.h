#pragma once
// Reversible tone transforms that separate brightness from chromaticity in three 16-bit planes
// of equal size, in place over rows × columns of the first plane, in integer arithmetic
// (divisions truncate). The noise, sharpening and development steps filter in between. Each
// returns −1 and changes nothing when a plane is smaller than the first.
#include "gravimund_export.h"

class CI2Matrix;

// P1 = a · P1 / S and P3 = a · P3 / S with S = P1 + P2 + P3 (both 0 where S = 0); P2 stays
// green. Returns 1.
GRAVIMUND_API int Farb_Ton1(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a);
// Back from Farb_Ton1's chromaticities and green, each channel limited to 0 … a. Returns 1.
GRAVIMUND_API int Farb_Ton1Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a);
// As Farb_Ton1, with the sum S (in 16 bits) in P2. Returns 0.
GRAVIMUND_API int Farb_Ton2(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a);
// Back from Farb_Ton2: R = S · P1 / a, B = S · P3 / a, G = S − R − B, each at least 0. Returns 0.
GRAVIMUND_API int Farb_Ton2Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a);
// Logarithmic form for inputs up to a with a table of b entries (b ≥ 2): each channel limited
// to a and shifted by the smallest k with b · 2^k ≥ a, then P1 and P3 hold the logarithmic
// ratios of red and blue to green around b and P2 the reduced green. Returns 1.
GRAVIMUND_API int Farb_LogTon1(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a, int b);
// Back from Farb_LogTon1 with the same a and b. Returns 1.
GRAVIMUND_API int Farb_LogTon1Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a, int b);
