#include "camaccess/processing/CameraInfoBlock.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

std::uint32_t wordAt(std::span<const std::uint8_t> block, std::size_t offset)
{
    return static_cast<std::uint32_t>(block[offset]) | (static_cast<std::uint32_t>(block[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(block[offset + 2]) << 16) | (static_cast<std::uint32_t>(block[offset + 3]) << 24);
}

bool hasTag(std::span<const std::uint8_t> block)
{
    return block.size() >= 16 && wordAt(block, 0) == kCameraInfoBlockTag;
}

}  // namespace

std::optional<CameraInfoEntry> FindInfoEntry(std::uint32_t key, std::span<const std::uint8_t> block)
{
    if (!hasTag(block)) {
        return std::nullopt;
    }
    const std::uint32_t entries = wordAt(block, 12);
    std::size_t offset = 16;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (offset + 8 > block.size()) {
            return std::nullopt;
        }
        const std::uint32_t entryKey = wordAt(block, offset);
        const std::uint32_t length = wordAt(block, offset + 4);
        // An entry occupies (length + 11) / 4 words; one that reaches beyond the block ends
        // the search.
        const std::uint64_t size = (std::uint64_t{length} + 11) / 4 * 4;
        if (offset + 8 + std::uint64_t{length} > block.size()) {
            return std::nullopt;
        }
        if (entryKey == key) {
            return CameraInfoEntry{block.data() + offset + 8, length};
        }
        offset += static_cast<std::size_t>(size);
    }
    return std::nullopt;
}

void CopyInfoText(const CameraInfoEntry& entry, char (&field)[64])
{
    const std::size_t n = std::min<std::size_t>(entry.length, sizeof(field) - 1);
    std::memcpy(field, entry.data, n);
    field[n] = '\0';
}

std::int32_t ParseCameraInfoBlock(std::span<const std::uint8_t> block, CameraInfoRecord& record)
{
    if (!hasTag(block)) {
        return 1;
    }
    struct TextKey {
        std::uint32_t bit;
        std::uint32_t key;
        char (*field)[64];
    };
    const TextKey texts[] = {{CameraInfoRecord::kKey1Text, 1, &record.key1Text},
                             {CameraInfoRecord::kKey2Text, 2, &record.key2Text},
                             {CameraInfoRecord::kKey4Text, 4, &record.key4Text},
                             {CameraInfoRecord::kKey7Text, 7, &record.key7Text},
                             {CameraInfoRecord::kKey8Text, 8, &record.key8Text}};
    for (const TextKey& text : texts) {
        if (record.selection & text.bit) {
            if (auto entry = FindInfoEntry(text.key, block)) {
                CopyInfoText(*entry, *text.field);
            }
        }
    }
    const auto firstWord = [](const CameraInfoEntry& entry) {
        std::uint8_t bytes[4] = {};
        std::memcpy(bytes, entry.data, std::min<std::size_t>(entry.length, 4));
        return static_cast<std::int32_t>(wordAt(bytes, 0));
    };
    if (record.selection & CameraInfoRecord::kKey3Word) {
        if (auto entry = FindInfoEntry(3, block)) {
            record.key3Word = firstWord(*entry);
        }
    }
    if (record.selection & CameraInfoRecord::kMonoFlag) {
        if (auto entry = FindInfoEntry(5, block)) {
            record.monoFlag = entry->length > 0 && entry->data[0] == 'M' ? 1 : 0;
        }
    }
    if (record.selection & CameraInfoRecord::kKey6Word) {
        if (auto entry = FindInfoEntry(6, block)) {
            record.key6Word = firstWord(*entry);
        }
    }
    return 0;
}

}  // namespace vyk::lumbrix
