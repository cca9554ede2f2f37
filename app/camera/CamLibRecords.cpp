// The byte layout the application relies on. Records with pointers are 4 bytes longer per
// pointer than their 32-bit form and carry their real size; records without keep theirs.
#include "app/camera/CamLibRecords.h"

#include <cstddef>

namespace vyk::camera {

static_assert(sizeof(CameraTypeInfo) == 4096);
static_assert(offsetof(CameraTypeInfo, SupportedFeatures) + 4 * puxFeatCooling == 3524);
static_assert(sizeof(puxVersion) == 148);
static_assert(offsetof(puxVersion, major) == 0 && offsetof(puxVersion, minor) == 4);
static_assert(offsetof(puxVersion, year) == 8 && offsetof(puxVersion, month) == 12 && offsetof(puxVersion, day) == 16);
static_assert(sizeof(LumxVersion) == 148);
static_assert(offsetof(LumxVersion, Text) == 20);

// puxImg: the frame number at 88 and the tick words at 92 and 96 of the 32-bit form sit
// behind four pointers here.
static_assert(sizeof(puxImg) == 128 + 4 * 4);
static_assert(offsetof(puxImg, frameNumber) == 88 + 16);
static_assert(offsetof(puxImg, completionTick) == 92 + 16);
static_assert(offsetof(puxImg, postTick) == 96 + 16);
// puxAcquisParams: 100 bytes with two procedures and two user values in pointer slots.
static_assert(sizeof(puxAcquisParams) == 100 + 4 * 4);
static_assert(offsetof(puxAcquisParams, stdTicks) == 60 && offsetof(puxAcquisParams, complProc) == 68);
static_assert(offsetof(puxAcquisParams, frequencyCode) == 84 + 16);

// LUMX_IMAGE: four plane pointers before the channel word.
static_assert(offsetof(LUMX_IMAGE, Channels) == 16 + 16);
static_assert(offsetof(LUMX_IMAGE, BitsPerSample) == 28 + 16);
// The acquisition record's words at 532 (binning kind), 536 (ticks), 564 and 568 (binning
// factors) sit behind its one pointer.
static_assert(offsetof(LumxAcquisitionParameters, BinningMode) == 532 + 4);
static_assert(offsetof(LumxAcquisitionParameters, stdTicks) == 536 + 4);
static_assert(offsetof(LumxAcquisitionParameters, BinningX) == 564 + 4);
static_assert(offsetof(LumxAcquisitionParameters, BinningY) == 568 + 4);
// The processing record: 20 step words, then the pointer words.
static_assert(offsetof(LumxProcessingParameters, ShadingData) == 80);
static_assert(offsetof(LumxProcessingParameters, DefectData) == 84 + 4);
static_assert(offsetof(LumxProcessingParameters, MatrixData) == 92 + 12);
// The scan record: mode, a pointer, then shot count and ticks.
static_assert(offsetof(LumxScanParameters, ShotCount) == 8 + 4);
static_assert(offsetof(LumxScanParameters, stdTicks) == 12 + 4);

}  // namespace vyk::camera
