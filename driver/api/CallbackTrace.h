#pragma once

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

// The traces the camera classes write around the client's callbacks (trace indexes 124-127);
// callers test the switch first.

// The record dump of an image: its pointer line, and for a record its fields.
void TraceImageRecord(const puxImg* pImg);
// Index 127, entry and exit of puxCompletionProc.
void TraceCompletionEntry(int32_t status, const puxImg* pImg);
void TraceCompletionExit(int32_t status, int32_t result);
// Index 126, entry and exit of puxAwbCB; awbValues holds three values or is null.
void TraceAwbEntry(uint32_t step, uint32_t maxSteps, const double* awbValues, uint32_t quality, int32_t result,
                   const void* pContext);
void TraceAwbExit(int32_t step, int32_t result);
// Index 126 exit: the white-balance calibration could not start its grab.
void TraceAwbStartFailed(int32_t result);
// Index 124, before and after the exposure-control callback.
void TraceExposureCallbackBefore(uint32_t first, uint32_t second);
void TraceExposureCallbackAfter(uint32_t first, uint32_t second);

}  // namespace vyk::driver
