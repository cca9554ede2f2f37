#include "camaccess/processing/TiledImage.h"

#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/ParallelJobTables.h"

#include <algorithm>
#include <cstring>
#include <functional>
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
    if (m_bBorderTilesValid && m_bBorderTilesOnImage) {
        placeBorderTilesOnImage(false);
    }
    if (m_bBorderTilesValid) {
        return fill && fillBordersFromImage(static_cast<std::uint32_t>(lines), true) != 0 ? nullptr
                                                                                            : m_borderTiles.data();
    }
    const std::uint32_t seams = m_nTiles - 1;
    const std::size_t bytes = RowBytes() * static_cast<std::size_t>(lines);
    // The blocks only grow: a view that takes the mosaic of one step and the colour planes of
    // the next keeps the memory of both instead of allocating (and faulting in) it per frame.
    const std::size_t blocks = std::size_t{seams} * PlaneCount();
    if (m_borderTiles.size() != seams) {
        m_borderTiles.assign(seams, LUMX_IMAGE{});
    }
    if (m_borderMemory.size() < blocks) {
        m_borderMemory.resize(blocks);
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        if (m_borderMemory[b].size() < bytes) {
            m_borderMemory[b].resize(bytes);
        }
    }
    m_nBorderBytes = bytes;
    m_bBorderTilesOnImage = false;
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

bool TiledImage::BordersFit(std::uint32_t lines) const
{
    if (m_nBorderLines == 0 || m_nTiles < 1 || lines % 2 != 0 || m_split.size() != m_nTiles + 1 ||
        lines / 2 >= static_cast<std::uint32_t>(m_split[0]) || m_borderTiles.size() != m_nTiles - 1 ||
        m_borderMemory.size() < m_borderTiles.size() * PlaneCount() || RowBytes() * lines > m_nBorderBytes) {
        return false;
    }
    return m_nTiles == 1 || std::uint64_t{RowsAbove(m_nTiles - 1)} + lines / 2 <= m_pRecord->Height;
}

std::int32_t TiledImage::fillBordersFromImage(std::uint32_t lines, bool fill)
{
    if (!BordersFit(lines)) {
        ParallelMessage("ERROR fillBordersFromImage: Lines=%d, Tiles=%d \n", static_cast<int>(lines),
                        static_cast<int>(m_nTiles));
        return 2;
    }
    for (std::uint32_t m = 0; m + 1 < m_nTiles; ++m) {
        LUMX_IMAGE& border = m_borderTiles[m];
        border.Width = m_pRecord->Width;
        border.Height = lines;
        border.Channels = m_pRecord->Channels;
        if (fill) {
            CopySeamRows(m, lines);
        }
    }
    return 0;
}

std::int32_t TiledImage::fillBorderTile(std::uint32_t m)
{
    const std::int32_t lines = m_split.size() == m_nTiles + 1 ? m_split[m_nTiles] : 0;
    if (lines <= 0 || m + 1 >= m_nTiles || !BordersFit(static_cast<std::uint32_t>(lines))) {
        return 2;
    }
    CopySeamRows(m, static_cast<std::uint32_t>(lines));
    return 0;
}

bool TiledImage::borderTileView(std::uint32_t m, LUMX_IMAGE& view) const
{
    const std::int32_t lines = m_split.size() == m_nTiles + 1 ? m_split[m_nTiles] : 0;
    if (lines <= 0 || m + 1 >= m_nTiles || !BordersFit(static_cast<std::uint32_t>(lines))) {
        return false;
    }
    // The border tile's own record, so that the job sees what it saw in a copy.
    const auto rows = static_cast<std::uint32_t>(lines);
    const LUMX_IMAGE band = RowBand(*m_pRecord, RowsAbove(m + 1) - rows / 2, rows);
    view = m_borderTiles[m];
    for (int p = 0; p < PlaneCount(); ++p) {
        SetPlane(view, p, PlaneOf(band, p));
    }
    return true;
}

bool TiledImage::placeBorderTilesOnImage(bool onImage)
{
    const std::int32_t lines = m_split.size() == m_nTiles + 1 ? m_split[m_nTiles] : 0;
    if (lines <= 0 || !BordersFit(static_cast<std::uint32_t>(lines))) {
        return false;
    }
    const auto rows = static_cast<std::uint32_t>(lines);
    for (std::uint32_t m = 0; m + 1 < m_nTiles; ++m) {
        const LUMX_IMAGE band = RowBand(*m_pRecord, RowsAbove(m + 1) - rows / 2, rows);
        for (int p = 0; p < PlaneCount(); ++p) {
            SetPlane(m_borderTiles[m], p,
                     onImage ? PlaneOf(band, p) : m_borderMemory[std::size_t{m} * PlaneCount() + p].data());
        }
    }
    m_bBorderTilesOnImage = onImage;
    return true;
}

