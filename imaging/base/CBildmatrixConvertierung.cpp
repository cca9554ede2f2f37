/*
 * Converts images between sample widths and between interleaved and planar layouts. Each
 * conversion first checks pointers, dimensions and, for interleaved colour, the format, and only
 * then writes, so a refused call leaves the target untouched. The loops treat an image as one
 * continuous block of rows × cols pixels without row padding. The general 8-bit colour overload
 * only chooses between the two format-specific methods, which do their own checks.
 */
#include "imaging/base/CBildmatrixConvertierung.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I1Matrizen.h"
#include "imaging/base/C3I2Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/NarrowKernel.h"
#include "imaging/base/PlaneAccess.h"

namespace {

constexpr int kRgb = 0;
constexpr int kYuv422 = 11;

// A template because the matrix types are unrelated classes that merely share the field names. The
// null tests come first, as the rest reads through both pointers.
template <class A, class B>
bool Match(const A* a, const B* b)
{
    return a != nullptr && b != nullptr && a->rows == b->rows && a->cols == b->cols && a->rows >= 1 &&
           a->cols >= 1;
}

bool HasPlanes(const C3I1Matrizen* m)
{
    return m->plane1 != nullptr && m->plane2 != nullptr && m->plane3 != nullptr;
}

bool HasPlanes(const C3I2Matrizen* m)
{
    return m->plane1 != nullptr && m->plane2 != nullptr && m->plane3 != nullptr;
}

int64_t Pixels(int rows, int cols)
{
    return gravimund::SampleCount(rows, cols);
}

// The first, second and third sample of each interleaved pixel into the three planes.
template <class Sample, class Planes>
void Split(const Sample* interleaved, int64_t count, Planes* target)
{
    for (int64_t i = 0; i < count; ++i) {
        target->plane1[i] = interleaved[3 * i];
        target->plane2[i] = interleaved[3 * i + 1];
        target->plane3[i] = interleaved[3 * i + 2];
    }
}

}  // namespace

int CBildmatrixConvertierung::Convert(const CI1Matrix* source, CI2Matrix* target, int shift)
{
    if (!Match(source, target) || source->data == nullptr || target->data == nullptr)
        return 1;
    // Masking keeps the shift in 0..31, since shifting a 32-bit value by 32 or more is undefined.
    // An argument of 32 therefore acts as 0.
    const int s = shift & 31;
    // Bits above the sixteenth are cut off, not saturated: 255 shifted by 8 gives 65280, by 9 it
    // gives 65024 instead of 130560.
    std::transform(source->data, source->data + Pixels(source->rows, source->cols), target->data,
                   [s](uint8_t v) { return static_cast<uint16_t>(uint32_t{v} << s); });
    return 0;
}

int CBildmatrixConvertierung::Convert(const CI2Matrix* source, CI1Matrix* target, int shift)
{
    if (!Match(source, target) || source->data == nullptr || target->data == nullptr)
        return 1;
    // Unlike the widening direction this one saturates, and the limit is applied inside the
    // kernel; here only the matrices are checked and the shift is masked.
    gravimund::NarrowSamples(gravimund::simd::BestForm(), source->data, target->data,
                             Pixels(source->rows, source->cols), shift & 31);
    return 0;
}

int CBildmatrixConvertierung::Convert(const C3I1Matrizen* source, C3I2Matrizen* target, int shift)
{
    if (!Match(source, target) || !HasPlanes(source) || !HasPlanes(target))
        return 1;
    // One masked shift and one pixel count serve all three planes, so the planes stay aligned with
    // each other.
    const int s = shift & 31;
    const int64_t count = Pixels(source->rows, source->cols);
    const auto widen = [s](uint8_t v) { return static_cast<uint16_t>(uint32_t{v} << s); };
    std::transform(source->plane1, source->plane1 + count, target->plane1, widen);
    std::transform(source->plane2, source->plane2 + count, target->plane2, widen);
    std::transform(source->plane3, source->plane3 + count, target->plane3, widen);
    return 0;
}

int CBildmatrixConvertierung::Convert(const C3I1Matrix* source, C3I2Matrix* target, int shift)
{
    // The samples keep their order and the target's format field is not written, so the formats
    // must already agree.
    if (!Match(source, target) || source->format != target->format || source->data == nullptr ||
        target->data == nullptr)
        return 1;
    const int s = shift & 31;
    // The count is three samples per pixel whatever the format value is.
    std::transform(source->data, source->data + 3 * Pixels(source->rows, source->cols), target->data,
                   [s](uint8_t v) { return static_cast<uint16_t>(uint32_t{v} << s); });
    return 0;
}

int CBildmatrixConvertierung::Convert(const C3I2Matrix* source, C3I2Matrizen* target)
{
    if (!Match(source, target) || source->format != kRgb || source->data == nullptr || !HasPlanes(target))
        return 1;
    Split(source->data, Pixels(source->rows, source->cols), target);
    return 0;
}

int CBildmatrixConvertierung::Convert(const C3I1Matrix* source, C3I1Matrizen* target)
{
    // The null test only protects the read of the format; a null source goes on to ConvertRGB,
    // whose check returns 1.
    if (source != nullptr && source->format == kYuv422)
        return ConvertYUV422(source, target);
    return ConvertRGB(source, target);
}

int CBildmatrixConvertierung::ConvertRGB(const C3I1Matrix* source, C3I1Matrizen* target)
{
    if (!Match(source, target) || source->format != kRgb || source->data == nullptr || !HasPlanes(target))
        return 1;
    Split(source->data, Pixels(source->rows, source->cols), target);
    return 0;
}

// Two bytes per pixel: a group of four per pair of neighbours in a row, the pairs in row order;
// an odd last pixel of the block has half a group and is left as it is.
int CBildmatrixConvertierung::ConvertYUV422(const C3I1Matrix* source, C3I1Matrizen* target)
{
    if (!Match(source, target) || source->format != kYuv422 || source->data == nullptr || !HasPlanes(target))
        return 1;
    const int64_t count = Pixels(source->rows, source->cols);
    // Testing i + 1 keeps the second pixel of a pair inside the planes: with 5 pixels the pairs
    // start at 0 and 2, and pixel 4 is not written.
    for (int64_t i = 0; i + 1 < count; i += 2) {
        const uint8_t* group = source->data + 2 * i;
        // Pixel pair 2 and 3 uses bytes 4 to 7: byte 4 goes to plane1 and byte 6 to plane3 for
        // both pixels, while bytes 5 and 7 become their separate plane2 values.
        target->plane1[i] = target->plane1[i + 1] = group[0];
        target->plane2[i] = group[1];
        target->plane2[i + 1] = group[3];
        target->plane3[i] = target->plane3[i + 1] = group[2];
    }
    return 0;
}
