#include "camaccess/processing/TiledImage.h"

#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/ParallelJobTables.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vyk::lumbrix {

TiledImage::TiledImage() : m_pBlank(std::make_unique<LUMX_IMAGE>()) { m_pRecord = m_pBlank.get(); }

void TiledImage::Invalidate()
{
    m_bTilesValid = false;
    m_bBorderTilesValid = false;
}

std::int32_t TiledImage::attach(LUMX_IMAGE* record)
{
    const bool changed = !record || m_pRecord == m_pBlank.get() || record->Plane != m_seenPlanes[0] ||
                         record->Red != m_seenPlanes[1] || record->Green != m_seenPlanes[2] ||
                         record->Blue != m_seenPlanes[3] || record->Channels != m_seenChannels ||
                         record->Width != m_seenWidth || record->Height != m_seenHeight ||
                         record->BitsPerSample != m_seenBits;
    if (changed) {
        Invalidate();
    }
    if (!record) {
        if (!m_pBlank) {
            m_pBlank = std::make_unique<LUMX_IMAGE>();
        }
        m_pRecord = m_pBlank.get();
        ComputeSizes();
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
    }
    m_seenBits = record->BitsPerSample;
    ComputeSizes();
    return 0;
}

void TiledImage::ComputeSizes()
{
    const LUMX_IMAGE& r = *m_pRecord;
    if (r.Channels == LUMX_CHANNELS_DIB) {
        m_nBytesPerSample = 3;
        m_nTotalBytes = static_cast<std::uint64_t>(DibSize(r.Width, r.Height));
    } else {
        m_nBytesPerSample = (r.BitsPerSample + 7) / 8;
        m_nTotalBytes = std::uint64_t{r.Width} * r.Height * m_nBytesPerSample;
    }
}

std::size_t TiledImage::RowBytes() const
{
    const std::size_t row = std::size_t{m_pRecord->Width} * m_nBytesPerSample;
    return m_pRecord->Channels == LUMX_CHANNELS_DIB ? (row + 3) & ~std::size_t{3} : row;
}

int TiledImage::PlaneCount() const { return m_pRecord->Channels == 3 ? 3 : 1; }

void* TiledImage::PlaneOf(const LUMX_IMAGE& record, int plane)
{
    if (record.Channels != 3) {
        return record.Plane;
    }
    return plane == 0 ? record.Red : plane == 1 ? record.Green : record.Blue;
}

void TiledImage::SetPlane(LUMX_IMAGE& record, int plane, void* memory)
{
    if (record.Channels != 3) {
        record.Plane = memory;
    } else if (plane == 0) {
        record.Red = memory;
    } else if (plane == 1) {
        record.Green = memory;
    } else {
        record.Blue = memory;
    }
}

std::uint8_t* TiledImage::RowsOf(void* plane, std::uint32_t first, std::uint32_t rows) const
{
    auto* base = static_cast<std::uint8_t*>(plane);
    const std::size_t row = RowBytes();
    if (m_pRecord->Channels == LUMX_CHANNELS_DIB) {
        return base + m_nTotalBytes - row * (std::size_t{first} + rows);
    }
    return base + row * first;
}

std::uint32_t TiledImage::RowsAbove(std::uint32_t tile) const
{
    return static_cast<std::uint32_t>(std::accumulate(m_split.begin(), m_split.begin() + tile, std::int64_t{0}));
}

std::int32_t TiledImage::setNumberOfTiles(std::uint32_t tiles, std::uint32_t borderLines)
{
    if (tiles != m_nTiles) {
        Invalidate();
        m_nTiles = tiles;
    }
    if (borderLines == m_nBorderLines) {
        return 0;
    }
    m_bBorderTilesValid = false;
    if (std::uint64_t{m_pRecord->Height} < 3 * std::uint64_t{borderLines}) {
        return 2;
    }
    m_nBorderLines = borderLines & ~1U;
    return 0;
}

LUMX_IMAGE* TiledImage::getTiles(const std::int32_t* split, std::uint32_t length)
{
    if (!split || m_nTiles == 0 || length != m_nTiles + 1) {
        return nullptr;
    }
    std::int64_t rows = 0;
    for (std::uint32_t i = 0; i < m_nTiles; ++i) {
        if (split[i] < 0) {
            return nullptr;
        }
        rows += split[i];
    }
    if (rows > m_pRecord->Height) {
        return nullptr;
    }
    if (!std::equal(split, split + length, m_split.begin(), m_split.end())) {
        m_split.assign(split, split + length);
        Invalidate();
    }
    if (m_bTilesValid) {
        return m_tiles.data();
    }
    m_tiles.assign(m_nTiles, *m_pRecord);
    for (std::uint32_t i = 0; i < m_nTiles; ++i) {
        LUMX_IMAGE& tile = m_tiles[i];
        tile.Height = static_cast<std::uint32_t>(m_split[i]);
        const auto move = [&](void* plane) -> void* {
            return plane ? RowsOf(plane, RowsAbove(i), tile.Height) : nullptr;
        };
        tile.Plane = move(tile.Plane);
        tile.Red = move(tile.Red);
        tile.Green = move(tile.Green);
        tile.Blue = move(tile.Blue);
    }
    m_bTilesValid = true;
    return m_tiles.data();
}

