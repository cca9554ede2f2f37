#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vyk::lumbrix {

// A view that splits one image record into horizontal tiles for the stages' workers. This
// stand-in attaches records and answers their geometry; the tiling itself (tile and border-tile
// records, seam repair) comes with the parallel stage framework.
class TiledImage {
public:
    TiledImage();
    TiledImage(const TiledImage&) = delete;
    TiledImage& operator=(const TiledImage&) = delete;

    // Attaches a record (null: the view's own blank record); tiles become invalid when the
    // planes or the geometry change. Returns 0.
    std::int32_t attach(LUMX_IMAGE* record);
    LUMX_IMAGE* Record() const { return m_pRecord; }
    // The attached record's channel code and width (0 without a record).
    std::uint32_t getChannels() const;
    std::uint32_t getWidth() const;
    std::uint64_t TotalBytes() const { return m_nTotalBytes; }
    std::uint32_t BytesPerSample() const { return m_nBytesPerSample; }

private:
    LUMX_IMAGE* m_pRecord = nullptr;
    std::unique_ptr<LUMX_IMAGE> m_pBlank;
    std::uint32_t m_nBytesPerSample = 0;
    std::uint64_t m_nTotalBytes = 0;
    std::vector<LUMX_IMAGE> m_tiles;
    std::vector<LUMX_IMAGE> m_borderTiles;
    bool m_bTilesValid = false;
    bool m_bBorderTilesValid = false;
    std::uint32_t m_seenWidth = 0, m_seenHeight = 0, m_seenChannels = 0, m_seenBits = 0;
    void* m_seenPlanes[4] = {};
};

}  // namespace vyk::lumbrix
