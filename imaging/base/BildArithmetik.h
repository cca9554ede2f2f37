#pragma once
// Pixel-by-pixel arithmetic of 16-bit images. Unless a name says otherwise the result goes into
// the second image and the first is only read; each result is stored as the low 16 bits of the
// int it was formed in, unless a limit is named. -1: an image is missing or the sizes differ
// (nothing is written then).
#include "gravimund_export.h"

class CI2Matrix;

// B = min(limit, A + B). 0; -1 also for a limit below 2.
GRAVIMUND_API int BildSumme(int limit, const CI2Matrix* a, CI2Matrix* b);
// B = (A + B) >> (s mod 32), so 32 shifts by 0. 0; -1 also for s < 0; -2 s > 32.
GRAVIMUND_API int BildSummeShift(int s, const CI2Matrix* a, CI2Matrix* b);
// C = |A − B|. 0; -1.
GRAVIMUND_API int BildDifferenzBetrag(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c);
// B = |A − B|. 0; -1.
GRAVIMUND_API int BildDifferenzBetrag(const CI2Matrix* a, CI2Matrix* b);
GRAVIMUND_API int BildDifferenzAbsolut(const CI2Matrix* a, CI2Matrix* b);
// B = |(A − B) × 100 / max(B, 1)|, the division truncating toward zero. 0; -1.
GRAVIMUND_API int BildDifferenzRelativ(const CI2Matrix* a, CI2Matrix* b);
// B = max(0, A − B). 0; -1.
GRAVIMUND_API int BildDifferenzPlusNull(const CI2Matrix* a, CI2Matrix* b);
// A = max(0, A − B): the result goes into the first image. 0; -1.
GRAVIMUND_API int BildDifferenzPlusNull_1(CI2Matrix* a, const CI2Matrix* b);
// B = min(limit, A × B), the product formed wide enough not to wrap. 0; -1.
GRAVIMUND_API int BildProdukt(int limit, const CI2Matrix* a, CI2Matrix* b);
// B = A × B. 0; -1.
GRAVIMUND_API int BildProdukt(const CI2Matrix* a, CI2Matrix* b);
// B = (A × B) >> (s mod 32), the product a signed 32-bit int and the shift arithmetic; a
// negative s shifts by 0. 0; -1.
GRAVIMUND_API int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b);

// The largest, the smallest or both samples. 0; -1 for an empty or missing image, the results
// untouched.
GRAVIMUND_API int BildMaximum(const CI2Matrix* image, int& max);
GRAVIMUND_API int BildMinimum(const CI2Matrix* image, int& min);
GRAVIMUND_API int BildExtrema(const CI2Matrix* image, int& min, int& max);
// The mean sample, summed exactly in 64 bits. 0; -1 and mean -1 for an empty or missing image.
GRAVIMUND_API int BildMittelwert(const CI2Matrix* image, double& mean);

// In place: p = max(0, top − p); top ≤ 0 stands for the image's largest sample. Returns 1.
GRAVIMUND_API int GrauwertKomplement(int top, CI2Matrix* image);
// In place: p < t becomes low, p ≥ t high; a negative class value leaves its pixels as they are.
// Returns 0.
GRAVIMUND_API int Digitalisierung(int t, int low, int high, CI2Matrix* image);
// In place: p < t1 becomes below, t1 ≤ p ≤ t2 between, p > t2 above; a negative class value
// leaves its pixels as they are. Returns 0.
GRAVIMUND_API int Segmentierung0(int t1, int t2, int below, int between, int above, CI2Matrix* image);