LUMX_IMAGE* TiledImage::getBorderTiles(bool fill)
{
    const std::int32_t lines = m_split.size() == m_nTiles + 1 ? m_split[m_nTiles] : 0;
    if (lines <= 0) {
        return nullptr;
    }
    // The records are kept, the rows are copied on every call: the planes may hold new samples.
    if (m_bBorderTilesValid) {
        return fill && fillBordersFromImage(static_cast<std::uint32_t>(lines), true) != 0 ? nullptr
                                                                                            : m_borderTiles.data();
    }
    const std::uint32_t seams = m_nTiles - 1;
    const std::size_t bytes = RowBytes() * static_cast<std::size_t>(lines);
    const std::uint32_t channels = m_pRecord->Channels;
    if (m_borderTiles.size() != seams || bytes > m_nBorderBytes || channels != m_nBorderChannels) {
        m_borderTiles.assign(seams, LUMX_IMAGE{});
        m_borderMemory.assign(std::size_t{seams} * PlaneCount(), std::vector<std::uint8_t>(bytes));
        m_nBorderBytes = bytes;
        m_nBorderChannels = channels;
    }
    for (std::uint32_t m = 0; m < seams; ++m) {
        LUMX_IMAGE& border = m_borderTiles[m];
        border = *m_pRecord;
        border.Plane = border.Red = border.Green = border.Blue = nullptr;
        for (int p = 0; p < PlaneCount(); ++p) {
            SetPlane(border, p, m_borderMemory[std::size_t{m} * PlaneCount() + p].data());
        }
    }
    if (seams == 0 || fillBordersFromImage(static_cast<std::uint32_t>(lines), fill) != 0) {
        ParallelMessage("ERROR getBorderTiles: Lines=%d, NumberOfTiles=%d \n", lines, static_cast<int>(m_nTiles));
        return nullptr;
    }
    m_bBorderTilesValid = true;
    return m_borderTiles.data();
}

std::int32_t TiledImage::fillBordersFromImage(std::uint32_t lines, bool fill)
{
    // Every border tile must lie inside the image and inside its own memory.
    const bool fits = [&] {
        if (m_nBorderLines == 0 || m_nTiles < 1 || lines % 2 != 0 || m_split.size() != m_nTiles + 1 ||
            lines / 2 >= static_cast<std::uint32_t>(m_split[0]) || m_borderTiles.size() != m_nTiles - 1 ||
            RowBytes() * lines > m_nBorderBytes) {
            return false;
        }
        return m_nTiles == 1 || std::uint64_t{RowsAbove(m_nTiles - 1)} + lines / 2 <= m_pRecord->Height;
    }();
    if (!fits) {
        ParallelMessage("ERROR fillBordersFromImage: Lines=%d, Tiles=%d \n", static_cast<int>(lines),
                        static_cast<int>(m_nTiles));
        return 2;
    }
    for (std::uint32_t m = 0; m + 1 < m_nTiles; ++m) {
        LUMX_IMAGE& border = m_borderTiles[m];
        border.Width = m_pRecord->Width;
        border.Height = lines;
        border.Channels = m_pRecord->Channels;
        if (!fill) {
            continue;
        }
        const std::uint32_t first = RowsAbove(m + 1) - lines / 2;
        for (int p = 0; p < PlaneCount(); ++p) {
            void* const from = PlaneOf(*m_pRecord, p);
            if (from) {
                std::memcpy(PlaneOf(border, p), RowsOf(from, first, lines), RowBytes() * lines);
            }
        }
    }
    return 0;
}

std::int32_t TiledImage::mergeTilesToImage(std::uint32_t borderLines)
{
    if (getChannels() == LUMX_CHANNELS_DIB) {
        ParallelMessage("ERROR: getChannels() == LUMX_CHAN_DIB\n");
        return 2;
    }
    if (borderLines != m_nBorderLines) {
        ParallelMessage("ERROR in mergeTilesToImage \n");
    }
    if (m_split.size() != m_nTiles + 1 || m_nTiles == 0) {
        return 2;
    }
    const std::uint32_t height = RowsAbove(m_nTiles);
    if (height != m_pRecord->Height) {
        m_pRecord->Height = height;
        Invalidate();
    }
    ComputeSizes();
    const std::uint32_t half = borderLines / 2;
    for (std::uint32_t m = 0; m + 1 < m_nTiles; ++m) {
        const std::uint32_t seam = RowsAbove(m + 1);
        const bool fits = m < m_borderTiles.size() && m_borderTiles[m].Height >= 2 * borderLines &&
                          seam >= half && std::uint64_t{seam} - half + borderLines <= height;
        if (!fits) {
            return 2;
        }
        for (int p = 0; p < PlaneCount(); ++p) {
            void* const to = PlaneOf(*m_pRecord, p);
            const auto* from = static_cast<const std::uint8_t*>(PlaneOf(m_borderTiles[m], p));
            if (to && from) {
                std::memcpy(RowsOf(to, seam - half, borderLines), from + RowBytes() * borderLines,
                            RowBytes() * borderLines);
            }
        }
    }
    return 0;
}

std::uint32_t TiledImage::getChannels() const { return m_pRecord ? m_pRecord->Channels : 0; }

std::uint32_t TiledImage::getWidth() const { return m_pRecord ? m_pRecord->Width : 0; }

}  // namespace vyk::lumbrix
