#pragma once
// Pruning of triple vectors: leaving out a range or masked triples, and finding the distinct,
// bright-enough colours of a vector.
#include "gravimund_export.h"

class FarbTripelVektor;
class IVektor;

// dst gets src count − (end − first) slots and count 0, then every triple of src whose index
// is below first or at least end, in order. Returns 1.
GRAVIMUND_API int RGBBereichsAusblendung(FarbTripelVektor* src, FarbTripelVektor* dst, int first, int end);
// dst gets n slots (n = the smaller of the mask's length and src's count) and count 0, then
// every triple i < n whose mask entry is 0. Returns 1.
GRAVIMUND_API int RGBBereichsAusblendung(FarbTripelVektor* src, FarbTripelVektor* dst, const IVektor* mask);
// mask gets one entry per triple: −1 for a triple whose R + G + B is below trunc(3 · level),
// i + 1 for a triple that repeats the earlier triple i up to brightness (scaled difference
// below 2 % of triple i's length), 0 for the rest. Returns the number of 0 entries.
GRAVIMUND_API int RGBVektorKorrelation(FarbTripelVektor* v, double level, IVektor* mask);
