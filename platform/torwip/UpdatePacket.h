#pragma once

#include "platform/torwip/torwip_api.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vyk::torwip {

// The packet that carries these entries.
std::vector<std::uint8_t> BuildUpdatePacket(std::span<const TorWipEntry> entries);
// The entries of a packet after its magic, sizes and checksum were checked; the open result
// (TORWIP_BAD_*) when a check fails.
struct ParsedPacket {
    std::int32_t result = TORWIP_OK;
    std::vector<TorWipEntry> entries;
};
ParsedPacket ParseUpdatePacket(std::span<const std::uint8_t> bytes);
// An entry with its name, sensor code, part kind and version.
TorWipEntry MakeEntry(const char* name, std::uint16_t sensorCode, std::uint16_t kind, std::uint16_t version);

}  // namespace vyk::torwip
