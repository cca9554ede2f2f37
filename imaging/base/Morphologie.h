#pragma once
// Erosion and dilation of two-level (0/1) images by counting a (2n + 1) × (2n + 1) box: a row
// pass keeps 16-bit window sums (the first and last n samples of each row copied from src), a
// column pass adds 2n + 1 of them per pixel and writes value where the count passes the
// threshold (erosion: above it; dilation: at or above it), 0 elsewhere and in the first and last
// n rows. 0; -1 the images are missing or differ in size; -2 n < 1; -3 fewer than 2n + 1
// columns (or n > columns − 2); -4 the rows likewise; nothing is written then. src may be dst.
// Row sums that cannot be allocated raise the int 2.
#include "gravimund_export.h"
#include "imaging/base/SimdDispatch.h"

class CI2Matrix;

GRAVIMUND_API int SchnelleErosion(int n, int threshold, int value, const CI2Matrix* src, CI2Matrix* dst);
GRAVIMUND_API int SchnelleDilatation(int n, int threshold, int value, const CI2Matrix* src, CI2Matrix* dst);
// The single-image form on each source and destination in turn. Always 0.
GRAVIMUND_API int SchnelleErosion(int n, int threshold, int value, const CI2Matrix* src1, const CI2Matrix* src2,
                                  const CI2Matrix* src3, CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3);
GRAVIMUND_API int SchnelleDilatation(int n, int threshold, int value, const CI2Matrix* src1, const CI2Matrix* src2,
                                     const CI2Matrix* src3, CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3);

namespace gravimund::mean {

// Both, on a chosen kernel form: dilation counts a pixel in from the threshold on. With streaming
// the output rows are written past the cache (the functions above do so for large planes).
int BoxCount(simd::Form form, int n, int threshold, bool dilation, int value, const CI2Matrix* src,
             CI2Matrix* dst, bool streaming);

}  // namespace gravimund::mean
