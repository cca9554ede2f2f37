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

uint16_t Magnitude(int value)
{
    return static_cast<uint16_t>(value);
}

// Applies value(s, x) to every sample of the rows and columns inside the borders (counted from
// each edge) and sets the border samples to 0.
template <class Value>
void WithZeroBorders(const CI2Matrix* src, CI2Matrix* dst, int rowBorder, int columnBorder, Value value)
{
    const ptrdiff_t cols = src->cols;
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        const bool rowInside = y >= rowBorder && y + rowBorder < src->rows;
        for (ptrdiff_t x = 0; x < cols; ++x) {
            const bool inside = rowInside && x >= columnBorder && x + columnBorder < cols;
            d[x] = inside ? Magnitude(value(s, x)) : 0;
        }
    }
}

}  // namespace

int SchnellerGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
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
        for (ptrdiff_t x = 0; x < cols; ++x)
            d[x] = y == 0 || x == 0
                       ? 0
                       : Magnitude(std::abs(s[x - cols - 1] - s[x]) + std::abs(s[x - cols] - s[x - 1]) / 2);
    }
    return 0;
}

int ZeilenDifferenzBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    WithZeroBorders(src, dst, 0, 1, [](const uint16_t* s, ptrdiff_t x) { return std::abs(s[x + 1] - s[x - 1]); });
    return 0;
}

int ZeilenGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    WithZeroBorders(src, dst, 0, 2, [](const uint16_t* s, ptrdiff_t x) { return std::abs(s[x + 2] - s[x - 2]); });
    return 0;
}

int SpaltenGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    WithZeroBorders(src, dst, 1, 0,
                    [cols](const uint16_t* s, ptrdiff_t x) { return std::abs(s[x + cols] - s[x - cols]); });
    return 0;
}

int SpaltenGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    WithZeroBorders(src, dst, 2, 0,
                    [cols](const uint16_t* s, ptrdiff_t x) { return std::abs(s[x + 2 * cols] - s[x - 2 * cols]); });
    return 0;
}
