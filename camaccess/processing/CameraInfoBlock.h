#pragma once

// The tagged information block that some cameras keep in memory area 85: texts and a few
// numbers, among them the flag of a monochrome sensor. Shared by the camera access library
// and the driver library, which read the 256 bytes themselves and parse them here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vyk::lumbrix {

inline constexpr std::size_t kCameraInfoBlockBytes = 256;
inline constexpr std::uint32_t kCameraInfoBlockTag = 0x01020304;

// The caller's record: it zeroes it, sets the selection word and receives the entries the
// selection asks for. Fields without their bit, or without an entry, keep their value.
struct CameraInfoRecord {
    enum Selection : std::uint32_t {
        kKey1Text = 0x001,
        kKey2Text = 0x002,
        kKey3Word = 0x004,
        kKey4Text = 0x008,
        kMonoFlag = 0x010,  // key 5
        kKey6Word = 0x020,
        kKey7Text = 0x040,
        kKey8Text = 0x100,
    };
    std::int32_t monoFlag;
    std::int32_t key6Word;
    char key7Text[64];
    char key4Text[64];
    char key1Text[64];
    char key2Text[64];
    char key8Text[64];
    std::int32_t key3Word;
    std::uint32_t selection;
};

// One entry of a block: its data and their length (bounded by the block's end).
struct CameraInfoEntry {
    const std::uint8_t* data;
    std::uint32_t length;
};

// The first entry with the key, or nothing when the block lacks its tag or has none; the
// walk never leaves the block.
std::optional<CameraInfoEntry> FindInfoEntry(std::uint32_t key, std::span<const std::uint8_t> block);
// Copies at most 63 bytes of an entry's text into a 64-byte field and terminates it.
void CopyInfoText(const CameraInfoEntry& entry, char (&field)[64]);
// 1 when the block lacks its tag, else fills what the record's selection asks for; 0.
std::int32_t ParseCameraInfoBlock(std::span<const std::uint8_t> block, CameraInfoRecord& record);

}  // namespace vyk::lumbrix
