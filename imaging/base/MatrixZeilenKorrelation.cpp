/*
 * Marks rows of a 16-bit plane in two passes that share the flags vector. The first sums each row
 * and marks the weak ones; the second takes each row still at 0 as a reference, scales later
 * unmarked rows by the ratio of the sums and marks those that lie close enough. Marks made early
 * therefore decide which rows still serve as references.
 */
#include "imaging/base/MatrixZeilenKorrelation.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/base/TableValue.h"

namespace {

const uint16_t* RowOf(const CI2Matrix* m, int row)
{
    return m->data + static_cast<ptrdiff_t>(row) * m->cols;
}

bool Repeats(const CI2Matrix* m, int j, int p, double ratio, double limit)
{
    const uint16_t* a = RowOf(m, j);
    const uint16_t* b = RowOf(m, p);
    double distance = 0.0;
    for (int c = 0; c < m->cols; ++c) {
        const double d = a[c] - ratio * b[c];
        distance += d * d;
    }
    return limit > distance;
}

}  // namespace

int MatrixZeilenKorrelation(const CI2Matrix* m, double x, IVektor* flags)
{
    if (!gravimund::HasSamples(m) || flags == nullptr)
        return 0;
    const int rows = m->rows > 0 && m->cols > 0 ? m->rows : 0;
    flags->Create(rows, 0);
    if (rows == 0)
        return 0;
    std::vector<int64_t> sums(static_cast<size_t>(rows), 0);
    const int64_t least = gravimund::TruncToInt64(m->cols * x);
    for (int r = 0; r < rows; ++r) {
        const uint16_t* line = RowOf(m, r);
        for (int c = 0; c < m->cols; ++c)
            sums[r] += line[c];
        if (sums[r] < least)
            flags->data[r] = -1;
    }
    const double limit = m->cols * (x * x);
    for (int j = 0; j < rows; ++j) {
        if (flags->data[j] != 0)
            continue;
        for (int p = j + 1; p < rows; ++p) {
            // A zero sum can survive the first pass: with 4 columns and x = 0.2, trunc(0.8) is 0
            // and 0 < 0 fails. The test keeps such a row from becoming a divisor.
            if (flags->data[p] != 0 || sums[p] == 0)
                continue;
            const double ratio = static_cast<double>(sums[j]) / static_cast<double>(sums[p]);
            if (Repeats(m, j, p, ratio, limit))
                flags->data[p] = j + 1;
        }
    }
    int unflagged = 0;
    for (int r = 0; r < rows; ++r)
        unflagged += flags->data[r] == 0 ? 1 : 0;
    return unflagged;
}
