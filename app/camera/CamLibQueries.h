#pragma once

// The camera queries that model identification and the controller make through the bindings.

#include <cstdint>

namespace vyk::camera {

// Reads `length` bytes at `offset` of the camera's data block (memory area 85, 3000 ms). A camera
// that is not ready is connected first (callback_open, user value 2) and closed again after a
// successful read. False, with a warning in the log, when it could not be read.
bool ReadCamDataBlock(uint64_t id, void* buffer, uint32_t length, uint32_t offset, bool cameraReady);

// The driver's type of the camera as a camera type (MapDriverType of puxGetCameraType).
int DriverCameraType(uint64_t id);

}  // namespace vyk::camera
