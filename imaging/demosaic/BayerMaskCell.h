#pragma once
// The cell step of the Bayer-mask demosaicing: the cell's measured samples copied, green at its
// red and blue pixel from the caller's rule, then the missing colours of the cells to the left
// and above by colour differences, as soon as their greens are known. Integer arithmetic with
// shifts.
#include <cstdint>


namespace gravimund::demosaic {

// The current cell: mosaic and the three planes at its top-left sample, and the strides.
struct BayerCell {
    const uint16_t* m;
    uint16_t* rp;
    uint16_t* gp;
    uint16_t* bp;
    int n, n2, w, w2;
};

// The eight strides of the step's neighbourhood: mosaic columns ∓ 1 and twice them ∓ 2, and the
// same of the planes.
struct BayerMaskStrides {
    int mosaicColsMinus1 = 0;
    int mosaicColsPlus1 = 0;
    int mosaicCols2Minus2 = 0;
    int mosaicCols2Plus2 = 0;
    int targetColsMinus1 = 0;
    int targetColsPlus1 = 0;
    int targetCols2Minus2 = 0;
    int targetCols2Plus2 = 0;

    void Derive(int mosaicCols, int targetCols)
    {
        *this = {mosaicCols - 1, mosaicCols + 1, 2 * mosaicCols - 2, 2 * mosaicCols + 2,
                 targetCols - 1, targetCols + 1, 2 * targetCols - 2, 2 * targetCols + 2};
    }
};

template <class Walk>
BayerCell CellOf(const Walk& walk)
{
    return {walk.mosaicCell,  walk.targetCell[0].tl, walk.targetCell[1].tl, walk.targetCell[2].tl,
            walk.mosaicCols,  walk.mosaicCols2,      walk.targetCols,       walk.targetCols2};
}

// What a green rule sees at the cell's red (R) and blue (B) pixel: the horizontal and vertical
// second differences and the sums of the green pairs along the row and along the column.
struct CellNeighbourhood {
    int hR, vR, rowR, colR;
    int hB, vB, rowB, colB;
};

// The greens a rule gives: stored into the green plane, and used for the colour differences.
struct CellGreens {
    int storedR, storedB, diffR, diffB;
};

inline bool AlongRow(int h, int v)
{
    return (h < 0 ? -h : h) < (v < 0 ? -v : v);
}

// greens(neighbourhood) gives the cell's greens, limit() limits every interpolated colour. The
// means of signed differences shift, or divide toward zero with TowardZero.
template <bool TowardZero = false, class Greens, class LimitTo>
void InterpolateBayerCell(const BayerCell& cell, Greens greens, LimitTo limit)
{
    const auto [m, rp, gp, bp, n, n2, w, w2] = cell;
    const auto half = [](int x) { return TowardZero ? x / 2 : x >> 1; };
    const auto quarter = [](int x) { return TowardZero ? x / 4 : x >> 2; };
    const int br = n + 1, wbr = w + 1;
    const auto store = [&](uint16_t& sample, int value) { sample = static_cast<uint16_t>(limit(value)); };

    const int r = m[0], gr = m[1], gb = m[n], b = m[br];
    rp[0] = static_cast<uint16_t>(r);
    gp[1] = static_cast<uint16_t>(gr);
    gp[w] = static_cast<uint16_t>(gb);
    bp[wbr] = static_cast<uint16_t>(b);

    const CellNeighbourhood around{2 * r - m[2] - m[-2],           2 * r - m[n2] - m[-n2],
                                   gr + m[-1],                     gb + m[-n],
                                   2 * b - m[br + 2] - m[br - 2],  2 * b - m[br + n2] - m[br - n2],
                                   gb + m[br + 1],                 gr + m[br + n]};
    const CellGreens g = greens(around);
    gp[0] = static_cast<uint16_t>(g.storedR);
    gp[wbr] = static_cast<uint16_t>(g.storedB);
    const int gR = g.storedR, diffR = g.diffR, diffB = g.diffB;

    const int dL = m[-2] - gp[-2];
    const int dU = m[-n2] - gp[-w2];
    store(rp[-1], m[-1] + half(dL + r - diffR));
    store(rp[-w], m[-n] + half(dU + r - diffR));
    store(rp[-w - 1], gp[-w - 1] + quarter(m[-n2 - 2] + dU + dL + r - gp[-w2 - 2] - diffR));

    const int dBU = m[br - n2] - gp[wbr - w2];
    const int dBL = m[br - 2] - gp[wbr - 2];
    store(bp[1], gr + half(dBU + b - diffB));
    store(bp[w], gb + half(dBL + b - diffB));
    store(bp[0], gR + quarter(m[-n - 1] + dBL + dBU + b - gp[-w - 1] - diffB));
}

} // namespace gravimund::demosaic
