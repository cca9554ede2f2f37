#include "imaging/base/FastMeans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/GaussCascade.h"
#include "imaging/base/MeanKernels.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund::mean {
namespace {

bool SameSize(const CI2Matrix* src, const CI2Matrix* dst)
{
    return HasSamples(src) && HasSamples(dst) && src->rows == dst->rows && src->cols == dst->cols;
}

int Step(Lines lines)
{
    return lines == Lines::Bayer ? 2 : 1;
}

uint16_t* Row(const CI2Matrix* plane, int r)
{
    return plane->data + static_cast<ptrdiff_t>(r) * plane->cols;
}

void CopySamples(const uint16_t* from, uint16_t* to, int count)
{
    if (count > 0 && from != to)
        std::memmove(to, from, static_cast<size_t>(count) * sizeof(uint16_t));
}

void CountRow(AblaufUeberwachung* monitor, int cols)
{
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(cols);
}

void CountColumns(AblaufUeberwachung* monitor, int columns, int rows)
{
    if (monitor == nullptr)
        return;
    for (int c = 0; c < columns; ++c)
        monitor->UpdatePixelCounter(rows);
}

// The sample that enters and the one that leaves the mirrored box window of a line of `count`
// samples when output m (≥ 1) is formed: the window starts mirrored at the first sample and
// folds back at the last.
std::pair<int, int> MirroredBoxStep(int m, int count, int n)
{
    if (m <= n)
        return {n + m, n - m + 1};
    if (m < count - n)
        return {m + n, m - n - 1};
    const int j = m - (count - n);
    return {count - 1 - j, count - n + j};
}

// The mirrored window sums of a line read at a stride, written at a stride, for the outputs
// from..to (inclusive) that follow output from − 1 (or, for from 0, the window at the start).
void MirroredBoxSums(const uint16_t* x, int step, int count, int n, int32_t* sums, int from, int to)
{
    int32_t sum;
    if (from == 0) {
        sum = x[0];
        for (int k = 1; k <= n; ++k)
            sum += 2 * x[step * k];
        sums[0] = sum;
        from = 1;
    } else {
        sum = sums[step * (from - 1)];
    }
    for (int m = from; m <= to; ++m) {
        const auto [in, out] = MirroredBoxStep(m, count, n);
        sum += x[step * in] - x[step * out];
        sums[step * m] = sum;
    }
}

// A copy of src when it is dst, for the passes that read samples again after writing them.
class SourceCopy {
public:
    SourceCopy(const CI2Matrix* src, const CI2Matrix* dst) : source_(src->data)
    {
        if (src->data != dst->data)
            return;
        const size_t count = static_cast<size_t>(src->rows) * static_cast<size_t>(src->cols);
        copy_ = UnsetBuffer<uint16_t>(count);
        std::copy(src->data, src->data + count, copy_.get());
        source_ = copy_.get();
    }
    const uint16_t* Samples() const { return source_; }

private:
    std::unique_ptr<uint16_t[]> copy_;
    const uint16_t* source_;
};

// The Bayer box mean down the columns into dst: line(p, t) gives row 2t + p of the input, asked
// for in rising t apart from rows asked for before, the last 2n + 2 of each parity.
template <class LineAt>
void BoxColumnsBayer(simd::Form form, LineAt line, const CI2Matrix* dst, int n)
{
    const int cols = dst->cols;
    const int count = dst->rows / 2;
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums[2] = {WorkBuffer<int32_t>(static_cast<size_t>(cols)),
                                    WorkBuffer<int32_t>(static_cast<size_t>(cols))};
    for (int p = 0; p < 2; ++p) {
        AddSamples(form, sums[p].data(), line(p, 0), 1, cols);
        for (int k = 1; k <= n; ++k)
            AddSamples(form, sums[p].data(), line(p, k), 2, cols);
        DivideSums(form, sums[p].data(), Row(dst, p), cols, divide);
    }
    for (int m = 1; m < count; ++m) {
        const auto [enter, leave] = MirroredBoxStep(m, count, n);
        for (int p = 0; p < 2; ++p) {
            const uint16_t* entering = line(p, enter);
            SlideSums(form, sums[p].data(), entering, line(p, leave), cols);
            DivideSums(form, sums[p].data(), Row(dst, 2 * m + p), cols, divide);
        }
    }
}

// The Bayer lines of one row: mirrored window sums divided; an odd last sample is copied.
void BayerBoxRow(simd::Form form, const uint16_t* in, uint16_t* out, int cols, int n, int32_t* sums,
                 const Divider& divide)
{
    const int count = cols / 2;
    // The mirrored starts and folded ends line by line; between them both lines at once, the
    // window moving by one Bayer pair.
    const int middle = std::max(0, count - 2 * n - 1);
    for (int p = 0; p < 2; ++p)
        MirroredBoxSums(in + p, 2, count, n, sums + p, 0, n);
    RunningSums(form, in + 2 * (2 * n + 1), in, sums + 2 * (n + 1), 2 * middle, 2);
    for (int p = 0; p < 2; ++p)
        MirroredBoxSums(in + p, 2, count, n, sums + p, n + 1 + middle, count - 1);
    DivideSums(form, sums, out, 2 * count, divide);
    if (cols % 2 != 0)
        out[cols - 1] = in[cols - 1];
}

// One plain box row: the first and last n samples pass through.
void PassedBoxRow(simd::Form form, const uint16_t* in, uint16_t* out, int cols, int n, int32_t* sums,
                  const Divider& divide)
{
    sums[n] = std::accumulate(in, in + 2 * n + 1, 0);
    RunningSums(form, in + 2 * n + 1, in, sums + n + 1, cols - 2 * n - 1, 1);
    DivideSums(form, sums + n, out + n, cols - 2 * n, divide);
    CopySamples(in, out, n);
    CopySamples(in + cols - n, out + cols - n, n);
}

// The rows of the row pass that the column pass still needs, 2n + 2 of them, filtered when
// first asked for. Each row is read before any output row at or after it is written, so src may
// be dst.
class FilteredRows {
public:
    using Filter = void (*)(simd::Form, const uint16_t*, uint16_t*, int, int, int32_t*, const Divider&);

