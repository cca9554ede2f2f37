#pragma once
// Allocation of the demosaicing runs' work planes and row buffers, with a seam for tests: after
// the given number of further successful allocations on this thread, every allocation fails
// until the seam is switched off (-1, the default).
#include <cstddef>
#include <memory>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::demosaic {

// rows × cols samples, contents undefined; a plane without samples needs no block. 0, or 1 when
// the block cannot be allocated.
int CreateWorkPlane(CI2Matrix& plane, int rows, int cols);

struct FreeRowBuffer {
    void operator()(float* buffer) const;
};
using RowBuffer = std::unique_ptr<float[], FreeRowBuffer>;

// count floats, contents undefined; null when the block cannot be allocated.
RowBuffer CreateRowBuffer(std::size_t count);

void FailWorkPlaneAllocationsAfter(int successes);

} // namespace gravimund::demosaic
