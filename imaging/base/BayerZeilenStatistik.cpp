/*
 * Adds up the samples and squared samples of two interleaved column classes per row, then turns
 * the sums into means and, for the second entry point, into deviations. Both entry points first
 * ask PairCount for the number of column pairs and return before touching an output array when it
 * is 0. The same count later divides every class sum, so the divisor is at least 1. Rows go two at
 * a time, and one output index serves all four classes of a row pair.
 */
#include "imaging/base/BayerZeilenStatistik.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"

namespace {

struct ClassSums {
    int64_t sum = 0;
    // 64 bits are needed because a single squared sample can already reach 65535 × 65535 =
    // 4294836225, beyond a signed 32-bit int.
    int64_t squares = 0;
};

// The sums of both classes of one row over the column pairs; pairCount pairs from firstColumn.
void RowSums(const CI2Matrix* m, int row, int firstColumn, int pairCount, ClassSums& first, ClassSums& second)
{
    const uint16_t* line = m->data + static_cast<ptrdiff_t>(row) * m->cols + firstColumn;
    for (int k = 0; k < pairCount; ++k) {
        const int64_t a = line[2 * k];
        const int64_t b = line[2 * k + 1];
        first.sum += a;
        first.squares += a * a;
        second.sum += b;
        second.squares += b * b;
    }
}

// Pairs (c, c + 1) from first to last column, or 0 when they do not all lie in the row.
int PairCount(const CI2Matrix* m, int firstColumn, int lastColumn)
{
    if (!gravimund::HasSamples(m) || gravimund::SampleCount(m->rows, m->cols) == 0 || firstColumn < 0 ||
        lastColumn < firstColumn)
        return 0;
    // With columns 1 to 6 this gives 5 / 2 + 1 = 3 pairs, whose last sample is column 1 + 4 + 1 =
    // 6. Columns 1 to 7 give 4 pairs ending at column 8, so a row of 8 columns is refused as a
    // whole rather than shortened.
    const int pairs = (lastColumn - firstColumn) / 2 + 1;
    return firstColumn + 2 * (pairs - 1) + 1 < m->cols ? pairs : 0;
}

struct ClassOutput {
    int* rows;
    float* means;
    float* deviations;
};

void WriteStatistics(const ClassOutput& out, int index, int row, const ClassSums& sums, int k)
{
    out.rows[index] = row;
    out.means[index] = static_cast<float>(sums.sum) / static_cast<float>(k);
    // The sample deviation divides by k − 1, so a single sample has to leave before that division.
    if (k < 2) {
        out.deviations[index] = 0.0F;
        return;
    }
    // The spread comes from the 64-bit sums in double precision: in single precision the two
    // terms of bright samples cancel to nothing. Rounding can still take a constant class just
    // below 0.
    const double sum = static_cast<double>(sums.sum);
    // For samples 10 and 14 the sum is 24 and the squares 296, so the spread is 296 − 576 / 2 = 8
    // and the deviation the root of 8 / 1, about 2.83.
    const double spread = static_cast<double>(sums.squares) - sum * sum / k;
    out.deviations[index] = spread > 0.0 ? static_cast<float>(std::sqrt(spread / (k - 1))) : 0.0F;
}

}  // namespace

int BayerZeilenMittelwerte(const CI2Matrix* m, int firstColumn, int lastColumn, int rowLimit, int* rowA,
                           int* meanA, int* rowB, int* meanB, int* rowC, int* meanC, int* rowD, int* meanD)
{
    const int pairs = PairCount(m, firstColumn, lastColumn);
    if (pairs == 0)
        return 0;
    // The arrays carry no capacity here, so the caller must provide an entry for each row pair
    // this bound admits; a limit of 0 or below admits none.
    const int rows = (rowLimit < m->rows ? rowLimit : m->rows) / 2 * 2;
    int written = 0;
    for (int y = 0; y + 1 < rows; y += 2, ++written) {
        ClassSums a, b, c, d;
        RowSums(m, y, firstColumn, pairs, a, b);
        RowSums(m, y + 1, firstColumn, pairs, c, d);
        rowA[written] = y;
        meanA[written] = static_cast<int>(a.sum / pairs);
        rowB[written] = y;
        meanB[written] = static_cast<int>(b.sum / pairs);
        rowC[written] = y + 1;
        meanC[written] = static_cast<int>(c.sum / pairs);
        rowD[written] = y + 1;
        meanD[written] = static_cast<int>(d.sum / pairs);
    }
    return written;
}

int BayerZeilenStatistik(const CI2Matrix* m, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int capacity, int* rowA, float* meanA, float* devA, int* rowB, float* meanB, float* devB,
                         int* rowC, float* meanC, float* devC, int* rowD, float* meanD, float* devD)
{
    const int pairs = PairCount(m, firstColumn, lastColumn);
    if (pairs == 0 || capacity < 2 || firstRow < 0)
        return 0;
    // An odd capacity loses its last entry: from row 10 with capacity 5 the row bound is 14, which
    // would admit rows 10, 12 and 14, but only 2 entries exist, so the loop also has to test
    // written.
    const int entries = capacity / 2;
    for (int* rowArray : {rowA, rowB, rowC, rowD})
        std::memset(rowArray, 0, static_cast<size_t>(entries) * sizeof(int));
    for (float* meanArray : {meanA, meanB, meanC, meanD})
        std::memset(meanArray, 0, static_cast<size_t>(entries) * sizeof(float));
    const ClassOutput outputs[4] = {{rowA, meanA, devA}, {rowB, meanB, devB}, {rowC, meanC, devC}, {rowD, meanD, devD}};
    const int64_t lastPairRow = std::min<int64_t>(static_cast<int64_t>(firstRow) + capacity - 1, lastRow);
    int written = 0;
    for (int64_t y = firstRow; y <= lastPairRow && y + 1 < m->rows && written < entries; y += 2, ++written) {
        ClassSums sums[4];
        RowSums(m, static_cast<int>(y), firstColumn, pairs, sums[0], sums[1]);
        RowSums(m, static_cast<int>(y) + 1, firstColumn, pairs, sums[2], sums[3]);
        // c >> 1 sends classes 0 and 1 to row y and classes 2 and 3 to row y + 1.
        for (int c = 0; c < 4; ++c)
            WriteStatistics(outputs[c], written, static_cast<int>(y + (c >> 1)), sums[c], pairs);
    }
    return written;
}
