#pragma once
// The fast gradient images that the noise and edge-smoothing filters measure structure
// with. src and dst must be different planes; 0, or -1 when they are missing or differ in size.
#include "imaging/base/CI2Matrix.h"

namespace gravimund::filters {

// Rows 1 .. rows − 2: |s(y, x+1) − s(y, x−1)| + |s(y+1, x) − s(y−1, x)| / 2, the horizontal
// neighbours of the first and last column taken from the rows next to them in memory.
int SchnellerGradient(const CI2Matrix* src, CI2Matrix* dst);
// Rows and columns 2 .. n − 3: |s(y+2, x) − s(y−2, x)| / 2 + |s(y, x+2) − s(y, x−2)|.
int SchnellerGradientBM(const CI2Matrix* src, CI2Matrix* dst);
// Every row: |s(y, x+2) − s(y, x−2)| for columns 2 .. n − 3, the two first and last columns 0.
int ZeilenGradientBM(const CI2Matrix* src, CI2Matrix* dst);

}  // namespace gravimund::filters
