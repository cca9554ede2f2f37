#pragma once
// The damped iterations of 026 with a four-direction peak test: a value that one direction's
// estimate confirms within the change threshold stays, else it moves toward the closest
// estimate; green estimated in single precision. No code of its own.
#include "imaging/demosaic/BMFarbinterpolation026.h"

class GRAVIMUND_API BMFarbinterpolation030 : public BMFarbinterpolation026 {
public:
    // ints[2] the peak threshold, ints[3] the mark threshold, doubles[0] the damping weight.
    // Return 1.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // The formula of the curvature line in single precision; stores the result only.
    int KruemmungsInterpolation(uint16_t* p, int s) override;
    // Row, column, diagonal and anti-diagonal estimates (PikKorrektur1: row and column).
    int PikKorrektur(uint16_t* m, uint16_t* g) override;
    int PikKorrektur1(uint16_t* g, uint16_t* c) override;

    int markThreshold = 100;

protected:
    // The value kept when an estimate comes within the change threshold, else the damped
    // closest estimate (a later one only when strictly closer). estimate(i) gives direction i.
    template <class Estimate>
    int Tested(int value, int directions, Estimate estimate) const;
};
