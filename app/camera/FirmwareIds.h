#pragma once

// Where the data resource library keeps the firmware of a camera model: one Intel HEX text per
// model code.

namespace vyk::camera {

inline constexpr int kFirmwareRcIdBase = 3000;

inline constexpr int FirmwareRcId(int modelCode) { return kFirmwareRcIdBase + modelCode; }

}  // namespace vyk::camera
