#pragma once
// The steps the HighFrame builders share. Internal to the library.
#include <cstdint>

#include "imaging/development/HighFrameState.h"

namespace gravimund::highframe {

// Stores the region and the images; false when one is missing.
bool Attach(HighFrameState& state, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output);

// Clamps the region in place to the input (first row and column at least 0, last row and column
// at most the input's last one), finds the start cell for the pattern offset and the rows and
// columns from there to the region's end (not yet rounded), and takes the strides.
void Normalise(HighFrameState& state, int bayerOffset);

// True when both images have samples and the output holds rows × columns.
bool Holds(const HighFrameState& state, int rows, int columns);

// The input at the start cell, rowsBelowStart rows lower; the output at its first sample.
void Begin(HighFrameState& state, int rowsBelowStart);

// n rounded down to a multiple of k (k > 0); a count of 0 or below stays as it is.
inline int RoundDown(int n, int k)
{
    return n > 0 ? n - n % k : n;
}

// Blocks of blockRows rows whose first row lies before r0 + n.
inline int BlocksBefore(int n, int blockRows)
{
    return n > 0 ? (n + blockRows - 1) / blockRows : 0;
}

// One half-width output row from two input rows of the same colours: each output value is the
// truncated mean of four same-colour values (columns j and j + 2 of both rows), two values per
// four input columns while j < columns − 4.
void BinnedRow(const uint16_t* top, const uint16_t* lower, uint16_t* out, int columns);

}  // namespace gravimund::highframe
