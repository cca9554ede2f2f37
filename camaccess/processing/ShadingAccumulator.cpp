/*
 * Averages several 16-bit frames through a buffer of 32-bit sums held in the counted memory. The
 * frame count drives the state: at zero, Add sizes the buffer and stores the frame, later it adds
 * to the cells, and Average divides by it and frees the buffer.
 */
#include "camaccess/processing/ShadingAccumulator.h"

#include <cstddef>

namespace vyk::lumbrix {

void ShadingAccumulator::Add(const std::uint16_t* frame, std::int32_t width, std::int32_t height)
{
    if (!frame || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (Count() == 0) {
        // The limit keeps count * 4 within the 32-bit byte size; a failed Resize leaves the frame
        // uncounted.
        if (count > UINT32_MAX / sizeof(std::uint32_t) || Resize(static_cast<std::uint32_t>(count * 4)) != 0) {
            return;
        }
        m_nWidth = width;
        m_nHeight = height;
        auto* sums = static_cast<std::uint32_t*>(GetPtr());
        for (std::size_t i = 0; i < count; ++i) {
            // Assigned rather than added, so the new buffer needs no clearing.
            sums[i] = frame[i];
        }
    } else {
        if (width != m_nWidth || height != m_nHeight || !GetPtr()) {
            return;
        }
        auto* sums = static_cast<std::uint32_t*>(GetPtr());
        for (std::size_t i = 0; i < count; ++i) {
            sums[i] += frame[i];
        }
    }
    SetCount(Count() + 1);
}

std::uint32_t ShadingAccumulator::Average(std::uint16_t* target)
{
    const std::uint32_t count = Count();
    if (count > 0 && target && GetPtr()) {
        const auto* sums = static_cast<const std::uint32_t*>(GetPtr());
        const std::size_t cells = static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight);
        for (std::size_t i = 0; i < cells; ++i) {
            // Rounds to nearest with halves going down: 7 over 2 frames gives (7 + 0) / 2 = 3, and
            // 8 over 3 gives (8 + 1) / 3 = 3.
            target[i] = static_cast<std::uint16_t>((std::uint64_t{sums[i]} + (count - 1) / 2) / count);
        }
    }
    Free();
    return count;
}

}  // namespace vyk::lumbrix
