#pragma once
// Curve segments written into a run of a 16-bit lookup table: a segment starts at value a, ends
// at value b, with slopes c and d (values per table entry) at its two ends. Evaluated in single
// precision. Internal to the library.
#include <cstdint>

// Cubic Bézier sampled at i / n, truncated and limited to 0..65535. Returns 0; n below 1 writes
// nothing.
int KurvenLutKubisch(int a, int b, float c, float d, int n, uint16_t* table);
// Cubic Bézier sampled at i / (n − 1), rounded and limited to 0..65535. Returns 0, or −1 without
// writing when n < 2.
int KurvenLutKubisch2(int a, int b, float c, float d, int n, uint16_t* table);
// Two straight lines, from a with slope c and into b with slope d, stored as their low 16 bits.
// Returns 0.
int KurvenLutLinear(int a, int b, float c, float d, int n, uint16_t* table);
