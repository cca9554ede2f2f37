#pragma once
// Checkerboard gradient images of a Bayer mosaic, which treat the green sites G and the colour
// sites C (red or blue) differently. The phase p (0 … 3) places them: for p = 0 or 3 the colour
// sites of row 1 lie at odd columns, for p = 1 or 2 at even ones, swapping from row to row. In
// rows 1 … rows − 2 the sites are taken in pairs (G at x, C at x + 1), from x = 2 in rows whose
// green sites lie at even columns and from x = 1 in the others, as long as C's right neighbour
// lies in the row; every other sample, the first and last row and the first column included, is
// 0. UL, UR, DL, DR are G's diagonal neighbours, U, D, L, R C's direct ones. src and dst are
// different planes; results keep their low 16 bits. Each returns 0; 1 when src is missing or has
// no samples, 2 when dst is missing, has no samples or differs in size (nothing written).
#include "gravimund_export.h"

class C3I2Matrizen;
class CI2Matrix;

// G: |UR − G| + |UL − G|; C: |U − D| + |L − R|.
GRAVIMUND_API int BayerDifferenzBetragBild0(unsigned p, const CI2Matrix* src, CI2Matrix* dst);
// G: |(UL + DL − UR − DR) >> 1| + |(UR + UL − DL − DR) >> 1|; C as Bild0.
GRAVIMUND_API int BayerDifferenzBetragBild1(unsigned p, const CI2Matrix* src, CI2Matrix* dst);
// G: (|DR − G| + |DL − G| + |UL − G| + |UR − G|) × 724 >> 10; C as Bild0.
GRAVIMUND_API int BayerDifferenzBetragBild2(unsigned p, const CI2Matrix* src, CI2Matrix* dst);
// G: (|DR − G| + |DL − G| + |UL − G| + |UR − G|) >> 2; C: (|R − U| + |D − L| + |U − L| + |R − D|) >> 2.
GRAVIMUND_API int BayerDifferenzBetragBild3(unsigned p, const CI2Matrix* src, CI2Matrix* dst);
// Three planes (2 also when one is missing). G, with h = |DR − G| + |UL − G| and l = |DL − G| +
// |UR − G|: h >> 1, (l + h) >> 2, l >> 1. C, with a = |U − L| + |R − D| and b = |R − U| + |D − L|:
// b >> 1, (a + b) >> 2, a >> 1.
GRAVIMUND_API int BayerDifferenzBetragBildRGB(unsigned p, const CI2Matrix* src, C3I2Matrizen* dst);
// G: values(G). C: the mean of values at U, D, L, R weighted by how alike guide is there to guide
// at C: with v = |guide(n) − guide(C)| and t the largest v, weight 1 for v = 0, else
// (t − v / 2) / v + 1 (integer divisions). Results 1 values invalid, 2 guide missing, without
// samples or of another size, 3 dst likewise.
GRAVIMUND_API int BayerDifferenzBetragBild2Quellen(unsigned p, const CI2Matrix* values, const CI2Matrix* guide,
                                                   CI2Matrix* dst);
