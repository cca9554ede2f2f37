#pragma once
// Bayer-mask demosaicing, one pass: per 2 × 2 cell green by the direction of the smaller second
// difference, red and blue by colour differences, filling the missing colours of the cells to
// the left and above as soon as their greens are known. Integer arithmetic with shifts.
#include "imaging/demosaic/BMFarbinterpolation000.h"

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

    int mosaicColsMinus1 = 0;
    int mosaicColsPlus1 = 0;
    int mosaicCols2Minus2 = 0;
    int mosaicCols2Plus2 = 0;
    int targetColsMinus1 = 0;
    int targetColsPlus1 = 0;
    int targetCols2Minus2 = 0;
    int targetCols2Plus2 = 0;

protected:
    // The current cell: mosaic and the three planes at its top-left sample, and the strides.
    struct CellView {
        const uint16_t* m;
        uint16_t* rp;
        uint16_t* gp;
        uint16_t* bp;
        int n, n2, w, w2;
    };
    CellView View() const
    {
        return {mosaicCell, targetCell[0].tl, targetCell[1].tl, targetCell[2].tl,
                mosaicCols, mosaicCols2, targetCols, targetCols2};
    }

    // Value limited to [minimum, maximum] grey.
    int Limit(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }

    // The cell step of this line: estimate(second difference, green, green) is the green of the
    // chosen direction and limit() the limiting; the colour differences at the current cell use
    // the limited green, or the unlimited estimate when differencesUnlimited is set.
    template <class Estimate, class LimitTo>
    void InterpolateCell(Estimate estimate, LimitTo limit, bool differencesUnlimited)
    {
        const auto [m, rp, gp, bp, n, n2, w, w2] = View();
        const int br = mosaicColsPlus1, wbr = targetColsPlus1;
        const auto store = [&](uint16_t& sample, int value) { sample = static_cast<uint16_t>(limit(value)); };
        const auto directional = [&](int centre, int right, int left, int below, int above, int greenRow1,
                                     int greenRow2, int greenCol1, int greenCol2) {
            const int h = 2 * centre - right - left, v = 2 * centre - below - above;
            return (h < 0 ? -h : h) < (v < 0 ? -v : v) ? estimate(h, greenRow1, greenRow2)
                                                       : estimate(v, greenCol1, greenCol2);
        };

        const int r = m[0], gr = m[1], gb = m[n], b = m[br];
        rp[0] = static_cast<uint16_t>(r);
        gp[1] = static_cast<uint16_t>(gr);
        gp[w] = static_cast<uint16_t>(gb);
        bp[wbr] = static_cast<uint16_t>(b);

        const int rawR = directional(r, m[2], m[-2], m[n2], m[-n2], gr, m[-1], gb, m[-n]);
        const int gR = limit(rawR);
        gp[0] = static_cast<uint16_t>(gR);
        const int rawB = directional(b, m[br + 2], m[br - 2], m[br + n2], m[br - n2], gb, m[br + 1], gr, m[br + n]);
        const int gB = limit(rawB);
        gp[wbr] = static_cast<uint16_t>(gB);
        const int diffR = differencesUnlimited ? rawR : gR;
        const int diffB = differencesUnlimited ? rawB : gB;

        const int dL = m[-2] - gp[-2];
        const int dU = m[-n2] - gp[-w2];
        store(rp[-1], m[-1] + ((dL + r - diffR) >> 1));
        store(rp[-w], m[-n] + ((dU + r - diffR) >> 1));
        store(rp[-w - 1], gp[-w - 1] + ((m[-n2 - 2] + dU + dL + r - gp[-w2 - 2] - diffR) >> 2));

        const int dBU = m[br - n2] - gp[wbr - w2];
        const int dBL = m[br - 2] - gp[wbr - 2];
        store(bp[1], gr + ((dBU + b - diffB) >> 1));
        store(bp[w], gb + ((dBL + b - diffB) >> 1));
        store(bp[0], gR + ((m[-n - 1] + dBL + dBU + b - gp[-w - 1] - diffB) >> 2));
    }
};
