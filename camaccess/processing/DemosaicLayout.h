#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// Bayer layout index of the demosaicing kernels (colour-mask code − 1): 0 GRBG, 1 RGGB, 2 GBRG,
// 3 BGGR; the first two letters are the even row at even and odd columns. Bit 0 set: the
// top-left sample is not green; bit 1 set: row 0 carries blue.
namespace bayer {

// A colour-mask code as layout index; codes outside 1..4 read as GRBG, the layout that the
// facade's region offset gives them.
constexpr std::int32_t LayoutOfCode(std::int32_t code) { return code >= 1 && code <= 4 ? code - 1 : 0; }
// The layout seen one column further right.
constexpr std::int32_t ColumnShift(std::int32_t layout) { return layout ^ 1; }
// The layout seen one row further down.
constexpr std::int32_t RowShift(std::int32_t layout) { return 3 - layout; }
// The layout of the mosaic read column by column.
constexpr std::int32_t Transpose(std::int32_t layout) { return layout == 0 ? 2 : (layout == 2 ? 0 : layout); }
// Parity of the green columns of row `row`.
constexpr std::int32_t GreenColumnParity(std::int32_t layout, std::int32_t row) { return ((layout & 1) + row) & 1; }
// Whether row `row` carries blue (else red).
constexpr bool RowIsBlue(std::int32_t layout, std::int32_t row) { return (((layout >> 1) + row) & 1) != 0; }

}  // namespace bayer
}  // namespace vyk::lumbrix
