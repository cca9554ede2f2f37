/*
 * Copies evenly spaced samples of one row or column into caller arrays, and can write a row back
 * from such arrays. An index is first turned into a pointer to the line's first sample, null when
 * the plane or index is unusable. One shared loop then walks from there with stride 1 for a row or
 * cols for a column. The pair functions run their own loops, since each step handles two arrays.
 */
#include "imaging/base/Profile.h"

#include <cstddef>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"

namespace {

// The samples first, first + step … of one line (a row: stride 1, a column: stride cols) that
// holds length samples; 0 unless all of them fit the capacity.
int LineProfile(const uint16_t* line, ptrdiff_t stride, int length, int first, int step, int capacity,
                int* positions, int* values)
{
    // Rounds up so that a partial last step counts: 5 samples at step 2 give (5 + 1) / 2 = 3
    // entries from 0 and (4 + 1) / 2 = 2 entries from 1.
    const int entries = length > first ? (length - first + step - 1) / step : 0;
    if (entries == 0 || capacity < entries || positions == nullptr || values == nullptr)
        return 0;
    for (int k = 0; k < entries; ++k) {
        const int at = first + k * step;
        positions[k] = at;
        // The ptrdiff_t stride widens the product, which for a tall column can exceed the int
        // range.
        values[k] = line[at * stride];
    }
    return entries;
}

bool Readable(const CI2Matrix* m)
{
    // rows and cols are read only after HasSamples has accepted the pointer.
    return gravimund::HasSamples(m) && gravimund::SampleCount(m->rows, m->cols) > 0;
}

const uint16_t* Row(const CI2Matrix* m, int row)
{
    return Readable(m) && row >= 0 && row < m->rows ? m->data + static_cast<ptrdiff_t>(row) * m->cols : nullptr;
}

const uint16_t* Column(const CI2Matrix* m, int column)
{
    return Readable(m) && column >= 0 && column < m->cols ? m->data + column : nullptr;
}

int RowProfile(const CI2Matrix* m, int row, int first, int step, int capacity, int* positions, int* values)
{
    const uint16_t* line = Row(m, row);
    return line != nullptr ? LineProfile(line, 1, m->cols, first, step, capacity, positions, values) : 0;
}

int ColumnProfile(const CI2Matrix* m, int column, int first, int step, int capacity, int* positions, int* values)
{
    const uint16_t* line = Column(m, column);
    return line != nullptr ? LineProfile(line, m->cols, m->rows, first, step, capacity, positions, values) : 0;
}

// The number of (even, odd) pairs of the row, or 0 when they do not fit the capacity.
int PairCount(const CI2Matrix* m, int capacity)
{
    // m is dereferenced unchecked, so callers resolve the row first.
    const int pairs = (m->cols + 1) / 2;
    return capacity >= pairs ? pairs : 0;
}

}  // namespace

int ZeilenProfilGerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values)
{
    return RowProfile(m, row, 0, 2, capacity, positions, values);
}

int ZeilenProfilUngerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values)
{
    return RowProfile(m, row, 1, 2, capacity, positions, values);
}

int ZeilenProfil(const CI2Matrix* m, int row, int capacity, int* positions, int* values)
{
    return RowProfile(m, row, 0, 1, capacity, positions, values);
}

int ZeilenProfilPaare(const CI2Matrix* m, int row, int capacity, int* even, int* odd)
{
    const uint16_t* line = Row(m, row);
    if (line == nullptr || even == nullptr || odd == nullptr)
        return 0;
    const int pairs = PairCount(m, capacity);
    for (int k = 0; k < pairs; ++k) {
        even[k] = line[2 * k];
        // With 5 columns the third pair would read index 5, which already belongs to the next row
        // or lies past the block.
        odd[k] = 2 * k + 1 < m->cols ? line[2 * k + 1] : 0;
    }
    return pairs;
}

int ZeilenProfilPaareSetzen(CI2Matrix* m, int row, int capacity, const int* even, const int* odd)
{
    // Row serves only as the check here; it returns a pointer to const, so the writable one is
    // formed separately below.
    if (Row(m, row) == nullptr || even == nullptr || odd == nullptr)
        return 0;
    uint16_t* line = m->data + static_cast<ptrdiff_t>(row) * m->cols;
    const int pairs = PairCount(m, capacity);
    for (int k = 0; k < pairs; ++k) {
        // The cast wraps modulo 65536: 65537 is stored as 1, and -1 as 65535.
        line[2 * k] = static_cast<uint16_t>(even[k]);
        if (2 * k + 1 < m->cols)
            line[2 * k + 1] = static_cast<uint16_t>(odd[k]);
    }
    return pairs;
}

int SpaltenProfilGerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values)
{
    return ColumnProfile(m, column, 0, 2, capacity, positions, values);
}

int SpaltenProfilUngerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values)
{
    return ColumnProfile(m, column, 1, 2, capacity, positions, values);
}

int SpaltenProfil(const CI2Matrix* m, int column, int capacity, int* positions, int* values)
{
    return ColumnProfile(m, column, 0, 1, capacity, positions, values);
}
