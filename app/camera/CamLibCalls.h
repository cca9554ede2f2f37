#pragma once

// The call wrappers of the camera access library that the camera classes use.

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::camera {

// LUMX_OpenCamera with the connect callback (VykCamCB::callback_open) and the user value 2.
int32_t OpenCameraWithCallback(uint64_t id, const void* fpgaData, int32_t length);
// LUMX_CloseCamera.
int32_t CloseLumxCamera(uint64_t id);
// LUMX_ComputeShadingDataEx4 with the arguments unchanged and no second black block, which the
// camera classes never have.
int32_t ComputeShadingEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t flag,
                          int32_t extra, void* black, void* white, int32_t ticks, LumxShadingData* data);

}  // namespace vyk::camera
