#include "imaging/facade/CCAP_ZoomWorkImage.h"

namespace gravimund {

namespace {

thread_local int allocationsLeft = -1;

}  // namespace

bool CreateZoomWorkImage(OwnedPlane& plane, int rows, int cols)
{
    if (allocationsLeft == 0)
        return false;
    if (allocationsLeft > 0)
        --allocationsLeft;
    return plane.Create(rows, cols) == 0;
}

void FailZoomWorkImagesAfter(int successes) { allocationsLeft = successes; }

}  // namespace gravimund
