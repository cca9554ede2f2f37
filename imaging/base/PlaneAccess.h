#pragma once
// Checks and row moves shared by the copy, mirror and border functions. Strides are in samples.
// A plane may carry dimensions without a block (a failed Create keeps them), so every function
// that touches samples asks HasSamples first.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"

namespace gravimund {

// rows × cols, or 0 when a dimension is 0 or negative.
inline int64_t SampleCount(int rows, int cols)
{
    return rows > 0 && cols > 0 ? static_cast<int64_t>(rows) * cols : 0;
}

// True when the plane exists and a block backs its dimensions (an empty plane needs none).
template <class Plane>
bool HasSamples(const Plane* plane)
{
    return plane != nullptr && (plane->data != nullptr || SampleCount(plane->rows, plane->cols) == 0);
}

// The same for the three planes in use.
inline bool HasSamples(const C3I2Matrizen* planes)
{
    return planes != nullptr &&
           ((planes->plane1 != nullptr && planes->plane2 != nullptr && planes->plane3 != nullptr) ||
            SampleCount(planes->rows, planes->cols) == 0);
}

// Copies height rows of width samples, one block copy per row, or one block for all when both
// layouts are contiguous. memmove, so views into one block stay defined.
template <class T>
void CopyRows(const T* src, int64_t srcStride, T* dst, int64_t dstStride, int64_t height, int64_t width)
{
    if (height <= 0 || width <= 0)
        return;
    if (width == srcStride && width == dstStride) {
        std::memmove(dst, src, static_cast<size_t>(height * width) * sizeof(T));
        return;
    }
    for (int64_t r = 0; r < height; ++r)
        std::memmove(dst + r * dstStride, src + r * srcStride, static_cast<size_t>(width) * sizeof(T));
}

}  // namespace gravimund
