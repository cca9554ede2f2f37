#include "imaging/development/HFCreate006.h"

#include <algorithm>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HighFrameGeometry.h"

namespace {

using gravimund::highframe::RoundDown;

// Start, strides, and rows and columns shrunk to the output: at most rowsPerOutputRow input rows
// per output row when the output is short of rows, at most two input columns per output column.
bool Prepare(HighFrameBinningState& state, int bayerOffset, int rowsPerOutputRow)
{
    if (state.region == nullptr || state.input == nullptr || state.output == nullptr)
        return false;
    const CI2Matrix* input = state.input;
    const CI2Matrix* output = state.output;
    const auto start = gravimund::highframe::Normalise(*state.region, *input, bayerOffset);
    state.startRow = start.row;
    state.startCol = start.col;
    state.rowCount = RoundDown(start.rows, 2);
    if (output->rows < state.rowCount / rowsPerOutputRow)
        state.rowCount = rowsPerOutputRow * output->rows;
    state.colCount = std::min(RoundDown(start.cols, 2), 2 * output->cols);
    state.inStride = input->cols;
    state.outStride = output->cols;
    return true;
}

void Begin(HighFrameBinningState& state, int rowsBelowStart)
{
    state.inRow = state.input->data + (state.startRow + rowsBelowStart) * state.inStride + state.startCol;
    state.outRow = state.output->data;
}

void BinRow(HighFrameBinningState& state, int lowerRow, int advance)
{
    gravimund::highframe::BinnedRow(state.inRow, state.inRow + lowerRow * state.inStride, state.outRow,
                                    state.colCount);
    state.inRow += advance * state.inStride;
    state.outRow += state.outStride;
}

bool HasPlanes(const HighFrameBinningState& state)
{
    return state.input->data != nullptr && state.output->data != nullptr;
}

}  // namespace

HFCreate006::~HFCreate006() = default;
HFCreate007::~HFCreate007() = default;

int HFCreate006::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    state_.region = region;
    state_.input = input;
    state_.output = output;
    if (Vorbereiten(bayerOffset) != 0)
        return -1;
    const int end = state_.rowCount - 10;
    if (end <= 0 || state_.colCount <= 4)
        return 0;
    if (!HasPlanes(state_))
        return -1;
    Beginne();
    for (int row = 0; row < end; row += 5)
        ZeileBerechnen();
    return 0;
}

int HFCreate006::Vorbereiten(int bayerOffset)
{
    return Prepare(state_, bayerOffset, 5) ? 0 : -1;
}

void HFCreate006::Beginne()
{
    Begin(state_, 0);
}

void HFCreate006::ZeileBerechnen()
{
    BinRow(state_, 2, 5);
}

int HFCreate007::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    state_.region = region;
    state_.input = input;
    state_.output = output;
    if (Vorbereiten(bayerOffset) != 0)
        return -1;
    const int end = state_.rowCount - 20;
    if (end <= 2 || state_.colCount <= 4)
        return 0;
    if (!HasPlanes(state_))
        return -1;
    Beginne();
    for (int row = 2; row < end; row += 20) {
        ZeileBerechnen();
        ZeileBerechnen2();
    }
    return 0;
}

int HFCreate007::Vorbereiten(int bayerOffset)
{
    return Prepare(state_, bayerOffset, 10) ? 0 : -1;
}

void HFCreate007::Beginne()
{
    Begin(state_, 2);
}

void HFCreate007::ZeileBerechnen()
{
    BinRow(state_, 6, 11);
}

void HFCreate007::ZeileBerechnen2()
{
    BinRow(state_, 4, 9);
}
