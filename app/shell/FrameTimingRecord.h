#pragma once

#include <array>
#include <cstdint>

// One of the main frame's three frame-timing records: a table of 25 entries, an 8000-byte
// statistics block, the counters and the start stamp. The command processor fills and reads
// them; the frame owns them.
struct FrameTimingRecord {
    static constexpr int kEntryCount = 25;
    static constexpr int kStatisticsBytes = 8000;

    // A fresh table with its first entry 0, the block and counters cleared, the start stamp
    // taken from the performance counter.
    void Reset();

    std::array<std::int64_t, kEntryCount> entries{};
    std::array<std::uint8_t, kStatisticsBytes> statistics{};
    int count = 0;
    std::int64_t stamp = 0;
};
