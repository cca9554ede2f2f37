#pragma once

// The request of puxDispose "USBA": the firmware versions an update packet holds for the
// camera, by part (bit 0 loader, bit 1 application, bit 2 CPLD).

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

#pragma pack(push, 4)
struct UsbPacketRequest {
    const void* packet;
    uint32_t size;
    uint32_t wanted;
    uint32_t found;
    puxVersion parts[3];  // loader, application, CPLD
};
#pragma pack(pop)
static_assert(sizeof(UsbPacketRequest) == 20 + 3 * sizeof(puxVersion));

inline constexpr uint32_t kDisposeUsbPacket = 0x55534241;  // "USBA"
inline constexpr uint32_t kDisposeUsbVersion = 0x55534232;  // "USB2"

}  // namespace vyk::driver
