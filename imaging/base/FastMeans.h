#pragma once
// The fast means with their checks, for a chosen kernel form and an optional monitor: the free
// functions run them on the best form without one, SchnelleFilterBMmitAbbruch with its monitor.
// With a monitor, each finished row of a row pass counts its columns and each finished column of
// a column pass its rows.
#include "imaging/base/SimdDispatch.h"

class AblaufUeberwachung;
class CI2Matrix;

namespace gravimund::mean {

enum class Lines {
    Plain,  // a whole row or column is one line
    Bayer,  // its even and its odd samples are two lines, walked in pairs
};

// The shrinking-kernel Gauss mean: rows from src into dst, then the columns of dst in place
// (rowPass false: the columns of src into dst only). 0, -1 size, -2 radius, -3 the row lines
// too short, -4 the column lines too short.
int GaussMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, Lines lines, bool rowPass,
              AblaufUeberwachung* monitor);
// The box mean in two passes through a temporary image (plain lines: borders passed through;
// Bayer lines: mirrored start, folded end). 0, -1 … -4.
int BoxMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, Lines lines,
            AblaufUeberwachung* monitor);
// The Bayer box mean down the columns only. 0, -1, -2, -4.
int BoxColumnMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor);
// The Bayer box mean down the columns without each window's smallest and largest sample.
int TrimmedColumnMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor);
// dst = (a × src + b × dst) / (a + b). 0, 1 a ≤ 0, 2 b ≤ 0, 3 size.
int LowPass(simd::Form form, int a, int b, const CI2Matrix* src, CI2Matrix* dst);

// Runs filter(source i, destination i) on three pairs, its results dropped. Returns 0.
template <class Filter>
int OnThreePlanes(Filter filter, const CI2Matrix* src1, const CI2Matrix* src2, const CI2Matrix* src3,
                  CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3)
{
    filter(src1, dst1);
    filter(src2, dst2);
    filter(src3, dst3);
    return 0;
}

}  // namespace gravimund::mean
