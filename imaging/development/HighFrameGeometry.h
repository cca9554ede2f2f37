#pragma once
// What the HighFrame builders share: the start cell of the region and the half-width binning of
// one output row. Internal to the library.
#include <cstdint>

class CBereich_Offset;
class CI2Matrix;

namespace gravimund::highframe {

// The first row and column of the cell that begins with the colour of pattern offset 0, and the
// rows and columns from there to the region's last row and column (not yet rounded).
struct Start {
    int row = 0;
    int col = 0;
    int rows = 0;
    int cols = 0;
};

// Clamps the region in place to the input (first row and column at least 0, last row and column
// at most the input's last one) and finds the start cell for the pattern offset.
Start Normalise(CBereich_Offset& region, const CI2Matrix& input, int bayerOffset);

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
