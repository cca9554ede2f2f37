/*
 * Counts the samples of a plane region into equal-width bins and evaluates finished histograms. A
 * histogram call checks the region, then the request and arrays, and only after that clears the
 * arrays and counts. A Bayer call splits its region into four interleaved grids and counts them in
 * turn. Counting itself never clears, so several grids can add to one histogram and widen one
 * sample range. The evaluation functions need only the arrays, not the plane.
 */
#include "imaging/base/Histogramm2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "imaging/base/BayerPhase.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/HistogramCounts.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund::histogram {

// With lowest 100, highest 199 and step 50, n is 3: 99 gives bin 0, 149 gives 1, 150 gives 2 and
// 200 gives 3. The step must not be 0.
int Bins::Of(int v) const
{
    if (v < lowest)
        return 0;
    if (v > highest)
        return n;
    return (v - lowest) / step + 1;
}

namespace {

// The rows of a region lie a plane's width apart, a stride the processor's own fetching does not
// follow: each row's samples are asked for a few rows before they are counted. Always inlined:
// the compiler takes a function made of fetches only for one without effects and drops its calls.
constexpr int kAhead = 4;

[[gnu::always_inline]] inline void FetchSpan(const uint16_t* row, int first, int end)
{
    if (first >= end)
        return;
    const auto* from = reinterpret_cast<const char*>(row + first);
    const auto* last = reinterpret_cast<const char*>(row + end - 1);
    for (; from < last; from += 64)
        __builtin_prefetch(from, 0, 3);
    // Steps of 64 bytes from an unaligned start can miss the final cache line, so the last sample
    // is asked for separately.
    __builtin_prefetch(last, 0, 3);
}

// The counts are ints like the sites' fields: locals keep the loop from reloading them after
// every count.
template <class BinOf>
void CountSites(const CI2Matrix& plane, const Sites& sites, int* histogram, SampleRange& range, BinOf binOf)
{
    const int firstColumn = sites.firstColumn, endColumn = sites.endColumn, columnStep = sites.columnStep;
    const ptrdiff_t stride = plane.cols;
    // Starting from the caller's range keeps the extremes of earlier grids; without sites it comes
    // back unchanged.
    int smallest = range.smallest;
    int largest = range.largest;
    for (int r = sites.firstRow; r < sites.endRow; r += sites.rowStep) {
        const uint16_t* row = plane.data + r * stride;
        // The last four visited rows have no row that far ahead in the region, so nothing past its
        // end is asked for.
        if (r + kAhead * sites.rowStep < sites.endRow)
            FetchSpan(row + kAhead * sites.rowStep * stride, firstColumn, endColumn);
        for (int c = firstColumn; c < endColumn; c += columnStep) {
            const int v = row[c];
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            ++histogram[binOf(v)];
        }
    }
    range = {smallest, largest};
}

}  // namespace

void Count(const CI2Matrix& plane, const Sites& sites, const Bins& bins, int* histogram, SampleRange& range)
{
    if (bins.step != 1) {
        // The lambda holds its own copy of the bins, which the int writes to the histogram cannot
        // alias.
        CountSites(plane, sites, histogram, range, [copy = bins](int v) { return copy.Of(v); });
        return;
    }
    // Width 1 needs no division: the sample clamped to the bins below and above the range.
    const int64_t below = int64_t{bins.lowest} - 1;
    // 64 bits keep both edges from overflowing at the int limits. For 10 to 12 they are 9 and 13,
    // so a sample of 50 lands in bin 13 - 9 = 4, which is n.
    const int64_t above = int64_t{bins.highest} + 1;
    CountSites(plane, sites, histogram, range,
               [below, above](int v) { return std::clamp<int64_t>(v, below, above) - below; });
}

namespace {

bool Counted(const CI2Matrix* plane)
{
    return HasSamples(plane) && SampleCount(plane->rows, plane->cols) != 0 && plane->data != nullptr;
}

}  // namespace

bool RegionFits(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn)
{
    // Ends are exclusive and may equal the plane's size. An end before its start also passes and
    // counts nothing.
    return plane != nullptr && firstRow >= 0 && firstColumn >= 0 && endRow <= plane->rows &&
           endColumn <= plane->cols && Counted(plane);
}

bool BayerRegionFits(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn)
{
    return plane != nullptr && endColumn >= firstColumn && endRow >= firstRow && endColumn < plane->cols &&
           endRow < plane->rows && firstRow >= 0 && firstColumn >= 0 && Counted(plane);
}

std::array<Sites, 4> BayerSites(int firstRow, int endRow, int firstColumn, int endColumn, int bayerOffset)
{
    // Rounding down to an even column and adding the parity aligns the grid with the colours:
    // start 5 becomes 4 for parity 0 and stays 5 for parity 1. This relies on starts that are not
    // negative.
    const int column0 = firstColumn - firstColumn % 2 + bayer::ColumnParity(bayerOffset);
    const int row0 = firstRow - firstRow % 2 + bayer::RowParity(bayerOffset);
    return {Sites{row0, endRow, 2, column0, endColumn, 2}, Sites{row0, endRow, 2, column0 + 1, endColumn, 2},
            Sites{row0 + 1, endRow, 2, column0, endColumn, 2}, Sites{row0 + 1, endRow, 2, column0 + 1, endColumn, 2}};
}

}  // namespace gravimund::histogram

