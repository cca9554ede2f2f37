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

    LUMX_IMAGE& Record() { return m_record; }

private:
    LUMX_IMAGE m_record{};
    TKMemory m_planes[3];
};

// Row pointers over a plane owned elsewhere, optionally with spare rows of its own at the end.
class RowTable {
public:
    // Row i at base + i · width · bytes per sample; returns the row count.
    std::int32_t Attach(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample);
    // Rows 0 .. rows − n − 1 point n rows further down; the last n rows into the spare memory.
    std::int32_t AttachWithSpare(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample,
                                 std::int32_t spare);
    void FreeRows();

    std::uint8_t* Row(std::int32_t i) const { return m_rows[static_cast<std::size_t>(i)]; }
    std::int32_t Rows() const { return static_cast<std::int32_t>(m_rows.size()); }

private:
    std::vector<std::uint8_t*> m_rows;
    std::vector<std::uint8_t> m_spare;
};

}  // namespace vyk::lumbrix
