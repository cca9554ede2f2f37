#pragma once
// Finds the rows of a 16-bit plane that repeat an earlier row up to a scale.
#include "gravimund_export.h"

class CI2Matrix;
class IVektor;

// flags becomes one int per row: −1 for a row whose sum S is below trunc(cols × x), j + 1 for a
// row p that repeats the earlier unflagged row j (cols × x² > Σ (m(j, c) − S(j) / S(p) × m(p, c))²),
// 0 otherwise. Flagged rows are not compared with later ones; a row summing to 0 repeats none.
// Returns the number of rows left at 0 (0 when the plane or flags are missing).
GRAVIMUND_API int MatrixZeilenKorrelation(const CI2Matrix* m, double x, IVektor* flags);
