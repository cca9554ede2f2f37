#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The accelerator entries of our resource libraries: 8 bytes each, little endian: flags (16
// bits), key (16 bits), command id (16 bits) and 16 bits of padding. The last entry carries
// the end flag.
struct RcAccel {
    enum Flag : std::uint16_t {
        kVirtualKey = 0x01, // the key is a virtual-key code, else a character
        kShift = 0x04,
        kControl = 0x08,
        kAlt = 0x10,
        kEnd = 0x80,
    };
    std::uint16_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;

    bool operator==(const RcAccel&) const = default;
};

// The entries as a table entry, the end flag set on the last.
std::vector<std::uint8_t> EncodeRcAccelerators(const std::vector<RcAccel>& entries);
// The entries up to the one with the end flag (without that flag); false when the size is not
// a whole number of entries or no entry ends the table.
bool DecodeRcAccelerators(const void* data, std::size_t size, std::vector<RcAccel>& out);
