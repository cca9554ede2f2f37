#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// Entries of a display table for samples of `bits` bits: 1 << max(bits, 8).
std::int32_t LutSizeForBitDepth(std::int32_t bits);

// Bytes of the 24-bit bitmap of an image: rows of width × 3 bytes padded to four.
std::int32_t DibSize(const LUMX_IMAGE& image);

// The four display tables (grey, red, green, blue) of one common length that map input
// samples to 8-bit bitmap values.
class DibLuts {
public:
    std::int32_t Length() const { return m_nLength; }
    // Sizes all four tables and fills them with the identity ramp.
    void Resize(std::int32_t length);
    // Copies min(current, length) entries of each table; a null table becomes the ramp.
    // 0 equal lengths, 1 the caller's are shorter, 2 longer (the rest ignored).
    std::int32_t Set(const std::uint8_t* grey, const std::uint8_t* red, const std::uint8_t* green,
                     const std::uint8_t* blue, std::int32_t length);
    // 0 red, 1 green, 2 blue, any other the grey table.
    const std::uint8_t* Table(int k) const;

private:
    void FillRamp(std::uint8_t* table);
    std::uint8_t* MutableTable(int k);

    std::vector<std::uint8_t> m_tables;
    std::int32_t m_nLength = 0;
};

// Kind of bitmap conversion an image allows: 1 a grey plane, 2 a Bayer mosaic in one plane,
// 3 three colour planes; 0 none. `size` receives the bitmap size in every case.
// Returns 0 when convertible.
std::int32_t CheckDibConversion(const LUMX_IMAGE& image, std::int32_t* kind, std::int32_t* size);

// Converts the source into the 24-bit bottom-up bitmap in the target's plane 0 and describes
// the target; 0, or 1 when the target or kind is unusable. The Bayer kind maps each sample
// through the grey table until the pipeline's demosaicing lands.
std::int32_t ConvertImageToDib(const DibLuts& luts, const LUMX_IMAGE& source, std::int32_t kind, std::int32_t size,
                               LUMX_IMAGE* target);

}  // namespace vyk::lumbrix
