#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace vyk::lumbrix {

// The decoded form of one frame-feature set: 988 bytes of little-endian fields, no pointers.
struct FrameFeatureRecord {
    static constexpr std::size_t kBytes = 988;
    static constexpr std::size_t kSignalList = 332;   // up to 21 entries of 28 bytes
    static constexpr std::size_t kSignalCount = 920;
    static constexpr std::size_t kSignalRouting = 928;  // nine signal-number words
    static constexpr std::size_t kEnableWord = 232;
    static constexpr std::size_t kActiveWord = 236;
    static constexpr int kMaxSignals = 21;

    std::array<std::uint8_t, kBytes> bytes{};

    std::uint32_t Word(std::size_t offset) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
    void SetWord(std::size_t offset, std::uint32_t value) { std::memcpy(bytes.data() + offset, &value, sizeof(value)); }
    // Signal entry i: seven 32-bit words.
    std::uint32_t SignalWord(int entry, int word) const
    {
        return Word(kSignalList + static_cast<std::size_t>(entry) * 28 + static_cast<std::size_t>(word) * 4);
    }
    void SetSignalWord(int entry, int word, std::uint32_t value)
    {
        SetWord(kSignalList + static_cast<std::size_t>(entry) * 28 + static_cast<std::size_t>(word) * 4, value);
    }
    int SignalCount() const { return static_cast<int>(Word(kSignalCount)); }
};
static_assert(sizeof(FrameFeatureRecord) == FrameFeatureRecord::kBytes);

}  // namespace vyk::lumbrix