    FilteredRows(simd::Form form, Filter filter, const CI2Matrix* src, int n, int step, AblaufUeberwachung* monitor)
        : form_(form), filter_(filter), src_(src), n_(n), step_(step), slots_(2 * n + 2), monitor_(monitor),
          divide_(2 * n + 1),
          rows_(WorkBuffer<uint16_t>(static_cast<size_t>(step * slots_) * src->cols)),
          sums_(WorkBuffer<int32_t>(static_cast<size_t>(src->cols))),
          filtered_{0, 0}
    {
    }

    // Row step × t + p of the row pass.
    const uint16_t* Line(int p, int t)
    {
        while (filtered_[p] <= t) {
            const int line = filtered_[p]++;
            filter_(form_, Row(src_, step_ * line + p), Slot(p, line), src_->cols, n_, sums_.data(), divide_);
            CountRow(monitor_, src_->cols);
        }
        return Slot(p, t);
    }

    // A row that the column pass does not filter, straight from the row pass into out.
    void FilterInto(int row, uint16_t* out)
    {
        filter_(form_, Row(src_, row), out, src_->cols, n_, sums_.data(), divide_);
        CountRow(monitor_, src_->cols);
    }

private:
    uint16_t* Slot(int p, int t)
    {
        return rows_.data() + static_cast<ptrdiff_t>(p * slots_ + t % slots_) * src_->cols;
    }

    simd::Form form_;
    Filter filter_;
    const CI2Matrix* src_;
    int n_;
    int step_;
    int slots_;
    AblaufUeberwachung* monitor_;
    Divider divide_;
    std::vector<uint16_t> rows_;
    std::vector<int32_t> sums_;
    int filtered_[2];
};

// Plain box columns over the filtered rows: the first and last n rows pass through.
void BoxColumnsPlain(simd::Form form, FilteredRows& rows, const CI2Matrix* dst, int n)
{
    const int cols = dst->cols;
    const int height = dst->rows;
    const size_t rowBytes = static_cast<size_t>(cols) * sizeof(uint16_t);
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(cols));
    for (int k = 0; k <= 2 * n; ++k)
        AddSamples(form, sums.data(), rows.Line(0, k), 1, cols);
    for (int k = 0; k < n; ++k)
        std::memcpy(Row(dst, k), rows.Line(0, k), rowBytes);
    DivideSums(form, sums.data(), Row(dst, n), cols, divide);
    for (int y = n + 1; y < height - n; ++y) {
        const uint16_t* entering = rows.Line(0, y + n);
        SlideSums(form, sums.data(), entering, rows.Line(0, y - n - 1), cols);
        DivideSums(form, sums.data(), Row(dst, y), cols, divide);
    }
    for (int k = 0; k < n; ++k)
        std::memcpy(Row(dst, height - 1 - k), rows.Line(0, height - 1 - k), rowBytes);
}

// The checks of the Bayer box means down the columns: there is no -3.
int CheckColumnBox(int n, const CI2Matrix* src, const CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    if (n < 1)
        return -2;
    if (n > src->rows / 4 - 4)
        return -4;
    return 0;
}

