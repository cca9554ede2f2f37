/*
 * Turns a list of entries into the bytes of an update packet and back. Building writes the header,
 * copies the entries behind it and then adds the checksum; parsing checks magic, size and checksum
 * in that order and copies entries out after all three match. Both directions share the
 * little-endian helpers and the checksum, so a change to one of these has to suit both.
 */
#include "platform/torwip/UpdatePacket.h"

#include <cstring>

namespace vyk::torwip {

namespace {

constexpr char kMagic[4] = {'A', 'F', 'W', 'P'};

// The xor comes before the multiplication, and the product wraps modulo 2^32. No bytes at all give
// the start value, so an empty packet carries 2166136261, not 0.
std::uint32_t checksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 16777619u;
    }
    return hash;
}

void put32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::vector<std::uint8_t> BuildUpdatePacket(std::span<const TorWipEntry> entries)
{
    // The zero fill also supplies the header's last four bytes, which are not written again.
    std::vector<std::uint8_t> bytes(TORWIP_HEADER_SIZE + entries.size() * TORWIP_ENTRY_SIZE, 0);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    put32(bytes.data() + 4, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(bytes.data() + TORWIP_HEADER_SIZE + i * TORWIP_ENTRY_SIZE, entries[i].bytes, TORWIP_ENTRY_SIZE);
    }
    put32(bytes.data() + 8, checksum(std::span(bytes).subspan(TORWIP_HEADER_SIZE)));
    return bytes;
}

ParsedPacket ParseUpdatePacket(std::span<const std::uint8_t> bytes)
{
    ParsedPacket packet;
    if (bytes.size() < TORWIP_HEADER_SIZE || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        packet.result = TORWIP_BAD_MAGIC;
        return packet;
    }
    // Held in 64 bits so that a huge count times 338 cannot wrap and match a small packet. Two
    // entries need 16 + 676 = 692 bytes.
    const std::uint64_t count = get32(bytes.data() + 4);
    if (bytes.size() - TORWIP_HEADER_SIZE != count * TORWIP_ENTRY_SIZE) {
        packet.result = TORWIP_BAD_SIZE;
        return packet;
    }
    if (checksum(bytes.subspan(TORWIP_HEADER_SIZE)) != get32(bytes.data() + 8)) {
        packet.result = TORWIP_BAD_CHECKSUM;
        return packet;
    }
    packet.entries.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < packet.entries.size(); ++i) {
        std::memcpy(packet.entries[i].bytes, bytes.data() + TORWIP_HEADER_SIZE + i * TORWIP_ENTRY_SIZE, TORWIP_ENTRY_SIZE);
    }
    return packet;
}

TorWipEntry MakeEntry(const char* name, std::uint16_t sensorCode, std::uint16_t kind, std::uint16_t version)
{
    TorWipEntry entry{};
    // At most 7 characters are copied into the zeroed entry, so byte 7 stays NUL.
    std::strncpy(reinterpret_cast<char*>(entry.bytes), name, 7);
    put16(entry.bytes + TORWIP_ENTRY_SENSOR, sensorCode);
    put16(entry.bytes + TORWIP_ENTRY_KIND, kind);
    put16(entry.bytes + TORWIP_ENTRY_VERSION, version);
    // Filler that depends on position, sensor code and kind, cut to a byte: at 16 with sensor 1
    // and kind 3 it is 500 - 256 = 244.
    for (std::size_t i = 16; i < TORWIP_ENTRY_SIZE; ++i) {
        entry.bytes[i] = static_cast<std::uint8_t>(i * 31 + sensorCode + kind);
    }
    return entry;
}

}  // namespace vyk::torwip
