#pragma once

// Which internal camera types the driver serves through the camera access library.

namespace vyk::driver {

// Types 0-5 and 17-20 are FireWire types; 6-16 are USB types, 21 is unknown.
constexpr bool IsFireWireCameraType(int type) { return (type >= 0 && type <= 5) || (type >= 17 && type <= 20); }
constexpr bool IsUsbCameraType(int type) { return type >= 6 && type <= 16; }

}  // namespace vyk::driver
