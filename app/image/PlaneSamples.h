#pragma once
// Reading and writing sample x of a plane row of 8- or 16-bit samples. Rows need not be
// aligned for the sample type, so the bytes are copied.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyk::image {

template <typename Sample>
Sample SampleAt(const std::uint8_t* row, int x)
{
    Sample value;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * sizeof(Sample), sizeof(Sample));
    return value;
}

template <typename Sample>
void StoreSample(std::uint8_t* row, int x, Sample value)
{
    std::memcpy(row + static_cast<std::size_t>(x) * sizeof(Sample), &value, sizeof(Sample));
}

} // namespace vyk::image
