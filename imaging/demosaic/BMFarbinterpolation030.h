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
    // 026's estimate, kept within the change threshold, green along four directions.
    gravimund::demosaic::PeakRule IterationRule() const override;
    // The colour ratio of the single-precision estimate of green at p along s.
    float SingleRatio(const uint16_t* p, int s) const;
    // A peak estimate by the bends k1 = p2 + p3 - 2 p1 and k2 = p5 + p6 - 2 p4 against the mark
    // threshold: p1 where flat(k1, k2) holds; estimate(p1, p2, p3) where the bends agree, else
    // -estimate(-p1, -p2, -p3), the neighbourhood mirrored onto the other colour's bend.
    template <class Flat, class Opposite, class Estimate>
    float BendTested(int p1, int p2, int p3, int p4, int p5, int p6, Flat flat, Opposite opposite,
                     Estimate estimate) const
    {
        const int k1 = p2 + p3 - 2 * p1, k2 = p5 + p6 - 2 * p4;
        if (flat(k1, k2))
            return static_cast<float>(p1);
        return opposite(k1, k2) ? -estimate(-p1, -p2, -p3) : estimate(p1, p2, p3);
    }
    // The peak estimate of 031 and 033: p1 unless both bends exceed the mark threshold.
    float SignTestedRekursion(int p1, int p2, int p3, int p4, int p5, int p6);
    // The value kept when an estimate comes within the change threshold, else the damped
    // closest estimate (a later one only when strictly closer). estimate(i) gives direction i.
    template <class Estimate>
    int Tested(int value, int directions, Estimate estimate) const;
};
