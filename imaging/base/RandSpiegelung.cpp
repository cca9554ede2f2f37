#include "imaging/base/RandSpiegelung.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"

using gravimund::CopyRows;
using gravimund::HasSamples;
using gravimund::SampleCount;

namespace {

uint16_t* Row(CI2Matrix* image, int64_t row)
{
    return image->data + row * image->cols;
}

void CopyRow(CI2Matrix* image, int64_t from, int64_t to)
{
    CopyRows(Row(image, from), image->cols, Row(image, to), image->cols, 1, image->cols);
}

// Sets samples [from, to) of the row; every byte takes the same value.
void FillRow(CI2Matrix* image, int64_t row, int64_t from, int64_t to, uint8_t byte)
{
    if (to > from)
        std::memset(Row(image, row) + from, byte, static_cast<size_t>(to - from) * sizeof(uint16_t));
}

}  // namespace

int BVA_RandSpiegelung(const CBereich* region, CI2Matrix* image)
{
    using namespace gravimund;
    return BVA_RandSpiegelung(region, image, kRandOben | kRandUnten | kRandLinks | kRandRechts);
}

int BVA_RandSpiegelung(const CBereich* region, CI2Matrix* image, int sides)
{
    using namespace gravimund;
    if (region == nullptr || !HasSamples(image))
        return -1;
    const int64_t rows = image->rows;
    const int64_t cols = image->cols;
    const int64_t firstRow = region->firstRow;
    const int64_t firstCol = region->firstCol;
    const int64_t lastRow = region->lastRow;
    const int64_t lastCol = region->lastCol;
    if (firstCol > cols / 2 || firstRow > rows / 2 || lastCol < cols / 2 || lastRow < rows / 2)
        return -1;
    if (SampleCount(image->rows, image->cols) == 0)
        return 0;

    if (sides & kRandOben)
        for (int64_t k = 0; k < firstRow; ++k)
            CopyRow(image, firstRow + k, firstRow - 1 - k);
    if (sides & kRandUnten)
        for (int64_t k = 0; k <= rows - lastRow - 2; ++k)
            CopyRow(image, lastRow - k, lastRow + 1 + k);
    for (int64_t r = 0; r < rows; ++r) {
        uint16_t* row = Row(image, r);
        if (sides & kRandLinks)
            for (int64_t k = 0; k < firstCol; ++k)
                row[firstCol - 1 - k] = row[firstCol + k];
        if (sides & kRandRechts)
            for (int64_t k = 0; k <= cols - lastCol - 2; ++k)
                row[lastCol + 1 + k] = row[lastCol - k];
    }
    return 0;
}

int SetMatrixRand(const CBereich* region, int fill, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    if (region == nullptr || !HasSamples(first) || !HasSamples(second) || !HasSamples(third))
        return -1;
    for (const CI2Matrix* other : {second, third})
        if (other->rows != first->rows || other->cols != first->cols)
            return -1;
    const int64_t rows = std::max(first->rows, 0);
    const int64_t cols = std::max(first->cols, 0);
    const uint8_t byte = static_cast<uint8_t>(std::max(fill, 0) & 0xFF);
    // The region clipped to the image: rows [top, bottom) and columns [left, right) keep their
    // samples; an empty or outside region leaves nothing to keep.
    const int64_t top = std::clamp<int64_t>(region->firstRow, 0, rows);
    const int64_t bottom = std::clamp<int64_t>(int64_t{region->lastRow} + 1, 0, rows);
    const int64_t left = std::clamp<int64_t>(region->firstCol, 0, cols);
    const int64_t right = std::clamp<int64_t>(int64_t{region->lastCol} + 1, 0, cols);
    for (CI2Matrix* image : {first, second, third}) {
        for (int64_t r = 0; r < rows; ++r) {
            if (r < top || r >= bottom) {
                FillRow(image, r, 0, cols, byte);
            } else {
                FillRow(image, r, 0, left, byte);
                FillRow(image, r, right, cols, byte);
            }
        }
    }
    return 0;
}
