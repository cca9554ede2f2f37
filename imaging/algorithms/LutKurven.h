#pragma once
// Tone curves through knots, built into tables of n + 1 entries from the doubles of a curve
// description. A knot is given by its x as a fraction of n and its y/x ratio (a single-precision
// float): it lies at index trunc(n · fraction) with value trunc(ratio · index). Slopes are in
// entries per index. Knot indices are kept inside 0..n and in increasing order, so that no piece
// leaves the table. Internal to the library.
#include <cstdint>

// Two pieces through (k, k), k from knot[0], with the slopes knot[2], knot[3], knot[4]: the cubic
// curve bounded by the straight one on the side away from the identity. Nothing for n > 65535.
void LutZweiSegmenteGemischt(int n, const double* knot, uint16_t* values);
// Cubic pieces 0 → y and y → n through the knot knot[0], knot[1] with the slopes knot[2],
// knot[3], knot[4], never above the identity; the identity itself for n ≤ 15.
void LutKubischMitKnie(int n, const double* knot, uint16_t* values);
// Three cubic pieces through the knots (knots[0], knots[1]) and (knots[5], knots[6]), slopes
// knots[2] at 0, knots[3] and knots[7] at the knots and knots[4] at n; the identity for n ≤ 15.
void LutKubischMitZweiKnien(int n, const double* knots, uint16_t* values);
// Pieces through count knots of a whole curve description (40 doubles): the first at d[3], d[4]
// with slope d[6], the others from d[8] on, three doubles each; slope d[5] at 0 and d[7] at n.
// At most 11 knots fit the description. Cubic and straight pieces:
void LutKubischStueckweise(int n, int count, const double* d, uint16_t* values);
void LutLinearStueckweise(int n, int count, const double* d, uint16_t* values);
// The cubic two-piece curve through (k, k), k from knot[0], made monotone around k.
void LutZweiSegmenteMonoton(int n, const double* knot, uint16_t* values);
