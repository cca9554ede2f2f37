/*
 * Reads a table of 12-byte tagged entries from a file in memory and looks tags up in it; Load must
 * come before Find and resets the search position.
 */
#include "camaccess/api/IfdTable.h"

namespace vyk::lumbrix {

bool InsideFile(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t size)
{
    // Subtracting after the first test avoids offset + size, which could wrap for a huge size.
    return offset <= file.size() && size <= file.size() - offset;
}

std::optional<std::uint16_t> FileLe16(std::span<const std::uint8_t> file, std::uint64_t offset)
{
    if (!InsideFile(file, offset, 2)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(file[offset] | (file[offset + 1] << 8));
}

std::optional<std::uint32_t> FileLe32(std::span<const std::uint8_t> file, std::uint64_t offset)
{
    if (!InsideFile(file, offset, 4)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(file[offset]) | (static_cast<std::uint32_t>(file[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(file[offset + 2]) << 16) | (static_cast<std::uint32_t>(file[offset + 3]) << 24);
}

bool IfdTable::Load(std::span<const std::uint8_t> file, std::uint32_t offset)
{
    m_nEntries = 0;
    m_nNext = 0;
    m_nPosition = 0;
    const std::optional<std::uint16_t> count = FileLe16(file, offset);
    // One check covers the entries and the offset after them, so the reads below have values.
    // Three entries in a table at offset 8 start at 10, end at 46 and need 50 bytes.
    if (!count || !InsideFile(file, std::uint64_t{offset} + 2, std::uint64_t{*count} * 12 + 4)) {
        return false;
    }
    const std::uint64_t first = std::uint64_t{offset} + 2;
    m_nNext = *FileLe32(file, first + std::uint64_t{*count} * 12);
    // An oversized table counts as loaded but empty, with its next offset still set.
    if (*count > kMaxEntries) {
        return true;
    }
    for (std::size_t i = 0; i < *count; ++i) {
        const std::uint64_t at = first + i * 12;
        m_entries[i] = {*FileLe16(file, at), *FileLe16(file, at + 2), *FileLe32(file, at + 4), *FileLe32(file, at + 8)};
    }
    m_nEntries = *count;
    return true;
}

std::optional<IfdEntry> IfdTable::Find(std::uint16_t tag, std::uint32_t count)
{
    // The search starts at the last hit, so tags have to be asked for in table order. A miss or a
    // wrong count leaves the position alone.
    for (std::size_t i = m_nPosition; i < m_nEntries; ++i) {
        if (m_entries[i].tag == tag) {
            if (count != 0 && m_entries[i].count != count) {
                return std::nullopt;
            }
            m_nPosition = i;
            return m_entries[i];
        }
    }
    return std::nullopt;
}

}  // namespace vyk::lumbrix
