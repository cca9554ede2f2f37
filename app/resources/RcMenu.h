#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The menu entries of our resource libraries: one popup, little endian: the caption (16-bit
// byte count, UTF-8 bytes), the item count (16 bits), then per item its flags (16 bits; bit 0 a
// separator), its command id (16 bits) and its text (16-bit byte count, UTF-8 bytes).
struct RcMenuItem {
    enum Flag : std::uint16_t { kSeparator = 0x01 };
    std::uint16_t flags = 0;
    std::uint16_t command = 0;
    std::string text;

    bool operator==(const RcMenuItem&) const = default;
};

struct RcMenu {
    std::string caption;
    std::vector<RcMenuItem> items;
};

std::vector<std::uint8_t> EncodeRcMenu(const RcMenu& menu);
// False when a count or length runs beyond the entry or bytes are left over.
bool DecodeRcMenu(const void* data, std::size_t size, RcMenu& out);
