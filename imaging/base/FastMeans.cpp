#include "imaging/base/FastMeans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/GaussCascade.h"
#include "imaging/base/MeanKernels.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund::mean {
namespace {

// Columns per band of the box column passes: one int sum per column.
constexpr int kBoxBand = 512;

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

// The mirrored window sums of a line read at a stride, written at a stride.
void MirroredBoxSums(const uint16_t* x, int step, int count, int n, int32_t* sums)
{
    int32_t sum = x[0];
    for (int k = 1; k <= n; ++k)
        sum += 2 * x[step * k];
    sums[0] = sum;
    for (int m = 1; m < count; ++m) {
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
        copy_ = WorkBuffer<uint16_t>(count);
        std::copy(src->data, src->data + count, copy_.data());
        source_ = copy_.data();
    }
    const uint16_t* Samples() const { return source_; }

private:
    std::vector<uint16_t> copy_;
    const uint16_t* source_;
};

// Bayer box mean down the columns from src (read at `from`) into dst; an odd last row is copied.
void BoxColumnsBayer(simd::Form form, const uint16_t* from, const CI2Matrix* dst, int n, AblaufUeberwachung* monitor)
{
    const int rows = dst->rows;
    const int cols = dst->cols;
    const int count = rows / 2;
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(std::min(kBoxBand, cols)));
    for (int c0 = 0; c0 < cols; c0 += kBoxBand) {
        const int width = std::min(kBoxBand, cols - c0);
        for (int p = 0; p < 2; ++p) {
            const auto in = [&](int t) { return from + static_cast<ptrdiff_t>(2 * t + p) * cols + c0; };
            const auto out = [&](int t) { return Row(dst, 2 * t + p) + c0; };
            std::fill(sums.begin(), sums.begin() + width, 0);
            AddSamples(form, sums.data(), in(0), 1, width);
            for (int k = 1; k <= n; ++k)
                AddSamples(form, sums.data(), in(k), 2, width);
            DivideSums(form, sums.data(), out(0), width, divide);
            for (int m = 1; m < count; ++m) {
                const auto [enter, leave] = MirroredBoxStep(m, count, n);
                SlideSums(form, sums.data(), in(enter), in(leave), width);
                DivideSums(form, sums.data(), out(m), width, divide);
            }
        }
        if (rows % 2 != 0)
            CopySamples(from + static_cast<ptrdiff_t>(rows - 1) * cols + c0, Row(dst, rows - 1) + c0, width);
        CountColumns(monitor, width, rows);
    }
}

void BoxRowsBayer(simd::Form form, const CI2Matrix* src, const CI2Matrix* dst, int n, AblaufUeberwachung* monitor)
{
    const int cols = src->cols;
    const int count = cols / 2;
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(2 * count));
    for (int r = 0; r < src->rows; ++r) {
        const uint16_t* in = Row(src, r);
        uint16_t* out = Row(dst, r);
        MirroredBoxSums(in, 2, count, n, sums.data());
        MirroredBoxSums(in + 1, 2, count, n, sums.data() + 1);
        DivideSums(form, sums.data(), out, 2 * count, divide);
        if (cols % 2 != 0)
            out[cols - 1] = in[cols - 1];
        CountRow(monitor, cols);
    }
}

// Plain box rows: the first and last n samples pass through.
void BoxRowsPlain(simd::Form form, const CI2Matrix* src, const CI2Matrix* dst, int n)
{
    const int cols = src->cols;
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(cols));
    for (int r = 0; r < src->rows; ++r) {
        const uint16_t* in = Row(src, r);
        uint16_t* out = Row(dst, r);
        int32_t sum = std::accumulate(in, in + 2 * n + 1, 0);
        sums[n] = sum;
        for (int x = n + 1; x < cols - n; ++x) {
            sum += in[x + n] - in[x - n - 1];
            sums[x] = sum;
        }
        DivideSums(form, sums.data() + n, out + n, cols - 2 * n, divide);
        CopySamples(in, out, n);
        CopySamples(in + cols - n, out + cols - n, n);
    }
}

// Plain box columns: the first and last n rows pass through.
void BoxColumnsPlain(simd::Form form, const CI2Matrix* src, const CI2Matrix* dst, int n)
{
    const int rows = src->rows;
    const int cols = src->cols;
    const Divider divide(2 * n + 1);
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(std::min(kBoxBand, cols)));
    for (int c0 = 0; c0 < cols; c0 += kBoxBand) {
        const int width = std::min(kBoxBand, cols - c0);
        std::fill(sums.begin(), sums.begin() + width, 0);
        for (int k = 0; k <= 2 * n; ++k)
            AddSamples(form, sums.data(), Row(src, k) + c0, 1, width);
        DivideSums(form, sums.data(), Row(dst, n) + c0, width, divide);
        for (int y = n + 1; y < rows - n; ++y) {
            SlideSums(form, sums.data(), Row(src, y + n) + c0, Row(src, y - n - 1) + c0, width);
            DivideSums(form, sums.data(), Row(dst, y) + c0, width, divide);
        }
    }
    for (int k = 0; k < n; ++k) {
        CopySamples(Row(src, k), Row(dst, k), cols);
        CopySamples(Row(src, rows - 1 - k), Row(dst, rows - 1 - k), cols);
    }
}

// The window's sum, its smallest and largest sample and their counts, for the trimmed mean.
class TrimmedWindow {
public:
    explicit TrimmedWindow(std::vector<int32_t>& counts) : counts_(counts) {}

