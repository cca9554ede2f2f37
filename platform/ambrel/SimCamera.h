#pragma once

#include "platform/ambrel/Ambrel.h"

#include <cstdint>

namespace vyk::ambrel {

inline std::uint64_t cameraId(std::uint32_t lo, std::uint32_t hi) { return (std::uint64_t{hi} << 32) | lo; }
inline std::uint32_t idLow(std::uint64_t id) { return static_cast<std::uint32_t>(id); }
inline std::uint32_t idHigh(std::uint64_t id) { return static_cast<std::uint32_t>(id >> 32); }

// The id of a camera: vendor in the top 24 bits, then a 24-bit model code, then the unit.
inline std::uint64_t makeCameraId(std::uint32_t vendor, std::uint32_t model, std::uint32_t unit)
{
    const std::uint32_t hi = (vendor << 8) | ((model >> 16) & 0xFF);
    const std::uint32_t lo = ((model & 0xFFFF) << 16) | (unit & 0xFFFF);
    return cameraId(lo, hi);
}

// One simulated camera on the bus.
struct SimCamera {
    std::uint64_t id = 0;
    bool colour = true;
    bool connected = false;
    bool loader = false;  // connected to its boot loader for a firmware upload
    AmbrConnectionCallback connectionCallback = nullptr;
    intptr_t connectionUser = 0;
    std::int32_t transferMode = -1;  // -1 while no frame transfer is open
};

}  // namespace vyk::ambrel
