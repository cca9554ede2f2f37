#pragma once
// Dense linear algebra on DMatrix and DVektor for the calibration code. Results: 1 for
// success, negative codes for mismatching dimensions or indices outside the matrix, and then
// nothing is written. Outputs may be the same objects as inputs.
#include "gravimund_export.h"

class DMatrix;
class DVektor;

// small = the block of big whose top-left element is (row, col); −1 when it does not lie in big.
GRAVIMUND_API int MatrixAusschnitt(const DMatrix& big, DMatrix& small, int row, int col);
// Writes small into big at (row, col); −1 when it does not fit.
GRAVIMUND_API int MatrixEinbau(DMatrix& big, const DMatrix& small, int row, int col);
// vector[i] = matrix(row, col + i); −1 when the run leaves the row.
GRAVIMUND_API int ZeilenAusschnitt(const DMatrix& matrix, DVektor& vector, int row, int col);
GRAVIMUND_API int ZeilenEinbau(DMatrix& matrix, const DVektor& vector, int row, int col);
// vector[i] = matrix(row + i, col); −1 when the run leaves the column.
GRAVIMUND_API int SpaltenAusschnitt(const DMatrix& matrix, DVektor& vector, int row, int col);
GRAVIMUND_API int SpaltenEinbau(DMatrix& matrix, const DVektor& vector, int row, int col);

// The sum of the squares of all elements (no square root); 0 for an empty matrix.
GRAVIMUND_API double MNorm(const DMatrix& matrix);
// The largest absolute element.
GRAVIMUND_API double MNorm1(const DMatrix& matrix);

// C = x × A element by element; −1 when the element counts differ.
GRAVIMUND_API int MatrixMultiplikation(const DMatrix& a, double x, DMatrix& c);
// C = A × B; −1 A.cols ≠ B.rows, −2 C.rows ≠ A.rows, −3 B.cols ≠ C.cols.
GRAVIMUND_API int MatrixMultiplikation(const DMatrix& a, const DMatrix& b, DMatrix& c);
// w = A × v; −1 A.cols ≠ v's size, −2 A.rows ≠ w's size.
GRAVIMUND_API int MatrixVektorMultiplikation(const DMatrix& a, const DVektor& v, DVektor& w);
// Element by element; −1 unless A, B and C hold the same number of elements.
GRAVIMUND_API int MatrixAddition(const DMatrix& a, const DMatrix& b, DMatrix& c);
GRAVIMUND_API int MatrixSubtraktion(const DMatrix& a, const DMatrix& b, DMatrix& c);
// c = a + b; −1 unless the three sizes are equal.
GRAVIMUND_API int VektorAddition(const DVektor& a, const DVektor& b, DVektor& c);
// B = Aᵀ; −1 A.cols ≠ B.rows, −2 B.cols ≠ A.rows.
GRAVIMUND_API int MatrixTransponierung(const DMatrix& a, DMatrix& b);
// M becomes the n × n identity. Returns 1.
GRAVIMUND_API int EinheitsMatrix(DMatrix& m, int n);
// R ≈ A⁻¹ by the Newton–Schulz iteration, at most the given number of steps, stopping when the
// largest element of X A − I is not above the tolerance. −1 A not square, −2 R.cols ≠ A's size,
// −3 R.rows ≠ A's size; otherwise 1, also without convergence (the last iterate is the result).
GRAVIMUND_API int MInvers(const DMatrix& a, DMatrix& r, double tolerance, int iterations);
