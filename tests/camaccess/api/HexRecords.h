#pragma once

// Intel HEX records for the firmware tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vyk::lumbrix::testing {

// One record with its checksum and a CR LF line end.
inline std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data)
{
    std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
    std::string text(":");
    char field[3];
    const auto put = [&](unsigned value) {
        std::snprintf(field, sizeof(field), "%02X", value & 0xFF);
        text += field;
    };
    put(static_cast<unsigned>(data.size()));
    put(address >> 8u);
    put(address);
    put(type);
    for (std::uint8_t b : data) {
        put(b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    put(static_cast<unsigned>(-sum));
    return text + "\r\n";
}

}  // namespace vyk::lumbrix::testing
