#pragma once

#include <cstdint>
#include <memory>

// One timed information entry; id -1 and value count -1 mark an empty one.
struct InfoEntry {
    std::int32_t id = -1;
    std::int32_t tag = 0;
    std::int32_t words[2] = {0, 0};
    std::int64_t value = 0;
    std::unique_ptr<std::int64_t[]> values;
    std::int32_t valueCount = -1;
};

// A deep-copyable array of information entries with the counter stamp of its making.
class InfoArray {
public:
    InfoArray();
    ~InfoArray();
    InfoArray(const InfoArray&) = delete;
    InfoArray& operator=(const InfoArray&) = delete;

    void Free();
    // Deep copy of `source`; 0 when an allocation fails, and then this array is unchanged.
    int Copy(const InfoArray& source);
    // Replaces the content by `count` empty entries; false when the allocation fails.
    bool Resize(int count);

    int count = 0;
    std::unique_ptr<InfoEntry[]> entries;
    std::int64_t stamp = 0;
};
