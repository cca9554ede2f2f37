// The raw road of a camera frame: multi-shot assembly, the valid-bit mask.
#include "camaccess/processing/CBildverarbeitung.h"

#include <algorithm>
#include <cstdint>

namespace vyk::lumbrix {

// Sets the layout of the assembly buffer. Mode 0 releases it, a negative or too large size returns
// 2 with the layout cleared, and otherwise the result is that of Resize.
std::int32_t CBildverarbeitung::SetMultiShotMode(std::int32_t mode, std::int32_t rowLength, std::int32_t rows,
                                                 std::int32_t bytesPerSample, std::uint8_t oneByte)
{
    auto hold = Hold();
    m_nMultiShotMode = mode;
    if (mode == 0) {
        m_multiShotMemory.Free();
        m_nMultiShotRowLength = m_nMultiShotRows = m_nMultiShotBytes = 0;
        return 0;
    }
    m_nMultiShotRowLength = rowLength;
    m_nMultiShotRows = rows;
    m_nMultiShotBytes = oneByte ? 1 : bytesPerSample;
    // Formed in 64 bits because Resize takes 32: 70000 by 70000 at one byte is 4.9 billion and is
    // refused.
    const std::int64_t size = std::int64_t{rowLength} * rows * m_nMultiShotBytes;
    if (rowLength < 0 || rows < 0 || m_nMultiShotBytes < 0 || size > UINT32_MAX) {
        m_multiShotMemory.Free();
        m_nMultiShotRowLength = m_nMultiShotRows = m_nMultiShotBytes = 0;
        return 2;
    }
    return m_multiShotMemory.Resize(static_cast<std::uint32_t>(size));
}

// A view, not a copy; a later SetMultiShotMode call frees or resizes the memory behind it.
std::span<const std::uint8_t> CBildverarbeitung::AssemblyBuffer() const
{
    return {static_cast<const std::uint8_t*>(m_multiShotMemory.GetPtr()), m_multiShotMemory.GetSize()};
}

void CBildverarbeitung::AssembleShot(const void* data, std::size_t bytes, std::int32_t phaseIndex)
{
    auto hold = Hold();
    if (!data || !m_multiShotMemory.GetPtr()) {
        return;
    }
    const MultiShotBuffer buffer{{static_cast<std::uint8_t*>(m_multiShotMemory.GetPtr()), m_multiShotMemory.GetSize()},
                                 m_nMultiShotRowLength, m_nMultiShotRows, m_nMultiShotBytes};
    const std::span<const std::uint8_t> piece(static_cast<const std::uint8_t*>(data), bytes);
    const std::int32_t slot = FivePhaseSlot(phaseIndex);
    // The qualification is needed because the member of the same name hides the free function.
    vyk::lumbrix::AssembleShot(m_nMultiShotMode, m_bInterleave, piece, slot, buffer);
    if (m_nMultiShotMode == 3 && m_bPhaseStatistics) {
        // In mode 3 the buffer's rows cover five phases, so with 5000 rows each piece is measured
        // as 1000. EqualizePhases uses these means later.
        m_phaseMeans[static_cast<std::size_t>(slot)] = PhaseChannelMeans(piece, m_nMultiShotRowLength, m_nMultiShotRows / 5);
    }
}

// Treats the buffer as one byte per sample and rewrites it in place; the caller must ensure that
// it holds width times height bytes.
void CBildverarbeitung::EqualizePhases(std::uint8_t* buffer, std::int32_t width, std::int32_t height)
{
    auto hold = Hold();
    if (buffer && width > 0 && height > 0) {
        vyk::lumbrix::EqualizePhases({buffer, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)}, width,
                                     height, m_phaseMeans);
    }
}

// Thins out deliveries in mode 3 only: interval 5 lets indexes 0, 5 and 10 through. An interval of
// 0 counts as 1, which also avoids a division by zero.
bool CBildverarbeitung::DeliversPiece(std::int32_t phaseIndex) const
{
    const std::int32_t interval = m_nDeliveryInterval == 0 ? 1 : m_nDeliveryInterval;
    return m_nMultiShotMode != 3 || phaseIndex % interval == 0;
}

void CBildverarbeitung::SetValidBits(LUMX_IMAGE& record, std::int32_t maskType, std::int32_t bits) const
{
    // Keeps the shifts below within the 32-bit range and leaves at least one valid bit.
    const std::int32_t b = std::clamp(bits, 1, 31);
    std::uint32_t mask = 0;
    // These two conditions override the mask type.
    if (record.Channels == LUMX_CHANNELS_DIB || m_bFrameFlag) {
        mask = 255;
    } else if (maskType == 0 || maskType == 1) {
        mask = (1u << b) - 1;
    } else if (maskType == 2) {
        // Marks the top eight bits: 12 bits give 0xFF0, and 6 bits give 0x3F. Mask types 0 and 1
        // mark them all, 0xFFF for 12 bits. An unlisted type leaves the mask at 0.
        mask = b >= 8 ? 0xFFu << (b - 8) : 0xFFu >> (8 - b);
    } else if (maskType == 3 || maskType == 4) {
        mask = 255;
    }
    record.BitMask = mask;
}

}  // namespace vyk::lumbrix
