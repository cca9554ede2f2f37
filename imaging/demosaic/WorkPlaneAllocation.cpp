#include "imaging/demosaic/WorkPlaneAllocation.h"

#include <cstdlib>

namespace gravimund::demosaic {

namespace {

thread_local int successesBeforeFailure = -1;

// Whether the seam lets the next allocation through.
bool SeamAllows()
{
    if (successesBeforeFailure == 0)
        return false;
    if (successesBeforeFailure > 0)
        --successesBeforeFailure;
    return true;
}

} // namespace

int CreateWorkPlane(CI2Matrix& plane, int rows, int cols)
{
    if (rows <= 0 || cols <= 0) {
        plane.Clear();
        return plane.Init(rows, cols, nullptr);
    }
    if (!SeamAllows()) {
        plane.Clear();
        return 1;
    }
    return plane.Create(rows, cols);
}

void FreeRowBuffer::operator()(float* buffer) const
{
    std::free(buffer);
}

RowBuffer CreateRowBuffer(std::size_t count)
{
    if (!SeamAllows())
        return nullptr;
    return RowBuffer(static_cast<float*>(std::malloc((count > 0 ? count : 1) * sizeof(float))));
}

void FailWorkPlaneAllocationsAfter(int successes)
{
    successesBeforeFailure = successes;
}

} // namespace gravimund::demosaic
