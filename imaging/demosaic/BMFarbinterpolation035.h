#pragma once
// 034 with colour differences C - G in place of ratios: a colour is its green scaled by the
// pair's colour sum over its green sum, and the peak estimate scales the same way.
#include "imaging/demosaic/BMFarbinterpolation034.h"

class GRAVIMUND_API BMFarbinterpolation035 : public BMFarbinterpolation034 {
public:
    // 034's case test; the estimate p4 (p2 + p3) / (p5 + p6), a zero sum taken as 1.
    float FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6) override;
    // c - g.
    float FarbQuotient1(uint16_t* c, uint16_t* g) override;
    // trunc(((q1 + q2) / S + 1) g[0]) with S = g[-s] + g[+s] (1 when 0), clamped: g[0] times the
    // pair's colour sum over its green sum.
    virtual int FarbKorrelation5(uint16_t* g, int s, float q1, float q2);

protected:
    // The row form of its FarbRekursion.
    gravimund::demosaic::PeakRule IterationRule() const override;
    int PairEstimate(uint16_t* g, int s, float q1, float q2) override;
};
