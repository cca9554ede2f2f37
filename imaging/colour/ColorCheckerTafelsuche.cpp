/*
 * Measures colour charts by turning a grid description into one pixel window per patch and
 * appending one mean and one sigma triple for each. The axis-parallel search runs its own loops,
 * while both quadrilateral searches share one interpolating template and pass in the measuring
 * step as a lambda. Each call makes one histogram object that all its windows use in turn, so a
 * window has to leave the bins empty for the next. Window bounds stay 64-bit until they have been
 * checked or clipped, and only then become int. A window that cannot be measured still yields a
 * zero triple, so positions in the output keep matching the grid.
 */
#include "imaging/colour/ColorCheckerTafelsuche.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/HistogramCounts.h"
#include "imaging/base/Histogramm2.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/TripelKomponente.h"

namespace {

// The 16384 values from kLowest to kHighest plus one outer bin at each end: 16384 + 2 = 16386.
constexpr int kBins = 16386;
constexpr int kLowest = 0;
constexpr int kHighest = 16383;

// Rows first … end − 1 × columns first … end − 1.
struct Window {
    int64_t firstRow, endRow, firstColumn, endColumn;
};

// The histograms of one search, reused for every window: they are empty between windows, each
// window clearing only the bins it filled, and the bin values are set once.
class Statistics {
public:
    Statistics()
        : values_(kBins), histograms_{std::vector<int>(kBins), std::vector<int>(kBins), std::vector<int>(kBins)}
    {
        // Bin i stands for the value i − 1: bin 0 for −1, bin 1 for 0, bin 16384 for 16383 and bin
        // 16385 for 16384.
        for (int i = 0; i < kBins; ++i)
            values_[i] = kLowest - 1 + i;
    }

    // The three channels of a Bayer window.
    void Bayer(const CI2Matrix& image, const Window& w, int phase, FarbTripel& mean, FarbTripel& sigma)
    {
        using namespace gravimund::histogram;
        // Zeroed first, so that every early return below leaves (0, 0, 0).
        mean = sigma = FarbTripel();
        // Has to come before the narrowing casts: the far-away values that Bound() produces do not
        // fit an int.
        if (!Fits(w))
            return;
        const int firstRow = static_cast<int>(w.firstRow), endRow = static_cast<int>(w.endRow);
        const int firstColumn = static_cast<int>(w.firstColumn), endColumn = static_cast<int>(w.endColumn);
        if (!BayerRegionFits(&image, firstRow, endRow, firstColumn, endColumn))
            return;
        const std::array<Sites, 4> sites = BayerSites(firstRow, endRow, firstColumn, endColumn, phase);
        // Site sets 1 and 2 both go into histogram 1 and share ranges[1], so the middle channel is
        // one pooled distribution of both sites and not an average of two results.
        const int channels[4] = {0, 1, 1, 2};
        SampleRange ranges[3];
        for (int k = 0; k < 4; ++k)
            Count(image, sites[k], kUnitBins, histograms_[channels[k]].data(), ranges[channels[k]]);
        for (int c = 0; c < 3; ++c)
            Evaluate(c, ranges[c], mean, sigma);
    }

    // One channel per plane, over the window clipped to all three planes.
    void Planes(const CI2Matrix* const (&planes)[3], Window w, FarbTripel& mean, FarbTripel& sigma)
    {
        using namespace gravimund::histogram;
        mean = sigma = FarbTripel();
        // The window is a copy and shrinks plane by plane to the part common to all three. Rows −5
        // … 20 over planes of 15, 12 and 30 rows end as 0 … 12. One plane without data leaves all
        // three channels at zero.
        for (const CI2Matrix* plane : planes) {
            if (plane->data == nullptr)
                return;
            w.firstRow = std::max<int64_t>(w.firstRow, 0);
            w.firstColumn = std::max<int64_t>(w.firstColumn, 0);
            w.endRow = std::min<int64_t>(w.endRow, plane->rows);
            w.endColumn = std::min<int64_t>(w.endColumn, plane->cols);
        }
        if (w.firstRow >= w.endRow || w.firstColumn >= w.endColumn)
            return;
        // After clipping and the emptiness test, every bound lies between 0 and a plane's int
        // size, so these casts lose nothing.
        const Sites sites{static_cast<int>(w.firstRow), static_cast<int>(w.endRow), 1,
                          static_cast<int>(w.firstColumn), static_cast<int>(w.endColumn), 1};
        for (const CI2Matrix* plane : planes)
            if (!RegionFits(plane, sites.firstRow, sites.endRow, sites.firstColumn, sites.endColumn))
                return;
        for (int c = 0; c < 3; ++c) {
            SampleRange range;
            Count(*planes[c], sites, kUnitBins, histograms_[c].data(), range);
            Evaluate(c, range, mean, sigma);
        }
    }

private:
    // 16386 bins of width 1 from 0 to 16383; above 16383 is the last bin, whose value is 16384.
    static constexpr gravimund::histogram::Bins kUnitBins{kLowest, kHighest, 1, kBins - 1};

