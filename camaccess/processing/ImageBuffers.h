#pragma once

#include "camaccess/api/Lumbrix.h"
#include "Toolkit/Common/TKMemory.h"

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// Fill a record for planes a caller allocated: plane 0 (or the three colour planes), channels,
// size and bits, with words 9 to 11 cleared; the camera class and later words stay.
void SetMonoImageRecord(void* plane, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                        LUMX_IMAGE& record);
void SetRgbImageRecord(void* red, void* green, void* blue, std::uint32_t width, std::uint32_t height,
                       std::uint32_t bits, LUMX_IMAGE& record);

// An image record that owns its pixels in one memory.
struct ImageBuffer {
    LUMX_IMAGE record{};
    TKMemory memory;

    void Free() { memory.Free(); }
};

// An image record with three owned planes.
class PlanarImageBuffer {
public:
    // One plane of width × ((bits + 7) / 8) × height bytes; 0, or 1 without memory.
    std::int32_t AllocateMono(std::uint32_t width, std::uint32_t height, std::uint32_t bits);
    // LUMX_CHANNELS_DIB: one bitmap buffer; 1: one plane; otherwise three planes.
    std::int32_t Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t channels);
    void FreePlanes();
    // The record as a debug data file (WriteImageDataFile).
    std::int32_t WriteDataFile(const char* path, const std::uint32_t* callerValue) const;

    LUMX_IMAGE& Record() { return m_record; }

private:
    LUMX_IMAGE m_record{};
    TKMemory m_planes[3];
};

// Row pointers over a plane owned elsewhere, optionally with spare rows of its own at the end.
class RowTable {
public:
    RowTable() = default;
    // Room for `capacity` row pointers.
    explicit RowTable(std::int32_t capacity) { Reserve(capacity); }
    // Reallocates the row array only when n differs from the room it has (its rows are dropped).
    void Reserve(std::int32_t n);
    std::int32_t Capacity() const { return static_cast<std::int32_t>(m_rows.capacity()); }
    // Row i at base + i · width · bytes per sample; returns the row count.
    std::int32_t Attach(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample);
    // Rows 0 .. rows − n − 1 point n rows further down; the last n rows into the spare memory.
    std::int32_t AttachWithSpare(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample,
                                 std::int32_t spare);
    // Over a list of row pointers, arranged so that the table still reads the unchanged image
    // while source rows 0 .. n − 1 may be overwritten: entry i takes source row i + n, the last
    // n entries spare rows, and every source row is copied down into its entry, bottom row
    // first. For n ≤ 1 the table takes the source pointers as they are.
    std::int32_t AttachShifted(std::uint8_t* const* source, std::int32_t width, std::int32_t rows,
                               std::int32_t bytesPerSample, std::int32_t n);
    // Bins the table's image by fx × fy (factors below 1 count as 1) into the target's rows:
    // target sample (x, y) is the rounded mean of the block at (fx · x, fy · y), for the
    // width / fx × rows / fy whole blocks. The target may be this table (binning in place).
    // 0, or 2 for samples other than 8 or 16 bits or a target that does not hold the result.
    std::int32_t BinRows(std::int32_t fx, std::int32_t fy, const RowTable& target) const;
    void FreeRows();

    std::uint8_t* Row(std::int32_t i) const { return m_rows[static_cast<std::size_t>(i)]; }
    std::uint8_t* const* RowPointers() const { return m_rows.data(); }
    std::int32_t Rows() const { return static_cast<std::int32_t>(m_rows.size()); }
    std::int32_t Width() const { return m_nWidth; }
    std::int32_t BytesPerSample() const { return m_nBytesPerSample; }

private:
    // Sets the geometry and sizes the spare memory to n rows; returns the row bytes.
    std::size_t Prepare(std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample, std::int32_t spare);

    std::vector<std::uint8_t*> m_rows;
    std::vector<std::uint8_t> m_spare;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nBytesPerSample = 0;
};

}  // namespace vyk::lumbrix
