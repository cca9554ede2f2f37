#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vyk::lumbrix {

// One entry of a little-endian TIFF directory.
struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // the value itself when it fits four bytes, else its offset

    // A SHORT value of count 1 sits in the low half.
    std::uint32_t Scalar() const { return type == 3 ? value & 0xFFFF : value; }
};

// A TIFF directory read from a file in memory. Tags are searched from the last one found
// onwards, so one directory's tags are found only in ascending order.
class IfdTable {
public:
    static constexpr std::size_t kMaxEntries = 42;

    // Reads the directory at `offset`; false when it does not lie inside the file. A
    // directory of more than 42 entries is read as empty.
    bool Load(std::span<const std::uint8_t> file, std::uint32_t offset);
    // The next entry with the tag from the search position on; a non-zero count must match.
    std::optional<IfdEntry> Find(std::uint16_t tag, std::uint32_t count = 0);
    std::size_t Count() const { return m_nEntries; }
    std::uint32_t NextOffset() const { return m_nNext; }

private:
    std::array<IfdEntry, kMaxEntries> m_entries{};
    std::size_t m_nEntries = 0;
    std::uint32_t m_nNext = 0;
    std::size_t m_nPosition = 0;
};

// Little-endian numbers of a file in memory: nullopt when they do not lie inside it.
std::optional<std::uint16_t> FileLe16(std::span<const std::uint8_t> file, std::uint64_t offset);
std::optional<std::uint32_t> FileLe32(std::span<const std::uint8_t> file, std::uint64_t offset);
// Whether `size` bytes at `offset` lie inside the file.
bool InsideFile(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t size);

}  // namespace vyk::lumbrix
