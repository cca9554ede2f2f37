#pragma once
// The work image a smoothed zoom allocates for one call, with a seam for tests.
#include "imaging/facade/ZaleqPlaneCopies.h"

namespace gravimund {

// rows × cols samples into plane; false when they cannot be allocated.
bool CreateZoomWorkImage(OwnedPlane& plane, int rows, int cols);

// Test seam: after the given number of further successful work-image allocations on this thread
// every one fails until the seam is switched off (-1, the default).
void FailZoomWorkImagesAfter(int successes);

}  // namespace gravimund
