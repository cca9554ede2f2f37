#pragma once
// Allocation of the demosaicing runs' work planes and row buffers, with a seam for tests: after
// the given number of further successful allocations on this thread, every allocation fails
// until the seam is switched off (-1, the default).
#include <cstddef>
#include <memory>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::demosaic {

// rows × cols samples, contents undefined; a plane without samples needs no block. 0, or 1 when
// the block cannot be allocated. A block of the same size this thread released before is taken
// again: the live pipeline runs the same pieces frame after frame, and a fresh block costs a
// page fault per page, which every worker's faults serialise on.
int CreateWorkPlane(CI2Matrix& plane, int rows, int cols);
// Empties the plane as Clear does, keeping its block (a malloc block, as every plane's) for a
// later CreateWorkPlane on this thread; the thread frees what it keeps when it ends.
void ReleaseWorkPlane(CI2Matrix& plane);

struct FreeRowBuffer {
    void operator()(float* buffer) const;
};
using RowBuffer = std::unique_ptr<float[], FreeRowBuffer>;

// count floats, contents undefined; null when the block cannot be allocated.
RowBuffer CreateRowBuffer(std::size_t count);

void FailWorkPlaneAllocationsAfter(int successes);

} // namespace gravimund::demosaic
