#pragma once

// The defect-list commands of LUMX_Dispatch 3 and the exchange of defect maps with the clients'
// list records, on a map the caller holds. A defect's words are those of the defect-list word
// format: a point (column, row), a column or double column (column, first row, last row), a row
// (row, first column, last column), a cluster (first column, first row, width, height).

#include "camaccess/api/Lumbrix.h"
#include "imaging/defects/CBlemishPixel.h"

#include <cstdint>

namespace vyk::lumbrix {

// The command record as it crosses the library: packed, the data pointer at byte 10.
inline constexpr std::size_t kListCommandBytes = 18;

// One command on the map (see CBildverarbeitung::BlemishListCommand); unknown codes do nothing.
void RunListCommand(CBlemishPixel2& map, void* record);

// A client's input list into the map: 0 (a size of 0 or below is no list), or 41 when it cannot
// be read (the map is then unchanged).
std::int32_t ReadDefectList(const LumxDefectBuffer* list, CBlemishPixel2& map);
// The map into the client's list of capacity / 2 words: 0 with the bytes written as its size,
// 17 with the bytes needed, 2 for a missing list or a map that does not fit the format.
std::int32_t WriteDefectList(CBlemishPixel2& map, LumxDefectBuffer* list, std::int32_t capacity);

}  // namespace vyk::lumbrix
