#pragma once
// 033 with red and blue initialised from colour ratios (C - G) / G at the neighbouring red and
// blue sites, each computed once per pixel and kept for two cell rows in float row buffers; its
// peak estimate leaves a value alone only where both colours stay within the mark threshold.
#include "imaging/demosaic/BMFarbinterpolation033.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

class GRAVIMUND_API BMFarbinterpolation034 : public BMFarbinterpolation033 {
public:
    // 014's planes, then the four row buffers (2 when one cannot be allocated).
    int ParameterInitUndCheck() override;
    // Frees the row buffers, then 014's exit.
    int ParameterExit() override;
    // The walk of the colour initialisation: entering it fills the first cell row's red and
    // blue ratios, a row start the ratios left of the row, each cell the ratios its right and
    // lower neighbours need; a row end passes the lower row's ratios up.
    int InitPointerBereich4() override;
    int UpdatePointerUndWerteZeilenanfang4() override;
    int UpdatePointerBayerzelle4() override;
    int UpdatePointerZeilenende4() override;
    // Red and blue at the other sites of the cell from the ratios of the same-colour neighbours.
    int RotAufHellgruenInterpolation() override;
    int RotAufDunkelgruenInterpolation() override;
    int RotAufBlauInterpolation() override;
    int BlauAufHellgruenInterpolation() override;
    int BlauAufDunkelgruenInterpolation() override;
    int BlauAufRotInterpolation() override;
    // p1 where both bends stay within the mark threshold; the mirrored estimate where they leave
    // it in opposite directions; else the ratio estimate.
    float FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6) override;

    // trunc(((q1 + q2) / 2 + 1) g[0]), clamped.
    virtual int FarbKorrelation4(uint16_t* g, float q1, float q2);
    // (c - g) / g with a green of 0 taken as 1.
    virtual float FarbQuotient1(uint16_t* c, uint16_t* g);

    // Red ratios of the current and the next cell row, blue ratios of the previous and the
    // current one: element k holds cell k's red, or the blue left of cell k's.
    gravimund::demosaic::RowBuffer rowBuffer[4];
    float* currentRed = nullptr;
    float* nextRed = nullptr;
    float* previousBlue = nullptr;
    float* currentBlue = nullptr;
    // The cell's elements (k + 1 for cell k) in the four buffers' current roles.
    float* currentRedCell = nullptr;
    float* nextRedCell = nullptr;
    float* previousBlueCell = nullptr;
    float* currentBlueCell = nullptr;

protected:
    // The row form of its FarbRekursion.
    gravimund::demosaic::PeakRule IterationRule() const override;
    // The colour estimate at green g from the ratios of the pair at -/+ s around it.
    virtual int PairEstimate(uint16_t* g, int s, float q1, float q2);
    // The case test of the peak estimate with the estimate for the bent cases.
    template <class Estimate>
    float CaseTested(int p1, int p2, int p3, int p4, int p5, int p6, Estimate estimate) const
    {
        const int t = markThreshold;
        return BendTested(
            p1, p2, p3, p4, p5, p6, [t](int k1, int k2) { return std::abs(k1) <= t && std::abs(k2) <= t; },
            [t](int k1, int k2) { return (k1 < -t && k2 > t) || (k1 > t && k2 < -t); }, estimate);
    }

private:
    // The mean of the estimates from the main-diagonal and the anti-diagonal pair at green g.
    uint16_t DiagonalEstimate(uint16_t* g, float main1, float main2, float anti1, float anti2);
    // The ratio at the mosaic sample dr rows and dc columns from the current cell's red.
    float RatioAt(int dr, int dc);
    // The ratios the current cell adds: its blue and the red below right.
    void CellRatios();
};
