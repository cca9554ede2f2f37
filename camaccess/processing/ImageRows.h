#pragma once

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// Row pointers over one or three 16-bit planes owned elsewhere, for the demosaicing kernels.
class ImageRows {
public:
    // Releases the three row arrays.
    void Clear();
    // The first array gets the rows of the plane (stride samples apart).
    void AttachMono(std::uint16_t* plane, std::int32_t stride, std::int32_t rows, std::int32_t bits);
    // The third array gets the rows of plane a, the second those of b, the first those of c.
    void AttachRgb(std::uint16_t* a, std::uint16_t* b, std::uint16_t* c, std::int32_t stride, std::int32_t rows,
                   std::int32_t bits);
    // Releases the arrays and zeroes stride and row count.
    void Free();

    std::uint16_t* const* First() const { return m_rows[0].data(); }
    std::uint16_t* const* Second() const { return m_rows[1].data(); }
    std::uint16_t* const* Third() const { return m_rows[2].data(); }
    std::int32_t Stride() const { return m_nStride; }
    std::int32_t Rows() const { return m_nRows; }
    std::int32_t BytesPerPixel() const { return m_nBytesPerPixel; }

private:
    void Attach(int array, std::uint16_t* plane);

    std::vector<std::uint16_t*> m_rows[3];
    std::int32_t m_nStride = 0;
    std::int32_t m_nRows = 0;
    std::int32_t m_nBytesPerPixel = 0;
};

}  // namespace vyk::lumbrix
