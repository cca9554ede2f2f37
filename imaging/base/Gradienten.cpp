/*
 * Computes gradient images of 16-bit planes as absolute differences of neighbouring samples. The
 * three combined gradients run their own loops, while the pure row and column ones hand a step to
 * one shared helper. Sizes are checked before any sample is read. The destination must be a
 * separate plane, since later pixels still read source samples that earlier ones would have
 * overwritten.
 */
#include "imaging/base/Gradienten.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/CI2Matrix.h"

namespace {

bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows == b->rows &&
           a->cols == b->cols;
}

// Keeps the low 16 bits without limiting: a sum of 65535 + 32767 = 98302 becomes 32766.
uint16_t Magnitude(int value)
{
    return static_cast<uint16_t>(value);
}

// |s(p + offset) − s(p − offset)| for offset = rowStep rows and columnStep columns; the first and
// last rowStep rows and columnStep columns, whose neighbours lie outside, are 0.
int Difference(const CI2Matrix* src, CI2Matrix* dst, int rowStep, int columnStep)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    const ptrdiff_t offset = rowStep * cols + columnStep;
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        const bool rowInside = y >= rowStep && y + rowStep < src->rows;
        for (ptrdiff_t x = 0; x < cols; ++x) {
            // A step of 0 passes its test in every column, so a pure row step loses none.
            const bool inside = rowInside && x >= columnStep && x + columnStep < cols;
            d[x] = inside ? Magnitude(std::abs(s[x + offset] - s[x - offset])) : 0;
        }
    }
    return 0;
}

}  // namespace

int SchnellerGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    // Leaving out the first and last row keeps s[x - 1] at column 0 and s[x + 1] at the last
    // column inside the buffer.
    for (int y = 1; y + 1 < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        for (ptrdiff_t x = 0; x < cols; ++x)
            d[x] = Magnitude(std::abs(s[x + 1] - s[x - 1]) + std::abs(s[x + cols] - s[x - cols]) / 2);
    }
    return 0;
}

int SchnellerGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    for (int y = 2; y + 2 < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        // Row neighbours 100 and 140 with column neighbours 90 and 95 give 5 / 2 + 40 = 42.
        for (ptrdiff_t x = 2; x + 2 < cols; ++x)
            d[x] = Magnitude(std::abs(s[x + 2 * cols] - s[x - 2 * cols]) / 2 + std::abs(s[x + 2] - s[x - 2]));
    }
    return 0;
}

int DiagonalGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        // The border test comes first, so nothing before the plane is read; 10, 20 above 30, 50
        // gives 40 + 10 / 2 = 45.
        for (ptrdiff_t x = 0; x < cols; ++x)
            d[x] = y == 0 || x == 0
                       ? 0
                       : Magnitude(std::abs(s[x - cols - 1] - s[x]) + std::abs(s[x - cols] - s[x - 1]) / 2);
    }
    return 0;
}

int ZeilenDifferenzBM(const CI2Matrix* src, CI2Matrix* dst)
{
    return Difference(src, dst, 0, 1);
}

int ZeilenGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    return Difference(src, dst, 0, 2);
}

int SpaltenGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    return Difference(src, dst, 1, 0);
}

int SpaltenGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    return Difference(src, dst, 2, 0);
}
