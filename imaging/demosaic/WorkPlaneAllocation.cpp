#include "imaging/demosaic/WorkPlaneAllocation.h"

namespace gravimund::demosaic {

namespace {

thread_local int successesBeforeFailure = -1;

} // namespace

int CreateWorkPlane(CI2Matrix& plane, int rows, int cols)
{
    if (rows <= 0 || cols <= 0) {
        plane.Clear();
        return plane.Init(rows, cols, nullptr);
    }
    if (successesBeforeFailure == 0) {
        plane.Clear();
        return 1;
    }
    if (successesBeforeFailure > 0)
        --successesBeforeFailure;
    return plane.Create(rows, cols);
}

void FailWorkPlaneAllocationsAfter(int successes)
{
    successesBeforeFailure = successes;
}

} // namespace gravimund::demosaic
