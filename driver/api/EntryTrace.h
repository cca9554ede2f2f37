#pragma once

#include "driver/api/PuxIF.h"

#include <cstdint>

namespace vyk::driver {

// The argument dumps of the exports, written to the debugger output before the operation runs.
// Callers test the export's entry switch first. Pointers print as 16 hexadecimal digits.

// "camGUID=...\n---\n" and the closing line of 32 hyphens, shared by the dumps.
void TraceHandleLine(CameraGuid guid);
void TraceClosingLine();
// "name=<pointer>\n".
void TracePointerLine(const char* name, uintptr_t address);
// "<label><unsigned> (<hex>)\n" of a client's user value.
void TraceUserLine(const char* label, intptr_t user);
// "UserValue=<signed> ( <hex> )\n" of a client's user value.
void TraceUserValueLine(intptr_t user);

// The start of the dump of a record argument: the header, the handle line and "name=<pointer>".
void TracePointerHeader(const char* header, CameraGuid guid, const char* name, uintptr_t address);
// The dump of an export whose one argument beside the camera is a pointer: the header, the
// handle line, "name=<pointer>" and the closing line.
void TracePointerEntry(const char* header, CameraGuid guid, const char* name, const void* pointer);
// The header, the handle line and the closing line.
void TraceHandleEntry(const char* header, CameraGuid guid);
// The header, the handle line, the export's value lines (at most 127 characters together) and
// the closing line.
__attribute__((format(printf, 3, 4))) void TraceValueEntry(const char* header, CameraGuid guid, const char* format, ...);
// As TraceValueEntry, for the dumps that end without the closing line.
__attribute__((format(printf, 3, 4))) void TraceOpenValueEntry(const char* header, CameraGuid guid,
                                                               const char* format, ...);

// The record dump of acquisition parameters: its pointer line, and for a record its fields.
void TraceAcquisParamsRecord(const puxAcquisParams* pPars);

void TraceAcquireEntry(CameraGuid guid, const puxAcquisParams* pPars, puxImg* const* imgList, uint32_t listSize);
void TraceGrabEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImg* pImg);
void TraceModifyLiveEntry(CameraGuid guid, const puxAcquisParams* pPars);
void TraceInitEntry(puxClientCallback pCB, intptr_t userValue);
void TraceInit2Entry(puxClientCallback pCB, intptr_t userValue, uint32_t options, const uint32_t* pSuccess);
void TraceExitEntry();
// The capacity pNumber points to (0 for none) and the list's address.
void TraceFindCamerasEntry(const uint32_t* pNumber, const uint64_t* GUID_List);
// The mask, pNumber with its number, the list and the pattern in its element 0 (0 for none).
void TraceFindCamerasExEntry(uint64_t mask, const uint32_t* pNumber, const uint64_t* GUID_List);
void TraceGetVersionEntry(int32_t comp, const puxVersion* pVer);
// The caller's record before it is filled; ends without the closing line.
void TraceGetAcquisParamsEntry(CameraGuid guid, const puxAcquisParams* pAP);
// Ends without the closing line.
void TraceCalibrateScannerEntry(CameraGuid guid, const puxAcquisParams* pAcqPars, const void* pCalibSet,
                                puxScanCalibProc pCB, intptr_t user);
void TraceAcquisitionInfoEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImgInfo* pImgInfo);
// The pointer line and the dump of the caller's block.
void TraceSetScannerPositionsEntry(CameraGuid guid, const puxScannerPositions* pSP);
// The pointer line and, for a record, its dump.
void TraceCameraNameRefEntry(const puxCameraNameRef* pCNR);
// The code prints as a word and as its four characters from the most significant byte down,
// each outside '0'-'z' shown as '-'.
void TraceDisposeEntry(CameraGuid guid, const void* pV, uint32_t code);

}  // namespace vyk::driver
