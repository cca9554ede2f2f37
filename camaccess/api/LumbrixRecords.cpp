// Compile-time checks of the record layouts that cross the library boundary: records without
// pointers keep their sizes exactly, each pointer adds four bytes to the rest.

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"

#include <cstddef>

static_assert(sizeof(void*) == 8);

static_assert(sizeof(LumxVersion) == 148);
// The buffer pointer at byte 8 widens the record by four bytes.
static_assert(sizeof(LumxDataTransfer) == 24);
static_assert(offsetof(LumxDataTransfer, Buffer) == 8);
static_assert(offsetof(LumxDataTransfer, Capacity) == 16);
static_assert(offsetof(LumxDataTransfer, Delivered) == 20);
static_assert(offsetof(LumxVersion, Text) == 20);
static_assert(offsetof(LumxVersion, Stamped.SourceStamp) == 140);
static_assert(offsetof(LumxVersion, Stamped.BuildStamp) == 144);
static_assert(sizeof(LumxCameraInfo) == 104);
static_assert(offsetof(LumxCameraInfo, BitDepth) == 96);
static_assert(offsetof(LumxCameraInfo, CameraClass) == 100);

static_assert(sizeof(LUMX_IMAGE) == 572 + 4 * 4);
static_assert(offsetof(LUMX_IMAGE, Channels) == 16 + 16);
static_assert(offsetof(LUMX_IMAGE, CameraClass) == 32 + 16);
static_assert(offsetof(LUMX_IMAGE, AdditionalTicks) == 52 + 16);
static_assert(offsetof(LUMX_IMAGE, BitMask) == 56 + 16);

static_assert(sizeof(LumxAcquisitionParameters) == 1088 + 4);
static_assert(offsetof(LumxAcquisitionParameters, BinningMode) == 532 + 4);
static_assert(offsetof(LumxAcquisitionParameters, addTicks) == 572 + 4);

static_assert(sizeof(LumxScanParameters) == 568 + 4);
static_assert(offsetof(LumxScanParameters, EqualizerLimit) == 40 + 4);
static_assert(offsetof(LumxScanParameters, addTicks) == 48 + 4);
static_assert(offsetof(LumxScanParameters, RgbFilterLevel) == 52 + 4);

static_assert(sizeof(LumxProcessingParameters) == 720 + 4 * 4);
static_assert(offsetof(LumxProcessingParameters, ShadingData) == 80);
static_assert(offsetof(LumxProcessingParameters, Step11Data) == 96 + 16);
static_assert(offsetof(LumxProcessingParameters, BayerFactors) == 152 + 16);
static_assert(offsetof(LumxProcessingParameters, ColorFactors) == 184 + 16);

static_assert(offsetof(LumxImageInfo, ImageCount) == 552);
static_assert(sizeof(LumxImageInfo) == 1072);

static_assert(sizeof(LumxShadingParameters) == 1608 + 4 + 4);
static_assert(offsetof(LumxShadingParameters, DefectData) == 1088 + 4);
static_assert(offsetof(LumxShadingParameters, AverageCount) == 1092 + 8);

static_assert(sizeof(LumxBlackShadingBlock) == 60);
static_assert(offsetof(LumxBlackShadingBlock, TimeStamp) == 36);
static_assert(offsetof(LumxBlackShadingBlock, ShortBlackLevel) == 56);
static_assert(sizeof(LumxWhiteShadingBlock) == 92);
static_assert(offsetof(LumxWhiteShadingBlock, PhaseLevels) == 32);
static_assert(offsetof(LumxWhiteShadingBlock, Gains) == 48);
static_assert(offsetof(LumxWhiteShadingBlock, IdLo) == 80);
static_assert(offsetof(LumxWhiteShadingBlock, TimeStamp) == 88);

static_assert(sizeof(LumxPiezoResult) == 856);
static_assert(offsetof(LumxPiezoResult, Direction) == 16);
static_assert(offsetof(LumxPiezoResult, FirstMeasured) == 20);
static_assert(offsetof(LumxPiezoResult, SecondMeasured) == 164);
static_assert(offsetof(LumxPiezoResult, PassResults) == 312);

static_assert(sizeof(LumxShadingData) == 584 + 2 * 4);
static_assert(offsetof(LumxShadingData, RawChannels) == 8 + 8);
static_assert(offsetof(LumxShadingData, rawfactors) == 32 + 8);
static_assert(offsetof(LumxShadingData, ShadingType) == 64 + 8);

static_assert(sizeof(LumxScanAssembleParameters) == 576 + 2 * 4);
static_assert(offsetof(LumxScanAssembleParameters, Shot) == 48);
static_assert(offsetof(LumxScanAssembleParameters, AlreadySetUp) == 52 + 4);
static_assert(offsetof(LumxScanAssembleParameters, ShotCount) == 60 + 8);

static_assert(sizeof(LumxBlemishParameters) == 616);
static_assert(offsetof(LumxBlemishParameters, ColumnParameter) == 96);

// The pipeline's step record mirrors the processing record's first part.
static_assert(sizeof(vyk::lumbrix::StepRecord) == 216 + 4 * 4);
static_assert(offsetof(vyk::lumbrix::StepRecord, Unused) == offsetof(LumxProcessingParameters, Unused));
static_assert(offsetof(vyk::lumbrix::StepRecord, ColorFactors) == offsetof(LumxProcessingParameters, ColorFactors));
