#pragma once
// The cell steps of the curvature demosaicing, for every object that walks the mosaic with its
// members: the cell pointers (mosaicCell, targetCell for red, green and blue, workCell for the
// row-wise and column-wise estimates and the horizontal and vertical curvature), the strides
// (mosaicCols, mosaicColsMinus1/Plus1, mosaicCols2, targetCols, targetColsMinus1/Plus1,
// targetCols2), the grey range and the peak threshold. Steps that estimate or correlate call the
// object's own KruemmungsInterpolation, Kruemmung2_1d and FarbKorrelation3, so variants that
// replace those change every step that uses them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imaging/demosaic/BMFarbinterpolationKern.h"
#include "imaging/demosaic/DemosaicArithmetic.h"

namespace gravimund::demosaic::curvature {

using CellPointers = BMFarbinterpolationKern::CellPointers;

enum WorkPlaneIndex { RowEstimate, ColumnEstimate, HorizontalCurvature, VerticalCurvature };

// Interpolated colours are limited to 14 bits whatever the maximum grey value.
inline constexpr int kColourLimit = 16383;

// The greens of the cell into the green plane and both estimate planes; raised to the minimum
// grey value when raise is set.
template <class W>
void CopyGreens(W& w, bool raise)
{
    const int gr = w.mosaicCell[1], gb = w.mosaicCell[w.mosaicCols];
    const uint16_t r = static_cast<uint16_t>(raise ? std::max(gr, w.minimum) : gr);
    const uint16_t b = static_cast<uint16_t>(raise ? std::max(gb, w.minimum) : gb);
    for (CellPointers* cell : {&w.targetCell[1], &w.workCell[RowEstimate], &w.workCell[ColumnEstimate]}) {
        *cell->tr = r;
        *cell->bl = b;
    }
}

template <class W>
void CopyColours(W& w)
{
    *w.targetCell[0].tl = w.mosaicCell[0];
    *w.targetCell[2].br = w.mosaicCell[w.mosaicColsPlus1];
}

// Both estimates at the mosaic sample p into the estimate planes' sample of the given corner.
template <class W>
void Estimates(W& w, uint16_t* p, uint16_t* CellPointers::*corner)
{
    *(w.workCell[RowEstimate].*corner) = static_cast<uint16_t>(w.KruemmungsInterpolation(p, 1));
    *(w.workCell[ColumnEstimate].*corner) = static_cast<uint16_t>(w.KruemmungsInterpolation(p, w.mosaicCols));
}

template <class W>
void LightGreenCurvature(W& w)
{
    *w.workCell[HorizontalCurvature].tr = static_cast<uint16_t>(w.Kruemmung_1d(w.workCell[RowEstimate].tr, 1));
}

template <class W>
void DarkGreenCurvature(W& w)
{
    *w.workCell[VerticalCurvature].bl =
        static_cast<uint16_t>(w.Kruemmung_1d(w.workCell[ColumnEstimate].bl, w.targetCols));
}

template <class W>
void Curvatures(W& w)
{
    for (auto corner : {&CellPointers::tl, &CellPointers::br}) {
        *(w.workCell[HorizontalCurvature].*corner) =
            static_cast<uint16_t>(w.Kruemmung2_1d(w.workCell[RowEstimate].*corner, 1, w.targetCols));
        *(w.workCell[VerticalCurvature].*corner) =
            static_cast<uint16_t>(w.Kruemmung2_1d(w.workCell[ColumnEstimate].*corner, w.targetCols, w.targetCols));
    }
}

// The mean of the object's Kruemmung1_1d along s at the four direct neighbours of p (w the
// plane's columns).
template <class W>
int MeanCurvature(W& w, uint16_t* p, int s, int columns)
{
    return (w.Kruemmung1_1d(p - 1, s) + w.Kruemmung1_1d(p + 1, s) + w.Kruemmung1_1d(p - columns, s) +
            w.Kruemmung1_1d(p + columns, s)) / 4;
}

// The two estimates blended, the smoother field weighing more.
template <class W>
void Blend(W& w)
{
    for (auto corner : {&CellPointers::tl, &CellPointers::br}) {
        const int64_t h = *(w.workCell[HorizontalCurvature].*corner), v = *(w.workCell[VerticalCurvature].*corner);
        const int64_t rowEstimate = *(w.workCell[RowEstimate].*corner);
        const int64_t columnEstimate = *(w.workCell[ColumnEstimate].*corner);
        const int64_t blend = h + v > 0 ? (rowEstimate * v + columnEstimate * h) / (h + v)
                                        : (rowEstimate + columnEstimate) / 2;
        *(w.targetCell[1].*corner) = static_cast<uint16_t>(Clamp(static_cast<uint16_t>(blend), w.minimum, w.maximum));
    }
}

// Red and blue of the cell by colour correlation against the finished green: at the light
// green along the row (red) or column (blue), at the dark green the other way, at the opposite
// colour the mean along both diagonals.
template <class W>
int DiagonalColour(W& w, uint16_t* g, uint16_t* m)
{
    return (w.FarbKorrelation3(g, m, w.targetColsMinus1, w.mosaicColsMinus1) +
            w.FarbKorrelation3(g, m, w.targetColsPlus1, w.mosaicColsPlus1)) / 2;
}

template <class W>
void RedAtLightGreen(W& w)
{
    *w.targetCell[0].tr = static_cast<uint16_t>(w.FarbKorrelation3(w.targetCell[1].tr, w.mosaicCell + 1, 1, 1));
}

template <class W>
void RedAtDarkGreen(W& w)
{
    *w.targetCell[0].bl = static_cast<uint16_t>(
        w.FarbKorrelation3(w.targetCell[1].bl, w.mosaicCell + w.mosaicCols, w.targetCols, w.mosaicCols));
}

template <class W>
void RedAtBlue(W& w)
{
    *w.targetCell[0].br = static_cast<uint16_t>(DiagonalColour(w, w.targetCell[1].br, w.mosaicCell + w.mosaicColsPlus1));
}

template <class W>
void BlueAtLightGreen(W& w)
{
    *w.targetCell[2].tr = static_cast<uint16_t>(
        w.FarbKorrelation3(w.targetCell[1].tr, w.mosaicCell + 1, w.targetCols, w.mosaicCols));
}

template <class W>
void BlueAtDarkGreen(W& w)
{
    *w.targetCell[2].bl = static_cast<uint16_t>(w.FarbKorrelation3(w.targetCell[1].bl, w.mosaicCell + w.mosaicCols, 1, 1));
}

template <class W>
void BlueAtRed(W& w)
{
    *w.targetCell[2].tl = static_cast<uint16_t>(DiagonalColour(w, w.targetCell[1].tl, w.mosaicCell));
}

// The colour ratio e of the curvature estimate at a with the neighbours g1, g2 (one step) and
// c1, c2 (two steps), from sums of Sum divided in Real; fallback is e for a zero denominator.
template <class Sum, class Real>
Real CurvatureRatio(Sum a, Sum g1, Sum g2, Sum c1, Sum c2, bool steep, Real fallback)
{
    const Sum d = g1 + g2;
    Sum numerator = 0, denominator = 0;
    if (steep) {
        denominator = c1 * c1 + 6 * a * a + c2 * c2 + 2 * a * (c1 + c2);
        numerator = 4 * a * d + 2 * g1 * c1 + 2 * g2 * c2;
    } else {
        denominator = 2 * (g1 * (a + c1) + a * d + g2 * (a + c2));
        numerator = 4 * (g1 * g1 + g2 * g2) + d * d;
    }
    return denominator != 0 ? static_cast<Real>(numerator) / static_cast<Real>(denominator) : fallback;
}

// The double-precision estimate at p along s: e · a, the sum d of the green neighbours and the
// green step |G2 − G1|.
struct CurvatureFit {
    double ea;
    int64_t d;
    int64_t greenStep;
};

inline CurvatureFit FitCurvature(const uint16_t* p, int s)
{
    const int64_t a = p[0], g1 = p[-s], g2 = p[s], c1 = p[-2 * s], c2 = p[2 * s], d = g1 + g2;
    // Both sums stay below 2^53, so the doubles hold them exactly.
    const double e = CurvatureRatio<int64_t, double>(a, g1, g2, c1, c2, std::max(Abs(a - c1), Abs(a - c2)) < Abs(g2 - g1),
                                                     a > 0 ? static_cast<double>(d / (2 * a)) : 1.0);
    return {e * static_cast<double>(a), d, Abs(g2 - g1)};
}

inline int SignedCurvature(const uint16_t* p, int s)
{
    return p[-s] + p[s] - 2 * p[0] + 16384;
}

inline int Spread(const uint16_t* p, int s, int n)
{
    int low = p[0], high = p[0];
    for (int k = -n; k <= n; ++k) {
        low = std::min<int>(low, p[k * s]);
        high = std::max<int>(high, p[k * s]);
    }
    return high - low;
}

inline int Correlate(const uint16_t* g, const uint16_t* m, int sg, int sm, int maximum)
{
    const int g1 = g[-sg], c1 = m[-sm], g2 = g[sg], c2 = m[sm];
    const int d1 = c1 - g1, d2 = c2 - g2;
    const bool free1 = g1 < maximum && c1 < maximum;
    const bool free2 = g2 < maximum && c2 < maximum;
    const int offset = free1 == free2 ? (d1 + d2) / 2 : free1 ? d1 : d2;
    return Clamp(int64_t{g[0]} + offset, 0, kColourLimit);
}

inline int CurvatureMagnitude(const uint16_t* p, int s)
{
    return std::abs(p[-s] + p[s] - 2 * p[0]);
}

// g[0] at the red or blue mosaic sample m replaced when its colour difference stands above or
// below all four same-colour neighbours' (n2, w2 two rows of mosaic and plane) by more than t.
inline void CorrectPeak(const uint16_t* m, uint16_t* g, int n2, int w2, int t, int minimum, int maximum)
{
    const int centre = m[0] - g[0];
    const int differences[4] = {m[-2] - g[-2], m[2] - g[2], m[-n2] - g[-w2], m[n2] - g[w2]};
    int higher = 0, lower = 0;
    for (const int d : differences) {
        higher += centre - d > t;
        lower += centre - d < -t;
    }
    if (higher == 4 || lower == 4) {
        const int sum = differences[0] + differences[1] + differences[2] + differences[3];
        *g = static_cast<uint16_t>(Clamp(int64_t{m[0]} - sum / 4, minimum, maximum));
    }
}

} // namespace gravimund::demosaic::curvature
