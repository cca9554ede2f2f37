/*
 * Smooths lines with a binomial kernel by averaging neighbouring samples 2n times. CascadeRow runs
 * the stages over a whole row in two swapped buffers, either with a kernel that shrinks at the
 * ends or over a mirrored line assembled in three calls. ShrinkingColumns feeds rows into
 * StageLanes instead, band by band. The shrinking row filter copies its input first and the column
 * filter writes only rows already entered, so both can work in place.
 */
#include "imaging/base/GaussCascade.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/base/MeanKernels.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund::mean {
namespace {

// Columns per band: as many as keep the band's stage values within about 32 KiB, so that they
// stay in the first-level cache while the rows are walked in order.
int BandWidth(int n, int cols)
{
    // With n = 2 there are five stages: 16384 / 5 = 3276, rounded down to a multiple of 16, gives
    // 3264 columns. From n = 128 on the minimum of 64 takes over.
    const int width = std::max(64, 16384 / (2 * n + 1) / 16 * 16);
    return std::min(width, cols);
}

void CopyRow(const uint16_t* from, uint16_t* to, int count)
{
    std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint16_t));
}

}  // namespace

CascadeRow::CascadeRow(int capacity)
    : a_(WorkBuffer<uint16_t>(static_cast<size_t>(capacity))),
      b_(WorkBuffer<uint16_t>(static_cast<size_t>(capacity))),
      current_(a_.data()),
      next_(b_.data())
{
}

void CascadeRow::RunStages(simd::Form form, int length, int step, int last,
                           const std::function<void(int)>& stageDone)
{
    for (int j = 1; j <= last; ++j) {
        const int first = step * j;
        // Stage j starts at sample step × j because it reaches that far back; after the swap, the
        // samples before it in current_ are stale.
        AveragePass(form, current_ + first - step, current_ + first, next_ + first, length - first);
        std::swap(current_, next_);
        stageDone(j);
    }
}

void CascadeRow::Shrinking(simd::Form form, const uint16_t* in, uint16_t* out, int count, int n, int step)
{
    const int length = step * count;
    CopyRow(in, current_, length);
    // Stage 2k at the first sample 2k is output k, at the last sample output count − 1 − k.
    const auto ends = [&](int j) {
        if (j % 2 != 0 || j / 2 >= n)
            return;
        const int k = j / 2;
        for (int p = 0; p < step; ++p) {
            out[step * k + p] = current_[step * 2 * k + p];
            out[step * (count - 1 - k) + p] = current_[step * (count - 1) + p];
        }
    };
    // For count = 5, n = 1, step = 1, this copies samples 0 and 4 unchanged; stage 2 at samples 2
    // … 4 then becomes outputs 1 … 3.
    ends(0);
    RunStages(form, length, step, 2 * n, ends);
    CopyRow(current_ + step * 2 * n, out + step * n, step * (count - 2 * n));
}

void CascadeRow::MirroredHead(const uint16_t* in, int count, int n)
{
    for (int e = 0; e < n; ++e)
        current_[e] = in[MirroredIndex(e, count, n)];
}

void CascadeRow::MirroredMiddle(const uint16_t* in, int count, int n)
{
    CopyRow(in, current_ + n, count);
}

const uint16_t* CascadeRow::MirroredTail(simd::Form form, const uint16_t* in, int count, int n)
{
    for (int e = n + count; e < count + 2 * n; ++e)
        current_[e] = in[MirroredIndex(e, count, n)];
    // With count = 5 and n = 2 the entries are x2 x1 x0 x1 x2 x3 x4 x3 x2. Stage 4 at entry 4
    // covers entries 0 … 4, centred on x0, hence the offset 2n.
    RunStages(form, count + 2 * n, 1, 2 * n, [](int) {});
    return current_ + 2 * n;
}

int CheckMirrored(const CI2Matrix* src, const CI2Matrix* dst, int n, bool rowsToo)
{
    if (!HasSamples(src) || !HasSamples(dst) || src->rows != dst->rows || src->cols != dst->cols)
        return -1;
    if (n < 1)
        return -2;
    if (n > src->cols - 2)
        return -3;
    if (rowsToo && src->rows < n + 2)
        return -4;
    return 0;
}

void ShrinkingColumns(simd::Form form, const ColumnPlanes& planes, int n, int step, const ColumnsDone& done)
{
    const int lineLength = planes.rows / step;
    const ptrdiff_t stride = planes.cols;
    const int band = BandWidth(n, planes.cols);
    StageLanes lanes(2 * n, band);
    for (int c0 = 0; c0 < planes.cols; c0 += band) {
        const int width = std::min(band, planes.cols - c0);
        const auto row = [&](int t, int p) { return (static_cast<ptrdiff_t>(step) * t + p) * stride + c0; };
        for (int p = 0; p < step; ++p) {
            lanes.Restart(width);
            for (int t = 0; t < lineLength; ++t) {
                lanes.Enter(form, planes.src + row(t, p));
                // Stage t here spans samples 0 … t, so its centre is t / 2.
                if (t < 2 * n && t % 2 == 0)
                    CopyRow(lanes.Stage(t), planes.dst + row(t / 2, p), width);
                else if (t >= 2 * n)
                    CopyRow(lanes.Stage(2 * n), planes.dst + row(t - n, p), width);
            }
            // The lower stages of the last sample are the shrinking windows at the line's end; k =
            // 0 passes the last row through.
            for (int k = 0; k < n; ++k)
                CopyRow(lanes.Stage(2 * k), planes.dst + row(lineLength - 1 - k, p), width);
        }
        done(width);
    }
}

}  // namespace gravimund::mean
