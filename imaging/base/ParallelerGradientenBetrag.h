#pragma once
// The mean absolute difference g of each sample p of a 16-bit plane to its neighbours at distance
// d (left, right, above, below; those inside the plane), by integer division. src and dst are
// different planes of one size. Each returns 0, or −1 when a plane is missing or the sizes
// differ, −2 for d < 1, −3 when 2d exceeds the columns, −4 when 2d exceeds the rows (so that every
// sample has a neighbour); nothing is written then.
#include "gravimund_export.h"

class CI2Matrix;

// dst = g.
GRAVIMUND_API int ParallelerGradientenBetrag(int d, const CI2Matrix* src, CI2Matrix* dst);
// dst = ((g × 100) mod 65536) / (p + 1).
GRAVIMUND_API int ParallelerGradientenBetragRelativ(int d, const CI2Matrix* src, CI2Matrix* dst);
// dst = g where p ≥ 100, else g × 100 / (p + 1).
GRAVIMUND_API int ParallelerGradientenBetragRelativ1(int d, const CI2Matrix* src, CI2Matrix* dst);
