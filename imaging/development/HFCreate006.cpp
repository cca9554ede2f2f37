#include "imaging/development/HFCreate006.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HighFrameGeometry.h"

namespace {

using gravimund::highframe::RoundDown;

// Rows and columns shrunk to the output: rowsPerOutputRow input rows per output row when the
// output is short of rows, at most two input columns per output column.
void Shrink(HighFrameState& state, int rowsPerOutputRow)
{
    state.rowCount = RoundDown(state.rowCount, 2);
    if (state.output->rows < state.rowCount / rowsPerOutputRow)
        state.rowCount = rowsPerOutputRow * state.output->rows;
    state.colCount = std::min(RoundDown(state.colCount, 2), 2 * state.output->cols);
}

// The next output row from the current input row and lowerRow rows below; then advance rows on.
void BinRow(HighFrameState& state, int lowerRow, int advance)
{
    gravimund::highframe::BinnedRow(state.inRow, state.inRow + lowerRow * state.inStride, state.outRow,
                                    state.colCount);
    state.inRow += advance * state.inStride;
    state.outRow += state.outStride;
}

// Whether the rows first, first + step, … below end give output: 1 yes, 0 none, -1 the planes'
// samples are missing. The shrinking keeps every write inside the output.
int Ready(const HighFrameState& state, int first, int end)
{
    if (first >= end || state.colCount <= 4)
        return 0;
    return gravimund::highframe::Holds(state, 0, 0) ? 1 : -1;
}

}  // namespace

HFCreate006::~HFCreate006() = default;
HFCreate007::~HFCreate007() = default;

int HFCreate006::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    if (!gravimund::highframe::Attach(state_, region, input, output))
        return -1;
    Vorbereiten(bayerOffset);
    const int end = state_.rowCount - 10;
    const int ready = Ready(state_, 0, end);
    if (ready <= 0)
        return ready;
    Beginne();
    for (int row = 0; row < end; row += 5)
        ZeileBerechnen();
    return 0;
}

int HFCreate006::Vorbereiten(int bayerOffset)
{
    gravimund::highframe::Normalise(state_, bayerOffset);
    Shrink(state_, 5);
    return 0;
}

void HFCreate006::Beginne()
{
    gravimund::highframe::Begin(state_, 0);
}

void HFCreate006::ZeileBerechnen()
{
    BinRow(state_, 2, 5);
}

int HFCreate007::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    if (!gravimund::highframe::Attach(state_, region, input, output))
        return -1;
    Vorbereiten(bayerOffset);
    const int end = state_.rowCount - 20;
    const int ready = Ready(state_, 2, end);
    if (ready <= 0)
        return ready;
    Beginne();
    for (int row = 2; row < end; row += 20) {
        ZeileBerechnen();
        ZeileBerechnen2();
    }
    return 0;
}

int HFCreate007::Vorbereiten(int bayerOffset)
{
    gravimund::highframe::Normalise(state_, bayerOffset);
    Shrink(state_, 10);
    return 0;
}

void HFCreate007::Beginne()
{
    gravimund::highframe::Begin(state_, 2);
}

void HFCreate007::ZeileBerechnen()
{
    BinRow(state_, 6, 11);
}

void HFCreate007::ZeileBerechnen2()
{
    BinRow(state_, 4, 9);
}
