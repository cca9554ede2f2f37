#pragma once
// Norm matrices of a colour chart: one colour component of the chart's patch vector laid out in
// the chart's shape (patch k at row k mod R, column k div R), and the fills that replace every
// patch by the value interpolated from the chart's neutral support patches alone, so that the
// matrix describes the illumination rather than the colours. Two layouts are known: CC240
// (12 × 20, 24 supports) and CC140 (10 × 14, 16 supports). Each function returns 1, or −1 for
// mismatched sizes, and then changes nothing.
#include "gravimund_export.h"

class CI2Matrix;
class DMatrix;
class DVektor;
class FarbTripelVektor;

// M[i][j] = component c of v[i + j · R], R = M's rows: −1 when M is smaller than 12 × 20 or v
// holds fewer than 240 triples.
GRAVIMUND_API int CC240VektorZuNormmatrix(FarbTripelVektor* v, int c, DMatrix* M);
// The same mapping for any shape: −1 when M's element count differs from v's count.
GRAVIMUND_API int CCVektorZuNormmatrix(FarbTripelVektor* v, int c, DMatrix* M);
// d[i + j · R] = M[i][j] for the cells that fall inside d: −1 when M is smaller than 12 × 20 or d
// shorter than 240.
GRAVIMUND_API int CC240NormmatrixZuNormVektor(DMatrix* M, DVektor* d);
// −1 when d's length differs from M's element count.
GRAVIMUND_API int CCNormmatrixZuNormVektor(DMatrix* M, DVektor* d);
// img[k] = scale / M[row][col] · M[k], truncated, 65535 above it and 0 below 0 (or not a number):
// −1 when img's shape differs from M's or (row, col) lies outside M.
GRAVIMUND_API int CCNormmatrixZuBildMatrix(int scale, int row, int col, DMatrix* M, CI2Matrix* img);

// The fills from the supports: −1 unless M is 12 × 20, or 10 × 14.
GRAVIMUND_API int CC240NormMatrixBelegung0(DMatrix* M);
GRAVIMUND_API int CC140NormMatrixBelegung0(DMatrix* M);
// Fills the interior of a block whose outermost rows and columns are known, ring by ring from the
// outside. Returns 1.
GRAVIMUND_API int CCNormQuadrantInterpolation(DMatrix* M);
// A fill of a 6 × 10 block along its diagonals: −1 unless M is 6 × 10.
GRAVIMUND_API int CC240NormQuadrantInterpolation(DMatrix* M);
