#pragma once

// The versions an update packet of the outside firmware-update library holds for one USB
// camera, and the driver's binding of that library (5 names, loaded from the driver's folder;
// every default entry answers 3).

#include "driver/api/pux.h"

#include <cstdint>
#include <string_view>

namespace vyk::driver {

inline constexpr std::string_view kUpdateLibraryFile = "libtorwip.so";

// Parts of a USB camera's firmware, as bits of a request and as entry index.
enum UsbFirmwarePart : uint32_t { kUsbLoader = 0, kUsbApplication = 1, kUsbCpld = 2 };

// The versions of the parts of `packet` meant for the sensor code: for each part whose bit is
// set in `wanted`, the first entry of that sensor code and kind fills parts[part] (major, minor,
// the entry's name with the part's suffix) and sets the bit in `found`. 31 when the library or
// the packet cannot be opened or the packet holds no entry; else 0, also when nothing matched.
int32_t ReadUpdatePacketVersions(const void* packet, uint32_t size, uint16_t sensorCode, uint32_t wanted,
                                 uint32_t& found, puxVersion (&parts)[3]);

}  // namespace vyk::driver
