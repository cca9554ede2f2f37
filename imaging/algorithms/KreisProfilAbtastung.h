#pragma once
// The smallest and largest sample on the circle around (centreRow, centreCol) through (row,
// col): trunc(2πρ + 1) points at equal angles from the point's own angle, each rounded to the
// nearest sample; points outside the plane are skipped. Both results are −1 when no point lies
// inside. Returns 0. Internal to the library.
class CI2Matrix;

int KreisProfilAbtastung(const CI2Matrix* img, int centreRow, int centreCol, int row, int col, int* minimum,
                         int* maximum);
