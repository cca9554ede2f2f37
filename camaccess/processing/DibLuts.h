#pragma once

#include "camaccess/api/Lumbrix.h"
#include "Toolkit/Common/TKMemory.h"

#include <cstdint>

namespace vyk::lumbrix {

// Entries of a display table for samples of `bits` bits: 1 << max(bits, 8).
std::int32_t LutSizeForBitDepth(std::int32_t bits);

// Bytes of the 24-bit bitmap of an image: rows of width × 3 bytes padded to four.
std::int32_t DibSize(const LUMX_IMAGE& image);
std::int64_t DibSize(std::uint32_t width, std::uint32_t height);

// The four display tables (grey, red, green, blue) of one common length that map input
// samples to 8-bit bitmap values, held back to back in one memory.
class DibLuts {
public:
    std::int32_t Length() const { return m_nLength; }
    // Sizes all four tables and fills them with the identity ramp.
    void Resize(std::int32_t length);
    // Resizes to the caller's length when the tables have none yet; then copies min(current,
    // length) entries of each table, and a null table becomes the ramp. 0 equal lengths, 1 the
    // caller's are shorter (the rest keeps its entries), 2 longer (the rest is ignored).
    std::int32_t Set(const std::uint8_t* grey, const std::uint8_t* red, const std::uint8_t* green,
                     const std::uint8_t* blue, std::int32_t length);
    // 0 red, 1 green, 2 blue, any other the grey table.
    const std::uint8_t* Table(int k) const;

    // The bitmap kernels on the tables; results as MonoToDib, BayerToDib and RgbToDib.
    std::int32_t ConvertMono(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const;
    std::int32_t ConvertBayer(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const;
    std::int32_t ConvertRgb(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const;

private:
    // Entry i = i · 255 / (length − 1) rounded; a one-entry table holds 0.
    void FillRamp(std::uint8_t* table) const;
    std::uint8_t* MutableTable(int k) const;

    TKMemory m_memory;
    std::int32_t m_nLength = 0;
};

// The bitmap kernels: samples (8-bit planes for up to 8 bits, else 16-bit) through tables of
// `length` entries into a bottom-up 24-bit bitmap with zeroed row padding. A sample beyond the
// table reads its last entry. 0, 1 when the bitmap is smaller than stride × height, 2 when a
// table is shorter than LutSizeForBitDepth(bits).
std::int32_t MonoToDib(const void* grey, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                       const std::uint8_t* table, std::int32_t length, std::uint8_t* dib, std::int64_t size);
// Each mosaic site through the table of its colour, as a grey triple: pattern codes 1 to 4
// give the even row's green (or red or blue) its table and the odd row's green the grey table;
// any other code uses the grey table everywhere. tables: grey, red, green, blue.
std::int32_t BayerToDib(const void* mosaic, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                        std::uint32_t pattern, const std::uint8_t* const tables[4], std::int32_t length,
                        std::uint8_t* dib, std::int64_t size);
// tables: red, green, blue.
std::int32_t RgbToDib(const void* red, const void* green, const void* blue, std::uint32_t width, std::uint32_t height,
                      std::uint32_t bits, const std::uint8_t* const tables[3], std::int32_t length, std::uint8_t* dib,
                      std::int64_t size);

// Kind of bitmap conversion an image allows: 1 a grey plane, 2 a Bayer mosaic in one plane,
// 3 three colour planes; 0 none. `size` receives the bitmap size in every case.
// Returns 0 when convertible.
std::int32_t CheckDibConversion(const LUMX_IMAGE& image, std::int32_t* kind, std::int32_t* size);

// Describes the target as the bitmap of the source (bits 8, channel code, pattern, size, the
// attribute and tick words, valid-bit mask 255) and converts into its plane 0. 1 for a null
// target, a kind ≤ 0 or above 3, or no bitmap buffer; else the kernel's result.
std::int32_t ConvertImageToDib(const DibLuts& luts, const LUMX_IMAGE& source, std::int32_t kind, std::int32_t size,
                               LUMX_IMAGE* target);
// CheckDibConversion, then ConvertImageToDib when the source is convertible.
std::int32_t ConvertImageToDibIfPossible(const DibLuts& luts, const LUMX_IMAGE& source, LUMX_IMAGE* target);

}  // namespace vyk::lumbrix
