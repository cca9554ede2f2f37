/*
 * Copies, converts or transposes whole images after checking that both have samples and matching
 * sizes. Same-type copies run through CopyBlock, conversions through ConvertPlane with a
 * per-sample function, and the transposition through a separate kernel. A failed check returns -1
 * before anything is written.
 */
#include "imaging/base/BildCopy.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "imaging/base/PlaneAccess.h"
#include "imaging/base/TransposeKernel.h"

using gravimund::CopyRows;
using gravimund::HasSamples;
using gravimund::SampleCount;

namespace {

template <class A, class B>
bool SameSize(const A* a, const B* b)
{
    return a->rows == b->rows && a->cols == b->cols;
}

template <class T>
void CopyBlock(const T* src, T* dst, int64_t count)
{
    // The whole image goes as one row of count samples, so both strides are count too.
    if (src != dst)
        CopyRows(src, count, dst, count, 1, count);
}

template <class Plane>
int CopyPlane(const Plane* src, Plane* dst)
{
    if (!HasSamples(src) || !HasSamples(dst) || !SameSize(src, dst))
        return -1;
    CopyBlock(src->data, dst->data, SampleCount(src->rows, src->cols));
    return 0;
}

template <class From, class To, class Narrow>
int ConvertPlane(const From* src, To* dst, Narrow narrow)
{
    if (!HasSamples(src) || !HasSamples(dst) || !SameSize(src, dst))
        return -1;
    const int64_t count = SampleCount(src->rows, src->cols);
    std::transform(src->data, src->data + count, dst->data, narrow);
    return 0;
}

bool Overlap(const uint16_t* a, const uint16_t* b, int64_t count)
{
    // std::less orders pointers into unrelated blocks consistently, which the built-in < does not
    // promise. Blocks that merely touch, such as samples 0 to 3 and 4 to 7, do not overlap.
    const std::less<const uint16_t*> before;
    return count > 0 && before(a, b + count) && before(b, a + count);
}

}  // namespace

int SchnelleBildCopy(const CI2Matrix* src, CI2Matrix* dst)
{
    return CopyPlane(src, dst);
}

int SchnelleBildCopy(const CI1Matrix* src, CI1Matrix* dst)
{
    return CopyPlane(src, dst);
}

int SchnelleBildCopy(const C3I2Matrizen* src, C3I2Matrizen* dst)
{
    if (!HasSamples(src) || !HasSamples(dst) || !SameSize(src, dst))
        return -1;
    const int64_t count = SampleCount(src->rows, src->cols);
    CopyBlock(src->plane1, dst->plane1, count);
    CopyBlock(src->plane2, dst->plane2, count);
    CopyBlock(src->plane3, dst->plane3, count);
    return 0;
}

int Convert(const CI1Matrix* src, CI2Matrix* dst)
{
    return ConvertPlane(src, dst, [](uint8_t v) { return static_cast<uint16_t>(v); });
}

int Convert(const CI2Matrix* src, CI1Matrix* dst)
{
    // Without the clamp the cast would keep only the low byte and turn 256 into 0.
    return ConvertPlane(src, dst, [](uint16_t v) { return static_cast<uint8_t>(std::min<uint16_t>(v, 255)); });
}

int BildSpiegelung(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!HasSamples(src) || !HasSamples(dst) || dst->rows != src->cols || dst->cols != src->rows)
        return -1;
    // A transposition writes to positions whose samples are still to be read, so shared memory is
    // refused. Empty images never count as overlapping and reach the success return below.
    if (Overlap(src->data, dst->data, SampleCount(src->rows, src->cols)))
        return -1;
    if (SampleCount(src->rows, src->cols) == 0)
        return 0;
    gravimund::TransposeSamples(gravimund::simd::BestForm(), src->data, src->rows, src->cols, dst->data);
    return 0;
}
