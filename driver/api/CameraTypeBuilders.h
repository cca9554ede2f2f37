#pragma once

// The camera-type catalogue: builds the camera-type-info record of a type and subtype.

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

// Subtype bits besides the subtype number.
inline constexpr uint32_t kSubtypeNewFirmware = 0x20000000;  // FireWire types 2 and 3, firmware above 3.4
inline constexpr uint32_t kSubtypeNewHardware = 0x40000000;  // the newer hardware generation

inline constexpr int32_t kCameraTypeBuilderCount = 39;

// The builder a type and subtype word choose, or -1 when none does.
int32_t CameraTypeBuilderNumber(int32_t type, int32_t subtype);

// 0; 8 for a null record or a type without builder (the record then holds the reset
// defaults); 17 when the camera access library cannot describe a FireWire type's handle
// pattern (the record holds what the steps before the sensor step wrote).
int32_t BuildCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* record);

}  // namespace vyk::driver
