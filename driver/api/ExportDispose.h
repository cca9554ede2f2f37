#pragma once

#include "driver/api/PuxIF.h"

namespace vyk::driver {

// puxDispose: the four-character requests that the export answers itself (trace switches,
// trace names, the camera-name table); every other request goes to PuxIF::Dispose.
int32_t AnswerDispose(PuxIF& pux, CameraGuid guid, void* pV, uint32_t code);

}  // namespace vyk::driver