LUMX_IMAGE TiledImage::RowBand(const LUMX_IMAGE& record, std::uint32_t first, std::uint32_t rows)
{
    const bool dib = record.Channels == LUMX_CHANNELS_DIB;
    const std::size_t row = dib ? (std::size_t{record.Width} * 3 + 3) & ~std::size_t{3}
                                : std::size_t{record.Width} * ((record.BitsPerSample + 7) / 8);
    const std::size_t skip = row * (dib ? std::size_t{record.Height} - first - rows : first);
    const auto move = [skip](void* plane) -> void* {
        return plane ? static_cast<std::uint8_t*>(plane) + skip : nullptr;
    };
    LUMX_IMAGE band = record;
    band.Height = rows;
    band.Plane = move(band.Plane);
    band.Red = move(band.Red);
    band.Green = move(band.Green);
    band.Blue = move(band.Blue);
    return band;
}

void TiledImage::CopySeamRows(std::uint32_t m, std::uint32_t lines)
{
    const std::uint32_t first = RowsAbove(m + 1) - lines / 2;
    for (int p = 0; p < PlaneCount(); ++p) {
        void* const from = PlaneOf(*m_pRecord, p);
        if (from) {
            std::memcpy(m_borderMemory[std::size_t{m} * PlaneCount() + p].data(), RowsOf(from, first, lines),
                        RowBytes() * lines);
        }
    }
}

std::int32_t TiledImage::mergeTilesToImage(std::uint32_t borderLines)
{
    if (const std::int32_t result = beginMerge(borderLines); result != 0) {
        return result;
    }
    endMerge();
    for (std::uint32_t m = 0; m + 1 < m_nTiles; ++m) {
        if (mergeSeam(m, borderLines) != 0) {
            return 2;
        }
    }
    return 0;
}

std::int32_t TiledImage::beginMerge(std::uint32_t borderLines)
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
    ComputeSizes();
    return 0;
}

void TiledImage::endMerge()
{
    const std::uint32_t height = RowsAbove(m_nTiles);
    if (height != m_pRecord->Height) {
        m_pRecord->Height = height;
        Invalidate();
    }
    ComputeSizes();
}

std::int32_t TiledImage::mergeSeam(std::uint32_t m, std::uint32_t borderLines)
{
    if (m_split.size() != m_nTiles + 1 || m + 1 >= m_nTiles) {
        return 2;
    }
    const std::uint32_t height = RowsAbove(m_nTiles);
    const std::uint32_t half = borderLines / 2;
    const std::uint32_t seam = RowsAbove(m + 1);
    const bool fits = m < m_borderTiles.size() && m_borderTiles[m].Height >= 2 * borderLines && seam >= half &&
                      std::uint64_t{seam} - half + borderLines <= height;
    if (!fits) {
        return 2;
    }
    for (int p = 0; p < PlaneCount(); ++p) {
        void* const to = PlaneOf(*m_pRecord, p);
        const auto* from = static_cast<const std::uint8_t*>(PlaneOf(m_borderTiles[m], p));
        // Border tiles on the image hold the merged rows where they belong.
        std::uint8_t* const rows = to ? RowsOf(to, seam - half, borderLines) : nullptr;
        if (rows && from && rows != from + RowBytes() * borderLines) {
            std::memcpy(rows, from + RowBytes() * borderLines, RowBytes() * borderLines);
        }
    }
    return 0;
}

std::size_t TiledImage::PlaneBytes() const
{
    return m_pRecord->Channels == LUMX_CHANNELS_DIB ? static_cast<std::size_t>(m_nTotalBytes)
                                                    : RowBytes() * m_pRecord->Height;
}

bool TiledImage::SharesMemoryWith(const TiledImage& other) const
{
    const std::size_t bytes = PlaneBytes();
    const std::size_t otherBytes = other.PlaneBytes();
    for (int p = 0; p < PlaneCount(); ++p) {
        const auto* mine = static_cast<const std::uint8_t*>(PlaneOf(*m_pRecord, p));
        for (int q = 0; q < other.PlaneCount(); ++q) {
            const auto* theirs = static_cast<const std::uint8_t*>(PlaneOf(*other.m_pRecord, q));
            if (mine && theirs && std::less<>{}(mine, theirs + otherBytes) && std::less<>{}(theirs, mine + bytes)) {
                return true;
            }
        }
    }
    return false;
}

std::uint32_t TiledImage::getChannels() const { return m_pRecord ? m_pRecord->Channels : 0; }

std::uint32_t TiledImage::getWidth() const { return m_pRecord ? m_pRecord->Width : 0; }

}  // namespace vyk::lumbrix
