#pragma once
// What a HighFrame builder keeps between its steps: the region and the two images, the start
// cell (the first cell that begins with the colour of pattern offset 0), the rows and columns to
// process, the row strides and the running row positions.
#include <cstdint>

class CBereich_Offset;
class CI2Matrix;

struct HighFrameState {
    CBereich_Offset* region = nullptr;
    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int startRow = 0;
    int startCol = 0;
    int rowCount = 0;
    int colCount = 0;
    int64_t inStride = 0;
    int64_t outStride = 0;
    const uint16_t* inRow = nullptr;
    uint16_t* outRow = nullptr;
};
