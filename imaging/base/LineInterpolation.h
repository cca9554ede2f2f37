#pragma once
// Straight-line filling of matrix lines and vectors: the line through positions p1 and p2 with
// values y1 and y2 gives y1 + (y2 − y1) / (p2 − p1) × (p − p1) at position p. Both end values are
// read before anything is written, so the run may cover the ends. Results: 1, or −1 when the
// run or an end lies outside the matrix or vector (nothing is written then).
#include "gravimund_export.h"

class DMatrix;
class DVektor;

// M(row, first + i) for i < count, from the line through M(row, left) and M(row, right).
GRAVIMUND_API int SpaltenInterpolation(DMatrix& m, int row, int first, int left, int right, int count);
// M(first + i, col), from the line through M(top, col) and M(bottom, col).
GRAVIMUND_API int ZeilenInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count);
// Along the diagonal falling to the right through (first, col): M(first + i, col + i), from the
// line through the diagonal's elements in rows top and bottom.
GRAVIMUND_API int DiagonaleLORUInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count);
// Along the diagonal falling to the left through (first, col): M(first + i, col − i).
GRAVIMUND_API int DiagonaleROLUInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count);
// v[first + i], from the line through v[left] and v[right].
GRAVIMUND_API int VektorInterpolation(DVektor& v, int first, int left, int right, int count);

// Refill a vector of which every third element was measured: block j (elements 3j + 1 and
// 3j + 2 from the line through 3j and 3j + 3) for j < blocks, where element 3j + 3 exists.
// Variant 0 then extrapolates element 3k + 4 from 3k and 3k + 3, variant 3 fills 3k + 1..3k + 3
// from 3k and 3k + 4 (both when the vector has 3k + 5 elements); variant 1 first fills elements
// 0..4 from the line through 1 and 4, then the blocks starting at element 4. Return 1.
GRAVIMUND_API int RandVektorInterpolation0(DVektor& v, int blocks);
GRAVIMUND_API int RandVektorInterpolation1(DVektor& v, int blocks);
GRAVIMUND_API int RandVektorInterpolation2(DVektor& v, int blocks);
GRAVIMUND_API int RandVektorInterpolation3(DVektor& v, int blocks);
