#pragma once

// The update packets of the outside firmware-update library for USB cameras: their entries,
// the versions they hold for one camera, and the installation of an entry; over the driver's
// binding of that library (5 names, loaded from the driver's folder; every default entry
// answers 3).

#include "driver/api/pux.h"
#include "platform/torwip/torwip_api.h"

#include <cstdint>
#include <string_view>
#include <vector>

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

// The entries of `packet` opened in the update library (at most 10, in packet order); none when
// the library or the packet cannot be opened or the packet holds no entry.
std::vector<TorWipEntry> OpenUpdatePacket(const void* packet, uint32_t size);
// The first entry of the sensor code for a part, or null.
const TorWipEntry* FindUpdateEntry(const std::vector<TorWipEntry>& entries, uint16_t sensorCode, UsbFirmwarePart part);
// The part an entry carries: its kind as a part, or none for another kind.
bool UpdateEntryPart(const TorWipEntry& entry, UsbFirmwarePart& part);
// Installs an entry of the open packet into the camera of `identity`: 0 when installed.
int32_t InstallUpdateEntry(const TorWipIdentity& identity, const TorWipEntry& entry);

}  // namespace vyk::driver