// The trimmed mean of the Bayer lines of one parity (rows p, p + 2, …) down all columns at once.
// Its window takes the box mean's steps (mirrored start, folded end) and leaves out the window's
// smallest and largest sample. Near the ends the window holds lines twice: there an extreme that
// occurs more than once is left out twice, and where that leaves no divisor the untrimmed mean
// stands. Away from the ends the window's 2n + 1 lines meet at most two blocks of 2n + 1 lines
// (counted from line 0): its extremes are those of its lines in the block before (the running
// extremes of that block from its end backwards) with those of its lines in the current block.
class TrimmedLines {
public:
    TrimmedLines(simd::Form form, const uint16_t* samples, int rows, int cols, int n)
        : form_(form), samples_(samples), cols_(cols), count_(rows / 2), n_(n), width_(2 * n + 1),
          weights_(WorkBuffer<int>(static_cast<size_t>(count_))),
          sums_(WorkBuffer<int32_t>(static_cast<size_t>(cols))),
          low_(WorkBuffer<uint16_t>(static_cast<size_t>(cols))),
          high_(WorkBuffer<uint16_t>(static_cast<size_t>(cols))),
          lowCount_(WorkBuffer<uint16_t>(static_cast<size_t>(cols))),
          highCount_(WorkBuffer<uint16_t>(static_cast<size_t>(cols))),
          tailLow_(WorkBuffer<uint16_t>(static_cast<size_t>(width_) * cols)),
          tailHigh_(WorkBuffer<uint16_t>(static_cast<size_t>(width_) * cols))
    {
    }

    void Run(int p, CI2Matrix* dst)
    {
        parity_ = p;
        std::fill(weights_.begin(), weights_.end(), 0);
        std::fill(sums_.begin(), sums_.end(), 0);
        weights_[0] = 1;
        AddSamples(form_, sums_.data(), Line(0), 1, cols_);
        for (int k = 1; k <= n_; ++k) {
            weights_[k] = 2;
            AddSamples(form_, sums_.data(), Line(k), 2, cols_);
        }
        Border(0, n_, Row(dst, p));
        const int divisor = 2 * n_ - 1;
        for (int m = 1; m < count_; ++m) {
            const auto [enter, leave] = MirroredBoxStep(m, count_, n_);
            ++weights_[enter];
            --weights_[leave];
            uint16_t* out = Row(dst, 2 * m + p);
            if (m <= n_ || m >= count_ - n_) {
                SlideSums(form_, sums_.data(), Line(enter), Line(leave), cols_);
                if (m <= n_)
                    Border(0, m + n_, out);
                else
                    Border(count_ - width_, count_ - 1, out);
                continue;
            }
            const int offset = enter % width_;
            if (offset == 0)
                BlockTails(enter - width_);
            const bool whole = offset == width_ - 1;
            const TrimmedRow row{Line(enter), Line(leave), whole ? nullptr : Tail(tailLow_, offset + 1),
                                 whole ? nullptr : Tail(tailHigh_, offset + 1), offset == 0, sums_.data(),
                                 low_.data(), high_.data(), out};
            TrimmedInnerRow(form_, row, divisor, cols_);
        }
    }

private:
    const uint16_t* Line(int t) const { return samples_ + static_cast<ptrdiff_t>(2 * t + parity_) * cols_; }
    uint16_t* Tail(std::vector<uint16_t>& tails, int k) { return tails.data() + static_cast<ptrdiff_t>(k) * cols_; }

    // Tail k: the extremes of lines start + k … start + 2n of the block that starts at line start.
    void BlockTails(int start)
    {
        const uint16_t* last = Line(start + width_ - 1);
        Extremes(form_, last, last, last, Tail(tailLow_, width_ - 1), Tail(tailHigh_, width_ - 1), cols_);
        for (int k = width_ - 2; k >= 1; --k)
            Extremes(form_, Line(start + k), Tail(tailLow_, k + 1), Tail(tailHigh_, k + 1), Tail(tailLow_, k),
                     Tail(tailHigh_, k), cols_);
    }

    // The output of a window near an end, from the lines first … last that it holds (weights_
    // says how often).
    void Border(int first, int last, uint16_t* out)
    {
        bool started = false;
        for (int t = first; t <= last; ++t) {
            if (weights_[t] <= 0)
                continue;
            const uint16_t* x = Line(t);
            Extremes(form_, x, started ? low_.data() : x, started ? high_.data() : x, low_.data(), high_.data(),
                     cols_);
            started = true;
        }
        std::fill(lowCount_.begin(), lowCount_.end(), 0);
        std::fill(highCount_.begin(), highCount_.end(), 0);
        for (int t = first; t <= last; ++t)
            if (weights_[t] > 0)
                CountExtremes(form_, Line(t), weights_[t], low_.data(), high_.data(), lowCount_.data(),
                              highCount_.data(), cols_);
        for (int c = 0; c < cols_; ++c) {
            int divisor = 2 * n_ - 1;
            int lowTerm = low_[c];
            int highTerm = high_[c];
            if (lowCount_[c] > 1) {
                lowTerm *= 2;
                --divisor;
            }
            if (highCount_[c] > 1) {
                highTerm *= 2;
                --divisor;
            }
            out[c] = static_cast<uint16_t>(divisor <= 0 ? sums_[c] / (2 * n_ + 1)
                                                        : (sums_[c] - lowTerm - highTerm) / divisor);
        }
    }

