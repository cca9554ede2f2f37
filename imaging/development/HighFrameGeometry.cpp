/*
 * Turns a region and two images into the start cell, counts, strides and row pointers of a
 * HighFrameState, and bins row pairs. Attach must have returned true before Normalise, which
 * dereferences all three pointers, and Begin relies on the start cell and input stride that
 * Normalise leaves.
 */
#include "imaging/development/HighFrameGeometry.h"

#include <algorithm>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

namespace gravimund::highframe {

bool Attach(HighFrameState& state, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    state.region = region;
    state.input = input;
    state.output = output;
    return region != nullptr && input != nullptr && output != nullptr;
}

void Normalise(HighFrameState& state, int bayerOffset)
{
    CBereich_Offset& region = *state.region;
    region.firstRow = std::max(region.firstRow, 0);
    region.firstCol = std::max(region.firstCol, 0);
    region.lastRow = std::min(region.lastRow, state.input->rows - 1);
    region.lastCol = std::min(region.lastCol, state.input->cols - 1);
    // Down to the even row, then one further if bit 1 of the offset is set: first row 5 starts at
    // 4 for offset 0, and at 5 for offset 2.
    state.startRow = region.firstRow - region.firstRow % 2 + ((bayerOffset >> 1) & 1);
    state.startCol = region.firstCol - region.firstCol % 2 + (bayerOffset & 1);
    state.rowCount = region.lastRow - state.startRow + 1;
    state.colCount = region.lastCol - state.startCol + 1;
    state.inStride = state.input->cols;
    state.outStride = state.output->cols;
}

bool Holds(const HighFrameState& state, int rows, int columns)
{
    return state.input->data != nullptr && state.output->data != nullptr && state.output->rows >= rows &&
           state.output->cols >= columns;
}

void Begin(HighFrameState& state, int rowsBelowStart)
{
    state.inRow = state.input->data + (state.startRow + rowsBelowStart) * state.inStride + state.startCol;
    state.outRow = state.output->data;
}

void BinnedRow(const uint16_t* top, const uint16_t* lower, uint16_t* out, int columns)
{
    // The last group of four columns gives no output: 12 columns run j = 0 and 4 and write four
    // values.
    for (int j = 0; j < columns - 4; j += 4) {
        *out++ = static_cast<uint16_t>((uint32_t{top[j]} + top[j + 2] + lower[j] + lower[j + 2]) >> 2);
        *out++ = static_cast<uint16_t>((uint32_t{top[j + 1]} + top[j + 3] + lower[j + 1] + lower[j + 3]) >> 2);
    }
}

}  // namespace gravimund::highframe
