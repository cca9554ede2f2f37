#pragma once
// The truncating binomial cascade over whole lines: stage j + 1 of sample t is the truncated
// mean of stage j of samples t − 1 and t, so stage 2k of sample t is the cascade of order 2k over
// samples t − 2k … t. A row is run stage by stage over the line; a column pass enters row after
// row into one stage set per column (StageLanes), in bands of columns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/base/SimdDispatch.h"

class CI2Matrix;

namespace gravimund::mean {

// Stage buffers for rows of up to `capacity` samples (a mirrored line counts its extension).
class CascadeRow {
public:
    explicit CascadeRow(int capacity);

    // The shrinking kernel on `step` interleaved lines of `count` samples each (step 1: one line;
    // step 2: the even and the odd samples of a row): sample m of a line gets the order-2k cascade
    // centred on it, k = min(m, n, count − 1 − m). Needs count > 2n; in may be out.
    void Shrinking(simd::Form form, const uint16_t* in, uint16_t* out, int count, int n, int step);
    // The mirrored line in three steps: the head x(n) … x(1), the line's own samples, then the
    // tail x(count − 2) … x(count − 1 − n), after which the full order-2n kernel runs and the
    // line's outputs are returned (count samples, valid until the next line). Needs count ≥ n + 2.
    void MirroredHead(const uint16_t* in, int count, int n);
    void MirroredMiddle(const uint16_t* in, int count, int n);
    const uint16_t* MirroredTail(simd::Form form, const uint16_t* in, int count, int n);

private:
    // Runs stages 1 … last over the first `length` samples of current_ in steps of `step`;
    // after each stage j, stageDone(j) sees the stage's values in current_.
    void RunStages(simd::Form form, int length, int step, int last, const std::function<void(int)>& stageDone);

    std::vector<uint16_t> a_;
    std::vector<uint16_t> b_;
    uint16_t* current_;
    uint16_t* next_;
};

// The checks of the mirrored filters: 0; -1 the images are missing or differ in size, -2 n < 1,
// -3 n > columns − 2, and with rowsToo -4 fewer than n + 2 rows.
int CheckMirrored(const CI2Matrix* src, const CI2Matrix* dst, int n, bool rowsToo);

// Where a column pass reads and writes: rows × cols samples at a stride of cols.
struct ColumnPlanes {
    const uint16_t* src;
    uint16_t* dst;
    int rows;
    int cols;
};

// Called after each band of columns with the number of columns done.
using ColumnsDone = std::function<void(int columns)>;

// The shrinking-kernel cascade down every column (step 2: its even and odd rows as two lines;
// an odd last row is left as it is). src may be dst.
void ShrinkingColumns(simd::Form form, const ColumnPlanes& planes, int n, int step, const ColumnsDone& done);
// Entry e of a line of `count` samples mirrored by n at both ends, without repeating the edges:
// x(n), …, x(1), x(0), …, x(count − 1), x(count − 2), …, x(count − 1 − n).
inline int MirroredIndex(int e, int count, int n)
{
    const int t = e - n;
    if (t < 0)
        return -t;
    if (t >= count)
        return 2 * (count - 1) - t;
    return t;
}

}  // namespace gravimund::mean
