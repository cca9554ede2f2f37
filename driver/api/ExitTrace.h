#pragma once

#include "driver/api/PuxIF.h"

#include <cstdint>
#include <span>

namespace vyk::driver {

// The exit lines of the exports, written to the debugger output after the operation ran.
// Callers test the export's exit switch first.

// "name(GUID) : result" of an export that acts on one camera.
void TraceCameraExit(unsigned index, CameraGuid guid, int32_t result);
// "name(): result" of puxGetVersion, puxGetCameraTypeInfo, puxSearchBlemishes and puxInit2.
void TraceValueExit(unsigned index, int32_t result);
void TraceInitExit(int32_t result);
void TraceInit2Exit(int32_t result, const uint32_t* pSuccess);
void TraceVoidExit(unsigned index);
void TraceNameRefExit(int32_t result);
void TraceTtExit(unsigned index, CameraGuid guid, uint64_t pair);
void TraceFindCamerasExit(int32_t result, std::span<const uint64_t> found);
void TraceFindCamerasExExit(int32_t result, const uint32_t* pNumber, std::span<const uint64_t> found);
void TraceSerialNumberExit(CameraGuid guid, int32_t result, const char* text);
void TraceWhiteBalanceExit(CameraGuid guid, int32_t result, const double* red, const double* green,
                           const double* blue);

}  // namespace vyk::driver