namespace {

using gravimund::histogram::Bins;

// The bin count, or 0 when the request or the arrays do not allow one; prepares the arrays.
int Prepare(int count, int* binValues, std::initializer_list<int*> histograms, int lowest, int highest, int step,
            Bins& bins)
{
    if (binValues == nullptr || step < 1 || highest < lowest)
        return 0;
    // Computed in 64 bits because the span can exceed an int; the comparison with count then also
    // ensures that n fits one.
    const int64_t n = (int64_t{highest} - lowest) / step + 2;
    if (count < n + 1)
        return 0;
    for (int* histogram : histograms)
        if (histogram == nullptr)
            return 0;
    for (int i = 0; i < count; ++i)
        binValues[i] = static_cast<int>(int64_t{lowest} - step + int64_t{i} * step);
    for (int* histogram : histograms)
        std::fill(histogram, histogram + count, 0);
    bins = {lowest, highest, step, static_cast<int>(n)};
    return bins.n;
}

}  // namespace

int Bild2ByteHistogramm2(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn,
                         int count, int* binValues, int* histogram, int lowest, int highest, int step)
{
    using namespace gravimund::histogram;
    Bins bins{};
    if (!RegionFits(plane, firstRow, endRow, firstColumn, endColumn) ||
        Prepare(count, binValues, {histogram}, lowest, highest, step, bins) == 0)
        return 0;
    SampleRange range;
    Count(*plane, {firstRow, endRow, 1, firstColumn, endColumn, 1}, bins, histogram, range);
    return bins.n;
}

int Bild2ByteBayerHistogramm2(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn,
                              int count, int* binValues, int* red, int* green, int* blue, int lowest, int highest,
                              int step, int bayerOffset)
{
    using namespace gravimund::histogram;
    Bins bins{};
    if (!BayerRegionFits(plane, firstRow, endRow, firstColumn, endColumn) ||
        Prepare(count, binValues, {red, green, blue}, lowest, highest, step, bins) == 0)
        return 0;
    const std::array<Sites, 4> sites = BayerSites(firstRow, endRow, firstColumn, endColumn, bayerOffset);
    // The order matches BayerSites; green stands twice so that both green grids add to one array.
    int* const histograms[4] = {red, green, green, blue};
    SampleRange range;
    for (int k = 0; k < 4; ++k)
        Count(*plane, sites[k], bins, histograms[k], range);
    return bins.n;
}

int HistogrammAuswertung2(int n, const int* binValues, const int* histogram, double& mean, double& deviation)
{
    double weight = 0, first = 0, second = 0;
    for (int i = 0; i < n; ++i) {
        const double h = histogram[i];
        const double v = binValues[i];
        weight += h;
        first += h * v;
        second += h * v * v;
    }
    if (weight <= 0) {
        mean = 0;
        deviation = 0;
        return 1;
    }
    // Values 10 and 12 with counts 1 and 3 give the mean 46 / 4 = 11.5 and the variance 133 -
    // 132.25 = 0.75.
    mean = first / weight;
    // Rounding can leave the variance of a single value a little below 0.
    deviation = std::sqrt(std::max(0.0, second / weight - mean * mean));
    return 1;
}

int HistogrammBereich2(int n, int* histogram, double share, int& lowerBin, int& upperBin)
{
    if (n < 1 || histogram == nullptr) {
        lowerBin = upperBin = 0;
        return 1;
    }
    share = std::clamp(share, 0.0, 1.0);
    // When the search finds no filled bin, the limit itself serves as lower end: bin 30, or n - 1
    // in a short histogram.
    const int lowLimit = n <= 30 ? n - 1 : 30;
    int lower = lowLimit;
    for (int i = 0; i < lowLimit; ++i)
        if (histogram[i] != 0) {
            lower = i;
            break;
        }
    const int highLimit = std::max(n - 31, 0);
    int upper = highLimit;
    for (int i = n - 1; i > highLimit; --i)
        if (histogram[i] != 0) {
            upper = i;
            break;
        }
    // The end bins hold what lies outside the range: they are left out of the search.
    const int keptLower = histogram[lower];
    // Both counts are read before either bin is cleared, so the restore is right even when lower
    // and upper are the same bin.
    const int keptUpper = histogram[upper];
    histogram[lower] = 0;
    histogram[upper] = 0;
    int64_t total = 0;
    for (int i = lower; i < upper; ++i)
        total += histogram[i];
    const auto target = static_cast<int64_t>(static_cast<double>(total) * share);
    int left = lower, right = lower;
    int64_t sum = histogram[lower];
    while (sum < target && right < upper)
        sum += histogram[++right];
    int bestLeft = left, bestRight = right;
    // Each pass drops the left bin and adds at most one on the right, so the band never widens.
    // Counts 5, 1, 2, 6, 1, 9 with share 0.8 have total 10 and target 8: the band starts at bins 0
    // to 3, shrinks to 1 to 3 and ends as 2 to 3. A target of 0 must skip the loop, or left could
    // run past right.
    while (target > 0 && right < upper) {
        sum -= histogram[left++];
        if (sum < target)
            sum += histogram[++right];
        if (sum >= target && right - left < bestRight - bestLeft) {
            bestLeft = left;
            bestRight = right;
        }
    }
    histogram[lower] = keptLower;
    histogram[upper] = keptUpper;
    lowerBin = bestLeft;
    upperBin = bestRight;
    return 1;
}

// sum may be one of the inputs, since entry i is read before it is written.
int HistogrammAdd2(int n, const int* a, const int* b, const int* c, int* sum)
{
    for (int i = 0; i < n; ++i)
        sum[i] = a[i] + b[i] + c[i];
    return 1;
}

int HistogrammAdd2(int n, const int* a, const int* b, const int* c, const int* d, int* sum)
{
    for (int i = 0; i < n; ++i)
        sum[i] = a[i] + b[i] + c[i] + d[i];
    return 1;
}
