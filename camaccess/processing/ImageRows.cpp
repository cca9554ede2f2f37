/*
 * Builds arrays of row pointers over planes it does not own, so the pointers hold only while those
 * planes stay in place. Each attach replaces the former arrays.
 */
#include "camaccess/processing/ImageRows.h"

#include <algorithm>

namespace vyk::lumbrix {

void ImageRows::Clear()
{
    for (auto& rows : m_rows) {
        rows.clear();
        rows.shrink_to_fit();
    }
}

void ImageRows::Attach(int array, std::uint16_t* plane)
{
    auto& rows = m_rows[array];
    rows.resize(static_cast<std::size_t>(m_nRows));
    for (std::int32_t i = 0; i < m_nRows; ++i) {
        // The stride counts 16-bit samples, not bytes.
        rows[static_cast<std::size_t>(i)] = plane + static_cast<std::ptrdiff_t>(i) * m_nStride;
    }
}

void ImageRows::AttachMono(std::uint16_t* plane, std::int32_t stride, std::int32_t rows, std::int32_t bits)
{
    Clear();
    m_nStride = stride;
    m_nRows = std::max(rows, 0);
    m_nBytesPerPixel = (bits + 7) / 8;
    Attach(0, plane);
}

void ImageRows::AttachRgb(std::uint16_t* a, std::uint16_t* b, std::uint16_t* c, std::int32_t stride,
                          std::int32_t rows, std::int32_t bits)
{
    // Without this, arrays of an earlier attach could outlive their planes.
    Clear();
    m_nStride = stride;
    m_nRows = std::max(rows, 0);
    // For 12 bits this is 3 × 2 = 6.
    m_nBytesPerPixel = 3 * ((bits + 7) / 8);
    Attach(2, a);
    Attach(1, b);
    Attach(0, c);
}

void ImageRows::Free()
{
    Clear();
    m_nStride = 0;
    m_nRows = 0;
}

}  // namespace vyk::lumbrix
