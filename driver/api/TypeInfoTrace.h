#pragma once

#include "driver/api/pux.h"

namespace vyk::driver {

// The record dump of a camera type: its fields, one block per acquisition mode (the mode name
// asked of the mode table), the 29 feature switches and the gain range, then the closing
// line. A null record writes only the closing line. Text fields print at most their field
// size, so a name without terminator is cut, never over-read.
void TraceCameraTypeInfoRecord(const CameraTypeInfo* pCTS);

// The name of colour mask 0-4 ("puxBlackWhite" ... "puxMaskBGGR"), null for any other value.
const char* ColorMaskName(int32_t mask);

// The entry dump of puxGetCameraTypeInfo: its header, type, subtype and the caller's record.
void TraceGetCameraTypeInfoEntry(int32_t type, int32_t subtype, const CameraTypeInfo* pCTS);

}  // namespace vyk::driver