    void Start(const uint16_t* x, int step, int n)
    {
        sum_ = x[0];
        ++counts_[x[0]];
        min_ = max_ = x[0];
        for (int k = 1; k <= n; ++k) {
            const uint16_t v = x[step * k];
            sum_ += 2 * v;
            counts_[v] += 2;
            min_ = std::min<int>(min_, v);
            max_ = std::max<int>(max_, v);
        }
    }

    void Slide(uint16_t enter, uint16_t leave)
    {
        sum_ += enter - leave;
        if (enter < min_)
            min_ = enter;
        else if (enter > max_)
            max_ = enter;
        ++counts_[enter];
        --counts_[leave];
        while (counts_[min_] == 0)
            ++min_;
        while (counts_[max_] == 0)
            --max_;
    }

    // Near the ends the mirrored window holds samples twice: an extreme that occurs more than
    // once is left out twice. Where that leaves no divisor, the untrimmed mean stands.
    int Border(int n) const
    {
        int divisor = 2 * n - 1;
        int minTerm = min_;
        int maxTerm = max_;
        if (counts_[min_] > 1) {
            minTerm *= 2;
            --divisor;
        }
        if (counts_[max_] > 1) {
            maxTerm *= 2;
            --divisor;
        }
        if (divisor <= 0)
            return sum_ / (2 * n + 1);
        return (sum_ - maxTerm - minTerm) / divisor;
    }

    int Inner(int n) const { return (sum_ - min_ - max_) / (2 * n - 1); }

private:
    std::vector<int32_t>& counts_;
    int32_t sum_ = 0;
    int min_ = 0;
    int max_ = 0;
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
    std::vector<uint16_t> samples =
        WorkBuffer<uint16_t>(static_cast<size_t>(src->rows) * static_cast<size_t>(src->cols));
    CI2Matrix temp;
    temp.Init(src->rows, src->cols, samples.data());
    if (lines == Lines::Bayer) {
        BoxRowsBayer(form, src, &temp, n, monitor);
        BoxColumnsBayer(form, temp.data, dst, n, monitor);
    } else {
        BoxRowsPlain(form, src, &temp, n);
        BoxColumnsPlain(form, &temp, dst, n);
    }
    return 0;
}

int BoxColumnMean(simd::Form form, int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor)
{
    if (!SameSize(src, dst))
        return -1;
    if (n < 1)
        return -2;
    if (n > src->rows / 4 - 4)
        return -4;
    const SourceCopy source(src, dst);
    BoxColumnsBayer(form, source.Samples(), dst, n, monitor);
    return 0;
}

int TrimmedColumnMean(int n, const CI2Matrix* src, CI2Matrix* dst, AblaufUeberwachung* monitor)
{
    if (!SameSize(src, dst))
        return -1;
    if (n < 1)
        return -2;
    if (n > src->rows / 4 - 4)
        return -4;
    const SourceCopy source(src, dst);
    const int rows = src->rows;
    const int cols = src->cols;
    const int count = rows / 2;
    // One count table serves both lines of a column: each line takes its samples out again.
    std::vector<int32_t> counts = WorkBuffer<int32_t>(65536);
    for (int c = 0; c < cols; ++c) {
        for (int p = 0; p < 2; ++p) {
            const uint16_t* x = source.Samples() + static_cast<ptrdiff_t>(p) * cols + c;
            const int step = 2 * cols;
            TrimmedWindow window(counts);
            window.Start(x, step, n);
            for (int m = 0; m < count; ++m) {
                if (m > 0) {
                    const auto [enter, leave] = MirroredBoxStep(m, count, n);
                    window.Slide(x[static_cast<ptrdiff_t>(step) * enter], x[static_cast<ptrdiff_t>(step) * leave]);
                }
                const bool border = m <= n || m >= count - n;
                Row(dst, 2 * m + p)[c] = static_cast<uint16_t>(border ? window.Border(n) : window.Inner(n));
            }
            for (int t = 0; t < count; ++t)
                counts[x[static_cast<ptrdiff_t>(step) * t]] = 0;
        }
        if (rows % 2 != 0)
            Row(dst, rows - 1)[c] = source.Samples()[static_cast<ptrdiff_t>(rows - 1) * cols + c];
        CountColumns(monitor, 1, rows);
    }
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
    // Weights with a common factor give the same quotients once reduced.
    const int common = std::gcd(a, b);
    const int64_t wa = a / common;
    const int64_t wb = b / common;
    const int64_t total = wa + wb;
    const int64_t count = SampleCount(src->rows, src->cols);
    if (total > 32767) {
        for (int64_t i = 0; i < count; ++i)
            dst->data[i] = static_cast<uint16_t>((wa * src->data[i] + wb * dst->data[i]) / total);
        return 0;
    }
    const Divider divide(static_cast<int>(total));
    std::vector<int32_t> sums = WorkBuffer<int32_t>(static_cast<size_t>(src->cols));
    for (int r = 0; r < src->rows; ++r) {
        std::fill(sums.begin(), sums.end(), 0);
        AddSamples(form, sums.data(), Row(src, r), static_cast<int>(wa), src->cols);
        AddSamples(form, sums.data(), Row(dst, r), static_cast<int>(wb), src->cols);
        DivideSums(form, sums.data(), Row(dst, r), src->cols, divide);
    }
    return 0;
}

}  // namespace gravimund::mean
