#pragma once
// Lookup tables of 16-bit entries indexed by grey value. A table for largest index n holds
// n + 1 entries (0..n): the builders write exactly those and nothing for n < 0; the appliers
// look up min(n, sample), so samples above n take entry n. Everything returns 0 unless said.
#include <cstdint>

#include "gravimund_export.h"

// Each of the rows × cols samples of img (row by row, no padding) becomes lut[min(n, sample)].
GRAVIMUND_API int LutAnwendung(int rows, int cols, uint16_t* img, int n, const uint16_t* lut);
// The same on three planes of rows × cols samples each.
GRAVIMUND_API int LookUpTransformation(int rows, int cols, uint16_t* first, uint16_t* second, uint16_t* third, int n,
                                       const uint16_t* lut);

// values[i] = i.
GRAVIMUND_API int LutIdentitaet(int n, uint16_t* values);
// values[i] = trunc((i / n)^g × n).
GRAVIMUND_API int LutGamma(int n, uint16_t* values, double g);
// values[i] = trunc(exp(i × ln n / n) + 0.5).
GRAVIMUND_API int LutExponentiell(int n, uint16_t* values);
// values[i] = trunc(n / ln n × ln i + 0.5) for i ≥ 1, values[0] = 0.
GRAVIMUND_API int LutLogarithmisch(int n, uint16_t* values);
// values[i] = trunc(a × exp(−i² / (2b²)) + 0.5).
GRAVIMUND_API int LutGauss(int n, uint16_t* values, double a, double b);

// Two pieces through (k, k): 0 → k over entries 0..k with end slopes s0 and s1, then k → n over
// entries k..n with end slopes s1 and s2. A piece over fewer than two entries is left out, so
// k = 0 or k = n gives one piece. k is taken into 0..n so that no piece leaves the table.
// Cubic pieces:
GRAVIMUND_API int LutZweiSegmente(int n, int k, float s0, float s1, float s2, uint16_t* values);
// Straight pieces:
GRAVIMUND_API int LutZweiSegmente2(int n, int k, float s0, float s1, float s2, uint16_t* values);

// Moves values toward target by x (taken into −1..1), in single precision and truncated; the
// result is kept at or above target where target[i] < i and at or below it elsewhere.
GRAVIMUND_API int LutMischung(int n, uint16_t* values, const uint16_t* target, float x);
// Makes the table monotone around entry k (taken into 0..n): above k each entry is at least its
// predecessor and at most n, below k each is at most its successor.
GRAVIMUND_API int LutMonoton(int n, int k, uint16_t* values);
// out[i] (i = 0..n) is the smallest j < n with lut[j] ≥ target[i], or n when there is none. out
// may be either input.
GRAVIMUND_API int LutInvers(int n, const uint16_t* lut, const uint16_t* target, uint16_t* out);
// Stretches the table over start..end: entries start..end − 1 resample the old table 0..n
// linearly (rounded), entries below start become 0 and entries from end on become n. Returns 1
// and changes nothing unless 0 ≤ start < end ≤ n.
GRAVIMUND_API int LutStreckung(int start, int end, int n, uint16_t* values);
