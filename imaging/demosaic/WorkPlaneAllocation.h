#pragma once
// Allocation of the demosaicing runs' work planes, with a seam for tests: after the given
// number of further successful allocations on this thread, every allocation fails until the
// seam is switched off (-1, the default).
#include "imaging/base/CI2Matrix.h"

namespace gravimund::demosaic {

// rows × cols samples, contents undefined; a plane without samples needs no block. 0, or 1 when
// the block cannot be allocated.
int CreateWorkPlane(CI2Matrix& plane, int rows, int cols);

void FailWorkPlaneAllocationsAfter(int successes);

} // namespace gravimund::demosaic
