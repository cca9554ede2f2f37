#pragma once
// Copies of a rectangular region of one image into another: to the region's own first row and
// column, or with the region's top-left sample landing on a point, optionally only where the
// source lies above a threshold. A missing image, region, point or block gives -1.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;
class C3I2Matrizen;
class CPunkt;

// Fills all of dst from src, starting at the region's first row and column (its last row and
// column play no part). 0; -1 when src does not hold dst's rows and columns from there on.
GRAVIMUND_API int BVA_CopyMatrix(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst);

// The region-to-point copies. Each gives -1, before anything is written, unless the region's
// first row and column and the point are not negative, the region is not empty, src holds the
// region and dst holds the region's size from the point on.
GRAVIMUND_API int BVA_CopyMatrix(const CBereich* region, const CI2Matrix* src, const CPunkt* point,
                                 CI2Matrix* dst);
// The same for each of the three planes in use.
GRAVIMUND_API int BVA_CopyMatrix(const CBereich* region, const C3I2Matrizen* src, const CPunkt* point,
                                 C3I2Matrizen* dst);
// Copies only the pixels whose value is greater than threshold; the others keep dst's value.
GRAVIMUND_API int BVA_CopyMatrix2(const CBereich* region, const CI2Matrix* src, const CPunkt* point,
                                  CI2Matrix* dst, int threshold);
// Over the region as it would be copied to the point: dst = (src XOR dst) masked to 14 bits.
// The int plays no part.
GRAVIMUND_API int BVA_XORMatrix(const CBereich* region, const CI2Matrix* src, const CPunkt* point, CI2Matrix* dst,
                                int);
// Copies a pixel, in all three planes, only when the first plane is at least t1, the second at
// least t2 and the third at least t3; a negative t2 or t3 stands for t1.
GRAVIMUND_API int BVA_CopyMatrix2(const CBereich* region, const C3I2Matrizen* src, const CPunkt* point,
                                  C3I2Matrizen* dst, int t1, int t2, int t3);
