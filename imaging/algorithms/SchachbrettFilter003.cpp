/*
 * Overrides the two per-pixel sums so that taps of equal weight are added first and multiplied
 * once.
 */
#include "imaging/algorithms/SchachbrettFilter003.h"

#include "imaging/algorithms/SchachbrettTaps.h"

SchachbrettFilter003::~SchachbrettFilter003() = default;

int SchachbrettFilter003::FilterWeiss(const uint16_t* p)
{
    const int* o = whiteOffsets;
    const int axial = p[o[0]] + p[o[1]] + p[o[2]] + p[o[3]];
    const int near = p[o[4]] + p[o[6]] + p[o[8]] + p[o[10]];
    const int far = p[o[5]] + p[o[7]] + p[o[9]] + p[o[11]];
    // One coefficient stands for its whole group, so the four weights within each group must be
    // equal.
    const int sum = whiteCentre * p[0] + whiteCoefficients[0] * axial + whiteCoefficients[4] * near +
                    whiteCoefficients[5] * far;
    return gravimund::schachbrett::ShiftedPositive(sum, whiteShift, whiteAddend);
}

int SchachbrettFilter003::FilterSchwarz(const uint16_t* p)
{
    const int* o = blackOffsets;
    const int axial = p[o[0]] + p[o[1]] + p[o[2]] + p[o[3]];
    int outer = 0;
    for (int i = 4; i < kTaps; ++i) {
        outer += p[o[i]];
    }
    // The outer taps count with a fixed -1; their table weights are not read.
    return gravimund::schachbrett::ShiftedPositive(blackCoefficients[0] * axial - outer, blackShift, blackAddend);
}
