#pragma once
// Per-row statistics of the two column classes of a Bayer mosaic: over the column pairs
// (c, c + 1), c = first column, first column + 2 … ≤ last column, the samples at c form the first
// class and those at c + 1 the second (so the second sample of the last pair may lie one column
// past the last column). Rows are taken in pairs (y, y + 1). Nothing is written and 0 returned
// when the plane is missing or empty, last column < first column, or a pair lies outside the row.
#include "gravimund_export.h"

class CI2Matrix;

// Over the first min(rows, row limit) rows, rounded down to even: for row pair i (rows 2i, 2i + 1)
// rowA[i] = rowB[i] = 2i with meanA, meanB the integer means of the first and second class of
// row 2i, and rowC[i] = rowD[i] = 2i + 1 with meanC, meanD those of row 2i + 1. Returns the number
// of row pairs.
GRAVIMUND_API int BayerZeilenMittelwerte(const CI2Matrix* m, int firstColumn, int lastColumn, int rowLimit,
                                         int* rowA, int* meanA, int* rowB, int* meanB, int* rowC, int* meanC,
                                         int* rowD, int* meanD);

// Clears capacity / 2 entries of the eight row and mean arrays (not the deviations), then for the
// row pairs y = first row, first row + 2 … ≤ min(first row + capacity − 1, last row) whose second
// row lies in the plane, at most capacity / 2 of them, writes entry i = (y − first row) / 2 of
// each class: its row, mean and sample deviation (0 for a single sample) as floats.
// The arrays come per class as (rows, means, deviations): the first and second class of row y,
// then those of row y + 1. Returns the number of row pairs written.
GRAVIMUND_API int BayerZeilenStatistik(const CI2Matrix* m, int firstColumn, int lastColumn, int firstRow,
                                       int lastRow, int capacity, int* rowA, float* meanA, float* devA,
                                       int* rowB, float* meanB, float* devB, int* rowC, float* meanC,
                                       float* devC, int* rowD, float* meanD, float* devD);
