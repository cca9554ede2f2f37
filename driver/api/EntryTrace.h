#pragma once

#include "driver/api/PuxIF.h"

#include <cstdint>

namespace vyk::driver {

// The argument dumps of the exports, written to the debugger output before the operation runs.
// Callers test the export's entry switch first. Pointers print as 16 hexadecimal digits.

// "camGUID=...\n---\n" and the closing line of 32 hyphens, shared by the dumps.
void TraceHandleLine(CameraGuid guid);
void TraceClosingLine();

// The dump of an export whose one argument beside the camera is a pointer: the header, the
// handle line, "name=<pointer>" and the closing line.
void TracePointerEntry(const char* header, CameraGuid guid, const char* name, const void* pointer);
// The header, the handle line and the closing line.
void TraceHandleEntry(const char* header, CameraGuid guid);
// The header, the handle line, the export's value lines (at most 127 characters together) and
// the closing line.
__attribute__((format(printf, 3, 4))) void TraceValueEntry(const char* header, CameraGuid guid, const char* format, ...);

// The record dump of acquisition parameters: its pointer line, and for a record its fields.
void TraceAcquisParamsRecord(const puxAcquisParams* pPars);

void TraceAcquireEntry(CameraGuid guid, const puxAcquisParams* pPars, puxImg* const* imgList, uint32_t listSize);
void TraceGrabEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImg* pImg);
void TraceModifyLiveEntry(CameraGuid guid, const puxAcquisParams* pPars);
void TraceInitEntry(puxClientCallback pCB, intptr_t userValue);
void TraceInit2Entry(puxClientCallback pCB, intptr_t userValue, uint32_t options, const uint32_t* pSuccess);
void TraceExitEntry();
void TraceAcquisitionInfoEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImgInfo* pImgInfo);
// The pointer line and the dump of the caller's block.
void TraceSetScannerPositionsEntry(CameraGuid guid, const puxScannerPositions* pSP);
// The pointer line and, for a record, its dump.
void TraceCameraNameRefEntry(const puxCameraNameRef* pCNR);
// The code prints as a word and as its four characters from the most significant byte down,
// each outside '0'-'z' shown as '-'.
void TraceDisposeEntry(CameraGuid guid, const void* pV, uint32_t code);

}  // namespace vyk::driver
