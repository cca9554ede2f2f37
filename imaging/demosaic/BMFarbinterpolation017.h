#pragma once
// Bayer-mask demosaicing, one pass: per 2 × 2 cell green by the direction of the smaller second
// difference, red and blue by colour differences (BayerMaskCell.h).
#include "imaging/demosaic/BMFarbinterpolation000.h"
#include "imaging/demosaic/BayerMaskCell.h"

class GRAVIMUND_API BMFarbinterpolation017 : public BMFarbinterpolation000 {
public:
    BMFarbinterpolation017();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // Base geometry, then the strides.
    int ParameterInitUndCheck() override;
    // The line's constant border, 6.
    int GetMaxRand() override;
    // The per-cell step. Returns 1.
    virtual int BayermaskenInterpolation();

    gravimund::demosaic::BayerMaskStrides strides;

protected:
    using CellView = gravimund::demosaic::BayerCell;
    CellView View() const { return gravimund::demosaic::CellOf(*this); }

    // Value limited to [minimum, maximum] grey.
    int Limit(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }

    // The cell step of this line: each pixel's green along its flatter direction,
    // estimate(second difference, sum of the green pair), limited by limit(); the colour
    // differences at the current cell use the limited green, or the unlimited estimate when
    // differencesUnlimited is set.
    template <class Estimate, class LimitTo>
    void InterpolateCell(Estimate estimate, LimitTo limit, bool differencesUnlimited)
    {
        using gravimund::demosaic::AlongRow;
        gravimund::demosaic::InterpolateBayerCell(View(), [&](const gravimund::demosaic::CellNeighbourhood& c) {
            const int rawR = AlongRow(c.hR, c.vR) ? estimate(c.hR, c.rowR) : estimate(c.vR, c.colR);
            const int rawB = AlongRow(c.hB, c.vB) ? estimate(c.hB, c.rowB) : estimate(c.vB, c.colB);
            const int gR = limit(rawR), gB = limit(rawB);
            return gravimund::demosaic::CellGreens{gR, gB, differencesUnlimited ? rawR : gR,
                                                   differencesUnlimited ? rawB : gB};
        }, limit);
    }
};