    static bool Fits(const Window& w)
    {
        const auto inInt = [](int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
        return inInt(w.firstRow) && inInt(w.endRow) && inInt(w.firstColumn) && inInt(w.endColumn);
    }

    // Only the bins from the first to the last filled one are evaluated: the empty bins outside
    // would add exact zeros to the sums, so the result is that of all 16386 bins. They are
    // cleared afterwards for the next window.
    void Evaluate(int c, const gravimund::histogram::SampleRange& range, FarbTripel& mean, FarbTripel& sigma)
    {
        int* histogram = histograms_[c].data();
        double m = 0, s = 0;
        // With no range to evaluate, mean and sigma stay 0 and there is no bin to clear.
        if (range.smallest <= range.largest) {
            // Values and counts are offset by the same first bin, which keeps each count paired
            // with its value. Samples from 100 to 250 use bins 101 to 251, that is 151 bins. The
            // clearing includes the last bin, hence the + 1; a count left there would leak into
            // the next patch.
            const int first = kUnitBins.Of(range.smallest);
            const int last = kUnitBins.Of(range.largest);
            HistogrammAuswertung2(last - first + 1, values_.data() + first, histogram + first, m, s);
            std::fill(histogram + first, histogram + last + 1, 0);
        }
        gravimund::colour::Component(mean, c) = m;
        gravimund::colour::Component(sigma, c) = s;
    }

    std::vector<int> values_;
    std::vector<int> histograms_[3];
};

void Append(FarbTripelVektor& v, const FarbTripel& t)
{
    v.AddFarbTripel(t.first, t.second, t.third);
}

bool Refused(int64_t patches, FarbTripelVektor& mean, FarbTripelVektor& sigma)
{
    // Tested before the vectors are touched, so a refused grid leaves their old contents. The
    // count is 64-bit because a product such as 70000 × 70000 would overflow an int. Exactly
    // kMaxChartPatches is still accepted.
    if (patches > kMaxChartPatches)
        return true;
    mean.SetCount(0);
    sigma.SetCount(0);
    return false;
}

// A bound truncated toward zero; one that is not a number or lies beyond the int range is moved
// far outside every image.
int64_t Bound(double v)
{
    // Written as a negation because every comparison with NaN is false: NaN enters this branch too
    // and takes the negative value. The limit of 1e15 keeps the conversion below well inside
    // int64_t.
    if (!(v > -1e15 && v < 1e15))
        return v > 0 ? INT64_MAX / 4 : INT64_MIN / 4;
    return static_cast<int64_t>(std::trunc(v));
}

struct Point {
    double row, col;
};

// Calls measure(window) for every patch of the quadrilateral grid, row by row.
template <typename Measure>
int Search(const ColorTableSearch_Prm& p, FarbTripelVektor& mean, FarbTripelVektor& sigma, Measure measure)
{
    const int rows = std::max(p.rows, 0), perRow = std::max(p.patchesPerRow, 0);
    // Treating these grids as one patch also keeps the divisors rows − 1 and perRow − 1 below from
    // being zero. They count as one patch against the limit, however long the single row is.
    const bool single = rows == 1 || perRow == 1;
    const int64_t patches = rows == 0 || perRow == 0 ? 0 : (single ? 1 : int64_t{rows} * perRow);
    if (Refused(patches, mean, sigma))
        return -1;
    // p0 to p1 runs down the first patches of the chart rows, p2 to p3 down the last ones.
    const Point p0{p.firstRowFirstRow, p.firstRowFirstColumn}, p1{p.lastRowFirstRow, p.lastRowFirstColumn};
    const Point p2{p.firstRowLastRow, p.firstRowLastColumn}, p3{p.lastRowLastRow, p.lastRowLastColumn};
    const auto measureAt = [&](const Point& c) {
        FarbTripel m, s;
        // A centre row of 10.5 with a halfHeight of 2 gives the bounds 8.5 and 12.5, truncated to
        // 8 and 12, so rows 8 to 11 are measured.
        measure(Window{Bound(c.row - p.halfHeight), Bound(c.row + p.halfHeight), Bound(c.col - p.halfWidth),
                       Bound(c.col + p.halfWidth)},
                m, s);
        Append(mean, m);
        Append(sigma, s);
    };
    if (single) {
        measureAt(p0);
        return 1;
    }
    for (int i = 0; i < rows; ++i) {
        // Both ends of chart row i are interpolated first, then the patches between them. With 4
        // rows and p0.row = 10, p1.row = 100, left.row takes the values 10, 40, 70 and 100.
        const Point left{p0.row + i * (p1.row - p0.row) / (rows - 1), p0.col + i * (p1.col - p0.col) / (rows - 1)};
        const Point right{p2.row + i * (p3.row - p2.row) / (rows - 1), p2.col + i * (p3.col - p2.col) / (rows - 1)};
        for (int j = 0; j < perRow; ++j)
            measureAt(Point{left.row + j * (right.row - left.row) / (perRow - 1),
                            left.col + j * (right.col - left.col) / (perRow - 1)});
    }
    return 1;
}

} // namespace

ColorCheckerTafelsuche_Prm::~ColorCheckerTafelsuche_Prm() = default;

ColorTableSearch_Prm::~ColorTableSearch_Prm() = default;

int ColorCheckerTafelsuche(ColorCheckerTafelsuche_Prm* p, CI2Matrix* bayer, FarbTripelVektor* mean,
                           FarbTripelVektor* sigma)
{
    const int perColumn = std::max(p->patchesPerColumn, 0), columns = std::max(p->columns, 0);
    if (Refused(int64_t{perColumn} * columns, *mean, *sigma))
        return -1;
    // One operand is widened before each subtraction, so edges far apart cannot overflow an int.
    const int64_t h = int64_t{p->bottomRow} - p->topRow, w = int64_t{p->rightColumn} - p->leftColumn;
    const int64_t pitchRows = int64_t{p->nextTopRow} - p->topRow;
    const int64_t pitchColumns = int64_t{p->nextLeftColumn} - p->leftColumn;
    Statistics statistics;
    for (int j = 0; j < columns; ++j) {
        const int64_t left = p->leftColumn + j * pitchColumns;
        for (int i = 0; i < perColumn; ++i) {
            const int64_t top = p->topRow + i * pitchRows;
            FarbTripel m, s;
            // With topRow 10, bottomRow 40 and nextTopRow 50, h is 30 and the pitch 40; the second
            // patch starts at 50 and its window covers rows 60 to 69. The doubling comes before
            // the division: h = 10 gives offsets 3 and 6.
            statistics.Bayer(*bayer, Window{top + h / 3, top + 2 * h / 3, left + w / 3, left + 2 * w / 3},
                             p->bayerPhase, m, s);
            Append(*mean, m);
            Append(*sigma, s);
        }
    }
    return 1;
}

int ColorCheckerTafelsuchePrmOrdnung(ColorCheckerTafelsuche_Prm* p)
{
    int rows[3] = {p->topRow, p->bottomRow, p->nextTopRow};
    int cols[3] = {p->leftColumn, p->rightColumn, p->nextLeftColumn};
    // Edges 90, 50, 10 become top 10, bottom 50 and next top 90, so patch size and pitch cannot be
    // negative. The search does not sort by itself; a caller whose edges may be out of order runs
    // this first.
    std::sort(rows, rows + 3);
    std::sort(cols, cols + 3);
    p->topRow = rows[0];
    p->bottomRow = rows[1];
    p->nextTopRow = rows[2];
    p->leftColumn = cols[0];
    p->rightColumn = cols[1];
    p->nextLeftColumn = cols[2];
    return 1;
}

int ColorTableSearch(ColorTableSearch_Prm* p, CI2Matrix* bayer, FarbTripelVektor* mean, FarbTripelVektor* sigma)
{
    // Lives outside the lambda, so its vectors are allocated once per search and not once per
    // patch.
    Statistics statistics;
    return Search(*p, *mean, *sigma, [&](const Window& w, FarbTripel& m, FarbTripel& s) {
        statistics.Bayer(*bayer, w, p->bayerPhase, m, s);
    });
}

int ColorTableSearch(ColorTableSearch_Prm* p, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3,
                     FarbTripelVektor* mean, FarbTripelVektor* sigma)
{
    Statistics statistics;
    // The order of the planes decides which component of the output triples each one fills.
    const CI2Matrix* const planes[3] = {plane1, plane2, plane3};
    return Search(*p, *mean, *sigma,
                  [&](const Window& w, FarbTripel& m, FarbTripel& s) { statistics.Planes(planes, w, m, s); });
}