    simd::Form form_;
    const uint16_t* samples_;
    int cols_;
    int count_;
    int n_;
    int width_;
    int parity_ = 0;
    std::vector<int> weights_;
    std::vector<int32_t> sums_;
    std::vector<uint16_t> low_;
    std::vector<uint16_t> high_;
    std::vector<uint16_t> lowCount_;
    std::vector<uint16_t> highCount_;
    std::vector<uint16_t> tailLow_;
    std::vector<uint16_t> tailHigh_;
};

}  // namespace

int GaussMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, Lines lines, bool rowPass,
              AblaufUeberwachung* monitor)
{
    if (!SameSize(src, dst))
        return -1;
    if (n < 1 || n > 1000)
        return -2;
    const int step = Step(lines);
    if (rowPass && src->cols / step <= 2 * n)
        return -3;
    if (src->rows / step <= 2 * n)
        return -4;
    if (rowPass) {
        const int count = src->cols / step;
        CascadeRow cascade(step * count);
        for (int r = 0; r < src->rows; ++r) {
            cascade.Shrinking(form, Row(src, r), Row(dst, r), count, n, step);
            CountRow(monitor, src->cols);
        }
        src = dst;
    }
    ShrinkingColumns(form, {src->data, dst->data, src->rows, src->cols}, n, step,
                     [&](int columns) { CountColumns(monitor, columns, src->rows); });
    return 0;
}

int BoxMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, Lines lines, AblaufUeberwachung* monitor)
{
    if (!SameSize(src, dst))
        return -1;
    if (n < 1)
        return -2;
    const int step = Step(lines);
    if (n > src->cols - 2 || src->cols / step < 2 * n + 1)
        return -3;
    if (n > src->rows - 2 || src->rows / step < 2 * n + 1)
        return -4;
    if (lines == Lines::Plain) {
        FilteredRows rows(form, PassedBoxRow, src, n, 1, nullptr);
        BoxColumnsPlain(form, rows, dst, n);
        return 0;
    }
    FilteredRows rows(form, BayerBoxRow, src, n, 2, monitor);
    BoxColumnsBayer(form, [&](int p, int t) { return rows.Line(p, t); }, dst, n);
    if (src->rows % 2 != 0)
        rows.FilterInto(src->rows - 1, Row(dst, src->rows - 1));
    CountColumns(monitor, src->cols, src->rows);
    return 0;
}

int BoxColumnMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor)
{
    const int check = CheckColumnBox(n, src, dst);
    if (check < 0)
        return check;
    const SourceCopy source(src, dst);
    const uint16_t* samples = source.Samples();
    const int cols = src->cols;
    BoxColumnsBayer(form, [&](int p, int t) { return samples + static_cast<ptrdiff_t>(2 * t + p) * cols; }, dst, n);
    if (src->rows % 2 != 0)
        CopySamples(samples + static_cast<ptrdiff_t>(src->rows - 1) * cols, Row(dst, src->rows - 1), cols);
    CountColumns(monitor, cols, src->rows);
    return 0;
}

int TrimmedColumnMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor)
{
    const int check = CheckColumnBox(n, src, dst);
    if (check < 0)
        return check;
    const SourceCopy source(src, dst);
    TrimmedLines lines(form, source.Samples(), src->rows, src->cols, n);
    for (int p = 0; p < 2; ++p)
        lines.Run(p, dst);
    if (src->rows % 2 != 0)
        CopySamples(source.Samples() + static_cast<ptrdiff_t>(src->rows - 1) * src->cols, Row(dst, src->rows - 1),
                    src->cols);
    CountColumns(monitor, src->cols, src->rows);
    return 0;
}

int LowPass(simd::Form form, int a, int b, const CI2Matrix* src, CI2Matrix* dst)
{
    if (a <= 0)
        return 1;
    if (b <= 0)
        return 2;
    if (!SameSize(src, dst))
        return 3;
    // Weights with a common factor give the same quotients once reduced. The samples of a plane
    // are one block: one pass over all of them.
    const int common = std::gcd(a, b);
    WeightedMean(form, src->data, dst->data, a / common, b / common,
                 static_cast<size_t>(SampleCount(src->rows, src->cols)));
    return 0;
}

}  // namespace gravimund::mean
