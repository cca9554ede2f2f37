#pragma once

#include <cstdint>

// The values of a merged fluorescence image's merge lines: up to five per array.
struct FluorMergeRecord {
    static constexpr int kMaxChannels = 5;

    std::int32_t count = 0;
    double values[3][kMaxChannels] = {};

    // Copies the count and that many values of each array; a count outside 0..5 (as a
    // session file may hold) is clamped.
    void Assign(const FluorMergeRecord& other);
};
