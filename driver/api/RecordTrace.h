#pragma once

#include "driver/api/pux.h"

namespace vyk::driver {

// Record dumps written around the exports that fill or take these records; callers test the
// export's trace switch first.

// The image-information dump: its pointer line, for a record its values and "---", then the
// line of 30 hyphens that ends the exit dump of puxGetAcquisitionInfo.
void TraceImageInfoRecord(const puxImgInfo* pImgInfo);
// The positions of the 4-, 9-, 16- and 36-shot layouts for a block; the closing line always.
void TraceScannerPositionsRecord(const puxScannerPositions* pSP);
// Index, type, subtype and the name (at most its field size) of a camera-name reference.
void TraceCameraNameRefRecord(const puxCameraNameRef& ref);

}  // namespace vyk::driver
