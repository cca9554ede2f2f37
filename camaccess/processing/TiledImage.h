#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vyk::lumbrix {

// A view that splits one image record into horizontal tiles for the stages' workers: tile
// records point into the attached planes (no copy), and border tiles, one per seam between two
// tiles, hold copies of the rows around the seam in memory of their own. Tiles and border
// tiles are kept until the attached planes, the geometry, the tile count or the border lines
// change, so frames of one geometry are cut once.
class TiledImage {
public:
    TiledImage();
    TiledImage(const TiledImage&) = delete;
    TiledImage& operator=(const TiledImage&) = delete;

    // Attaches a record (null: the view's own blank record); tiles become invalid when the
    // planes or the geometry change. A bitmap record gets 8 bits. Returns 0.
    std::int32_t attach(LUMX_IMAGE* record);
    LUMX_IMAGE* Record() const { return m_pRecord; }

    // Stores the tile count and the border lines (rounded down to even): 2 when the image has
    // fewer than 3 × border lines rows, else 0.
    std::int32_t setNumberOfTiles(std::uint32_t tiles, std::uint32_t borderLines);
    // The T tile records for the split list (T heights, then the border-tile height), rebuilt
    // when the list changes; null when the length is not T + 1 or the heights pass the image.
    LUMX_IMAGE* getTiles(const std::int32_t* split, std::uint32_t length);
    // The T − 1 border-tile records of split[T] rows each, filled from the image's current rows
    // when asked; null when that height is 0 or the tiles cannot be cut.
    LUMX_IMAGE* getBorderTiles(bool fill);
    // Gives every border tile the image's width, channel code and L rows and, when filling,
    // copies the L image rows centred on its seam into it: 0, or 2 when it cannot.
    std::int32_t fillBordersFromImage(std::uint32_t lines, bool fill);
    // Copies the L image rows centred on seam m into its border tile (L and the tiles as the
    // last getTiles and getBorderTiles made them): 0, or 2 when there is no such border tile.
    std::int32_t fillBorderTile(std::uint32_t m);
    // The record of border tile m with planes that are the image's own L rows centred on its
    // seam (no copy; for jobs that only read them while nothing writes the image): false when
    // there is no such border tile.
    bool borderTileView(std::uint32_t m, LUMX_IMAGE& view) const;
    // Points the border tiles' planes at the image's own rows around their seams (true) or back at
    // their own memory (false; getBorderTiles does so too), for an output whose tiles write every
    // row as the whole image has it: a merge then finds its rows in place. false when they do not fit.
    bool placeBorderTilesOnImage(bool onImage);
    // Rows [first, first + rows) of a record's planes as a record of their own (no copy; a
    // bitmap's rows run bottom-up); the rows must lie inside the record.
    static LUMX_IMAGE RowBand(const LUMX_IMAGE& record, std::uint32_t first, std::uint32_t rows);
    // Copies the middle B rows of every border tile over the image rows around its seam: 0, or
    // 2 for a bitmap or border tiles that do not fit. The same as beginMerge, mergeSeam for
    // every seam and endMerge, which let the seams be merged one by one (each by one thread).
    std::int32_t mergeTilesToImage(std::uint32_t borderLines);
    // Checks that the tiles can be merged at all: 0, or 2 for a bitmap or a split list that is
    // not the tiles'.
    std::int32_t beginMerge(std::uint32_t borderLines);
    // Merges seam m: 0, or 2 when its border tile does not fit.
    std::int32_t mergeSeam(std::uint32_t m, std::uint32_t borderLines);
    // The record's height becomes the rows of the tiles.
    void endMerge();
    // Whether a plane of this view and one of other share memory.
    bool SharesMemoryWith(const TiledImage& other) const;

    // The attached record's channel code and width (0 without a record).
    std::uint32_t getChannels() const;
    std::uint32_t getWidth() const;
    std::uint64_t TotalBytes() const { return m_nTotalBytes; }
    std::uint32_t BytesPerSample() const { return m_nBytesPerSample; }
    std::uint32_t BorderLines() const { return m_nBorderLines; }

private:
    void Invalidate();
    void ComputeSizes();
    // Bytes of one row as stored (the padded stride for a bitmap).
    std::size_t RowBytes() const;
    // The planes of a record that carry samples: the grey plane or bitmap, or red, green, blue.
    int PlaneCount() const;
    // Plane p of a record by role (0 grey or bitmap, else red, green, blue as 0..2 of a colour
    // image); by member, since tile records in an array are only 4-byte aligned.
    static void* PlaneOf(const LUMX_IMAGE& record, int plane);
    static void SetPlane(LUMX_IMAGE& record, int plane, void* memory);
    // The memory of image rows [first, first + rows) of a plane (a bitmap's rows run bottom-up).
    std::uint8_t* RowsOf(void* plane, std::uint32_t first, std::uint32_t rows) const;
    std::uint32_t RowsAbove(std::uint32_t tile) const;
    // Whether L-row border tiles lie inside the image and inside their own memory.
    bool BordersFit(std::uint32_t lines) const;
    // Copies the L image rows centred on seam m into the memory of its border tile.
    void CopySeamRows(std::uint32_t m, std::uint32_t lines);
    // The bytes of one plane as stored.
    std::size_t PlaneBytes() const;

    LUMX_IMAGE* m_pRecord = nullptr;
    std::unique_ptr<LUMX_IMAGE> m_pBlank;
    std::uint32_t m_nBytesPerSample = 0;
    std::uint64_t m_nTotalBytes = 0;
    std::vector<LUMX_IMAGE> m_tiles;
    std::vector<LUMX_IMAGE> m_borderTiles;
    std::vector<std::vector<std::uint8_t>> m_borderMemory;
    std::size_t m_nBorderBytes = 0;  // of each block in use
    std::uint32_t m_nTiles = 0;
    std::uint32_t m_nBorderLines = 0;
    bool m_bTilesValid = false;
    bool m_bBorderTilesValid = false;
    bool m_bBorderTilesOnImage = false;
    std::uint32_t m_seenWidth = 0, m_seenHeight = 0, m_seenChannels = 0, m_seenBits = 0;
    void* m_seenPlanes[4] = {};
    std::vector<std::int32_t> m_split;  // the list in use: T heights, then the border-tile height
};

}  // namespace vyk::lumbrix
