#pragma once

#include "platform/ambrel/Ambrel.h"

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

using CommandReply = std::array<std::uint8_t, AMBR_REPLY_BYTES>;

// One camera command of the library's own: the block filled as the camera expects (further
// parameters zero unless given, at most 28 bytes from block byte 4), the reply into `reply`.
// Returns the driver's result, unmapped.
std::int32_t SendCameraCommand(std::uint32_t idLo, std::uint32_t idHi, std::uint8_t code, std::uint8_t subCode,
                               std::uint8_t parameter, std::uint8_t selector, std::uint32_t timeoutMs,
                               CommandReply& reply, std::span<const std::uint8_t> parameters = {});

// Little-endian fields of replies and memory blocks.
inline std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
inline std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace vyk::lumbrix
