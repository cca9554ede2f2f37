#pragma once
// Brightness balance of the sub-positions of an assembled scan. The sub-position of plane pixel
// (x, y) is (y mod PY) × PX + (x mod PX); at most kMaxSubPositions. Each routine returns 0, or 1
// with nothing written when the period is below 1 or holds more sub-positions than that, count
// lies outside 0..kMaxSubPositions, or the planes differ in size.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;
class RGBScanPosition;

namespace gravimund::scan {
inline constexpr int kMaxSubPositions = 40;
}

// Means of planes 1-4 per sub-position over the region (cut to the planes), counting only
// pixels whose four values all lie in [low, high]; 0 where nothing was counted.
GRAVIMUND_API int ScanStatistik(const RGBScanPosition* pos, const CBereich* region, const CI2Matrix* p1,
                                const CI2Matrix* p2, const CI2Matrix* p3, const CI2Matrix* p4, int low, int high,
                                int count, double* m1, double* m2, double* m3, double* m4);
// factor[i] = (largest mean − black) / (mean[i] − black) per plane; 1.0 for a sub-position whose
// mean is not above black (nothing counted, or all black).
GRAVIMUND_API int ScanAbgleichFaktoren(int count, int black, const double* m1, const double* m2, const double* m3,
                                       const double* m4, double* f1, double* f2, double* f3, double* f4);
// In place: value = ((value − black) × trunc(factor × 8192) >> 13) + black, limited to
// [0, maxGrey], each plane with its own factors; sub-positions from count on stay as they are.
GRAVIMUND_API int ScanAbgleichAnwenden(const RGBScanPosition* pos, int black, int maxGrey, int count, const double* f1,
                                       const double* f2, const double* f3, const double* f4, CI2Matrix* p1,
                                       CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4);
