#include "camaccess/processing/TiledImage.h"

#include "camaccess/processing/DibLuts.h"

namespace vyk::lumbrix {

TiledImage::TiledImage() : m_pBlank(std::make_unique<LUMX_IMAGE>()) { m_pRecord = m_pBlank.get(); }

std::int32_t TiledImage::attach(LUMX_IMAGE* record)
{
    const bool changed = !record || m_pRecord == m_pBlank.get() || record->Plane != m_seenPlanes[0] ||
                         record->Red != m_seenPlanes[1] || record->Green != m_seenPlanes[2] ||
                         record->Blue != m_seenPlanes[3] || record->Channels != m_seenChannels ||
                         record->Width != m_seenWidth || record->Height != m_seenHeight ||
                         record->BitsPerSample != m_seenBits;
    if (changed) {
        m_bTilesValid = false;
        m_bBorderTilesValid = false;
        m_tiles.clear();
        m_borderTiles.clear();
    }
    if (!record) {
        m_pRecord = m_pBlank.get();
        return 0;
    }
    m_pRecord = record;
    m_pBlank.reset();
    m_seenPlanes[0] = record->Plane;
    m_seenPlanes[1] = record->Red;
    m_seenPlanes[2] = record->Green;
    m_seenPlanes[3] = record->Blue;
    m_seenChannels = record->Channels;
    m_seenWidth = record->Width;
    m_seenHeight = record->Height;
    if (record->Channels == LUMX_CHANNELS_DIB) {
        record->BitsPerSample = 8;
        m_nBytesPerSample = 3;
        m_nTotalBytes = static_cast<std::uint64_t>(DibSize(*record));
    } else {
        m_nBytesPerSample = (record->BitsPerSample + 7) / 8;
        m_nTotalBytes = std::uint64_t{record->Width} * record->Height * m_nBytesPerSample;
    }
    m_seenBits = record->BitsPerSample;
    return 0;
}

std::uint32_t TiledImage::getChannels() const { return m_pRecord ? m_pRecord->Channels : 0; }

std::uint32_t TiledImage::getWidth() const { return m_pRecord ? m_pRecord->Width : 0; }

}  // namespace vyk::lumbrix
