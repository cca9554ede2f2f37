#pragma once
// Row and column profiles of a 16-bit plane: the samples of one row or column (all of them, the
// even or the odd positions) copied into caller arrays of capacity entries. Each returns the
// number of entries written, or 0 with nothing written when the plane is missing or empty, the
// index lies outside it or the capacity is smaller than the entries.
#include "gravimund_export.h"

class CI2Matrix;

// Columns 0, 2, 4 … of the row: ceil(cols / 2) entries.
GRAVIMUND_API int ZeilenProfilGerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values);
// Columns 1, 3, 5 … of the row: cols / 2 entries.
GRAVIMUND_API int ZeilenProfilUngerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values);
// Every column of the row.
GRAVIMUND_API int ZeilenProfil(const CI2Matrix* m, int row, int capacity, int* positions, int* values);
// even[k] = m(row, 2k), odd[k] = m(row, 2k + 1) for ceil(cols / 2) pairs; in a row of odd width
// the last pair has no odd sample and odd[k] becomes 0.
GRAVIMUND_API int ZeilenProfilPaare(const CI2Matrix* m, int row, int capacity, int* even, int* odd);
// The inverse: m(row, 2k) and m(row, 2k + 1) from the low 16 bits of even[k] and odd[k]; the
// missing odd sample of a row of odd width is not written.
GRAVIMUND_API int ZeilenProfilPaareSetzen(CI2Matrix* m, int row, int capacity, const int* even, const int* odd);
// Rows 0, 2, 4 … of the column: ceil(rows / 2) entries.
GRAVIMUND_API int SpaltenProfilGerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values);
// Rows 1, 3, 5 … of the column: rows / 2 entries.
GRAVIMUND_API int SpaltenProfilUngerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values);
// Every row of the column.
GRAVIMUND_API int SpaltenProfil(const CI2Matrix* m, int column, int capacity, int* positions, int* values);
