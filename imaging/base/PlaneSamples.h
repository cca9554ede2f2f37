#pragma once
// Sample (row, column) of a 16-bit plane, read as an int and written as its low 16 bits, for the
// functions that address planes position by position.
#include <cstddef>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund {

inline int At(const CI2Matrix* plane, int r, int c)
{
    return plane->data[static_cast<ptrdiff_t>(r) * plane->cols + c];
}

inline void Put(CI2Matrix* plane, int r, int c, int value)
{
    plane->data[static_cast<ptrdiff_t>(r) * plane->cols + c] = static_cast<uint16_t>(value);
}

// Both planes exist and have the same size.
inline bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return HasSamples(a) && HasSamples(b) && a->rows == b->rows && a->cols == b->cols;
}

}  // namespace gravimund
