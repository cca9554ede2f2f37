#pragma once

#include "camaccess/processing/CountedMemory.h"

#include <cstdint>

namespace vyk::lumbrix {

// Sums 16-bit reference frames into one 32-bit cell per pixel, for the mean of several
// acquisitions of a reference. The first frame sets the size; a frame of another size is
// ignored and not counted.
class ShadingAccumulator : public CountedMemory {
public:
    void Add(const std::uint16_t* frame, std::int32_t width, std::int32_t height);
    // (sum + (count − 1) / 2) / count into the target when a frame was added; frees the sums
    // and returns the count.
    std::uint32_t Average(std::uint16_t* target);

    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }

private:
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};

}  // namespace vyk::lumbrix
