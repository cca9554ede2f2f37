/*
 * Marks pixels that leave the running level of their row and groups nearby marks into cluster
 * boxes. Each row is walked forward and backward with two alternating levels, one per colour, and
 * both passes set bytes in one marker image. A second walk over the marker image gathers marks
 * into open regions, which go into the map's cluster vector once the walk is too far below them to
 * add more. The shared base holds levels, thresholds, markers and regions, so marker allocation,
 * row start, level start and marking pass must run in that order. A further entry point groups
 * given marks, and another only counts relative deviations in a histogram.
 */
#include "imaging/defects/BlemishClusterSuche.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/ClusterHelfer.h"
#include "imaging/defects/SucheHilfen.h"

namespace {

constexpr int kBorder1 = 3;
constexpr int kAllocationFailed = 2;
constexpr int kRowTooNarrow = 6;

bool Beyond(double d, const gravimund::defects::ClusterSucheBasis::Schwellen& t)
{
    // The lower limits are stored as positive amounts, hence the minus; a value exactly on a limit
    // is not beyond it.
    return d > t.upperMark || d < -t.lowerMark;
}

void SetFactors(double* factors, const double* doubles)
{
    // Doubles 2 to 5 are percentages in the order upper mark, upper normal, lower mark, lower
    // normal; 20 is stored as 0.2. A null pointer leaves the factors as they are.
    if (doubles != nullptr)
        for (int k = 0; k < 4; ++k)
            factors[k] = doubles[2 + k] / 100.0;
}

void GetFactors(const double* factors, double* doubles)
{
    if (doubles != nullptr)
        for (int k = 0; k < 4; ++k)
            doubles[2 + k] = factors[k] * 100.0;
}

// The grouping walk of the first two classes over the walked pixels; after(row) follows the
// closing of each row.
template <class Search, class After>
void GroupWalk(Search& s, After after)
{
    for (int r = s.firstRow; r < s.firstRow + s.walkedRows; ++r) {
        const unsigned char* m = s.markerOrigin + static_cast<std::ptrdiff_t>(r) * s.markerStride;
        const int end = s.firstColumn + s.walkedColumns;
        for (int c = gravimund::defects::NextMarked(m, s.firstColumn, end); c < end;
             c = gravimund::defects::NextMarked(m, c + 1, end)) {
            s.row = r;
            s.column = c;
            s.BlemishClusterung();
        }
        // Set again because a row without marks never enters the inner loop and would leave an
        // older row number, from which the closing limit is computed.
        s.row = r;
        s.ClusterungBereichAussortierung();
        after();
    }
}

}  // namespace

namespace gravimund::defects {

void ClusterSucheBasis::RecomputeThresholds(int channel)
{
    // The limits are proportional to the level, so this must follow every change of it. At level
    // 1000 a factors[0] of 0.2 gives 200, so pixels above 1200 are marked.
    Schwellen& t = thresholds[channel];
    t.upperMark = level[channel] * factors[0];
    t.upperNormal = level[channel] * factors[1];
    t.lowerMark = level[channel] * factors[2];
    t.lowerNormal = level[channel] * factors[3];
}

int ClusterSucheBasis::MeanStart(const uint16_t* p, std::ptrdiff_t dir, int n)
{
    // Looks for ten samples in a row without an outlier and takes the mean of five per colour as
    // starting levels. If a pair is out, the block restarts behind the last such pair: an outlier
    // at sample 4 or 5 moves a from 0 to 6. Steps are even, so the two channels never swap. The
    // result is the first index after the block; when fewer than ten samples are left it lies
    // beyond n, and the following pass does nothing.
    int a = 0;
    while (a + 10 <= n) {
        double sums[2] = {0.0, 0.0};
        for (int k = 0; k < 10; ++k)
            sums[k & 1] += p[(a + k) * dir];
        for (int ch = 0; ch < 2; ++ch) {
            level[ch] = sums[ch] / 5.0;
            RecomputeThresholds(ch);
        }
        int worst = -1;
        for (int i = a; i <= a + 8; i += 2)
            if (Beyond(p[i * dir] - level[0], thresholds[0]) || Beyond(p[(i + 1) * dir] - level[1], thresholds[1]))
                worst = i;
        if (worst < 0)
            break;
        a = worst + 2;
    }
    return a + 10;
}

void ClusterSucheBasis::MeanPass(const uint16_t* p, unsigned char* m, std::ptrdiff_t dir, int from, int n)
{
    // A pixel beyond the mark limits is marked and leaves the level alone, so a defect cannot drag
    // the level along. One within the normal limits updates the level; one between the two does
    // neither. With alpha 0.9, a level of 1000 and a value of 1010 give 1001. Marks are only set,
    // never cleared, so the forward and backward passes add up.
    for (int j = from; j < n; ++j) {
        const int ch = (j - from) & 1;
        const double value = p[j * dir];
        const double d = value - level[ch];
        const Schwellen& t = thresholds[ch];
        if (Beyond(d, t)) {
            m[j * dir] = 1;
        } else if (-t.lowerNormal < d && d < t.upperNormal) {
            level[ch] = (1.0 - alpha) * value + alpha * level[ch];
            RecomputeThresholds(ch);
        }
    }
}

bool ClusterSucheBasis::RegionMatches(const Region& region, int r, int c, int d) const
{
    // Being within d of the box is only the quick test. A box can be mostly empty, so a mark must
    // also lie in the part of it that is at most d rows and columns away from the pixel.
    if (r < region.firstRow - d || r > region.lastRow + d || c < region.firstCol - d || c > region.lastCol + d)
        return false;
    const int r0 = std::max(region.firstRow, r - d), r1 = std::min(region.lastRow, r + d);
    const int c0 = std::max(region.firstCol, c - d), c1 = std::min(region.lastCol, c + d);
    for (int rr = r0; rr <= r1; ++rr) {
        const unsigned char* m = markerOrigin + static_cast<std::ptrdiff_t>(rr) * markerStride;
        for (int cc = c0; cc <= c1; ++cc)
            if (m[cc] != 0)
                return true;
    }
    return false;
}

void ClusterSucheBasis::Group(int r, int c, int d)
{
    matches.clear();
    for (int i = 0; i < regionCount; ++i)
        if (RegionMatches(regions[static_cast<std::size_t>(i)], r, c, d))
            matches.push_back(i);
    if (matches.empty()) {
        // Slots of removed regions are used again; the vector grows only when all of them are
        // taken.
        if (static_cast<std::size_t>(regionCount) == regions.size())
            regions.emplace_back();
        regions[static_cast<std::size_t>(regionCount++)] = {r, c, r, c};
        return;
    }
    // A pixel near several regions joins them: the one with the lowest index grows to cover the
    // pixel and all the others, which are then removed.
    Region& grown = regions[static_cast<std::size_t>(matches[0])];
    const auto include = [&grown](int fr, int fc, int lr, int lc) {
        grown.firstRow = std::min(grown.firstRow, fr);
        grown.firstCol = std::min(grown.firstCol, fc);
        grown.lastRow = std::max(grown.lastRow, lr);
        grown.lastCol = std::max(grown.lastCol, lc);
    };
    include(r, c, r, c);
    for (std::size_t k = 1; k < matches.size(); ++k) {
        const Region& other = regions[static_cast<std::size_t>(matches[k])];
        include(other.firstRow, other.firstCol, other.lastRow, other.lastCol);
    }
    // Removal runs from the highest index down because RemoveRegion moves the last region into the
    // gap. With five regions and matches 1, 3 and 4, removing 3 first would move 4 to slot 3, and
    // the call for 4 would then find nothing to remove.
    for (std::size_t k = matches.size() - 1; k >= 1; --k)
        RemoveRegion(matches[k]);
}

int ClusterSucheBasis::BoxMatches(const CBereich* box, int r, int c, int d) const
{
    // The box is read in marker image coordinates and must lie inside that image; a null box gives
    // 0.
    return box != nullptr && RegionMatches({box->firstRow, box->firstCol, box->lastRow, box->lastCol}, r, c, d) ? 1 : 0;
}

int ClusterSucheBasis::RemoveRegion(int i)
{
    if (i < 0 || i >= regionCount)
        return -1;
    --regionCount;
    // The last region fills the gap, so the order of the regions is not kept and an index held by
    // a caller may now name another one.
    regions[static_cast<std::size_t>(i)] = regions[static_cast<std::size_t>(regionCount)];
    return regionCount;
}

bool ClusterSucheBasis::CloseRegions(int limit, ClusterDefektVektor* clusters, int offset)
{
    bool closed = false;
    for (int i = 0; i < regionCount;) {
        const Region& region = regions[static_cast<std::size_t>(i)];
        // With the limit row - distance, no later pixel can reach a closed region: at row 20 and
        // distance 8 regions ending on row 11 or above close, while a pixel on row 21 reaches back
        // only to row 13.
        if (region.lastRow < limit) {
            CBereich box;
            // Init takes the column before the row, unlike Region, which starts with the row.
            box.Init(region.firstCol, region.firstRow, region.lastCol, region.lastRow);
            clusters->AddClusterDefekt(box, markerOrigin, markerStride, offset, offset);
            // i stays where it is, since another region may have moved into this slot and has to
            // be looked at too.
            RemoveRegion(i);
            closed = true;
        } else {
            ++i;
        }
    }
    return closed;
}

void ClusterSucheBasis::AllocateMarkers(int rows, int columns, int border)
{
    // Negative sizes count as 0. The border is added on both sides, so 100 columns with a border
    // of 2 give a stride of 104.
    markerStride = std::max(columns, 0) + 2 * border;
    const std::size_t height = static_cast<std::size_t>(std::max(rows, 0) + 2 * border);
    try {
        markerImage.assign(height * static_cast<std::size_t>(markerStride), 0);
    } catch (const std::bad_alloc&) {
        throw kAllocationFailed;
    } catch (const std::length_error&) {
        throw kAllocationFailed;
    }
    markerOrigin = markerImage.data();
    // Drops regions left over from an earlier search, whose boxes refer to the previous marker
    // image.
    regionCount = 0;
}

void ClusterSucheBasis::FreeMarkers()
{
    std::vector<unsigned char>().swap(markerImage);
    markerOrigin = rowMarkers = marker = nullptr;
}

void ClusterSucheBasis::CopyMarks(const CI2Matrix* marks, int rows, int columns)
{
    // Recovers the border from the stride chosen by AllocateMarkers, so columns must be the value
    // given there.
    const int border = (markerStride - columns) / 2;
    for (int r = 0; r < rows; ++r) {
        const uint16_t* in = marks->data + static_cast<std::ptrdiff_t>(r) * columns;
        unsigned char* out = markerOrigin + static_cast<std::ptrdiff_t>(r + border) * markerStride + border;
        for (int c = 0; c < columns; ++c)
            out[c] = in[c] != 0 ? 1 : 0;
    }
}

int NextMarked(const unsigned char* row, int from, int n)
{
    int c = from;
    // Eight cells at a time over the empty stretches.
    for (std::uint64_t word = 0; c + 8 <= n; c += 8) {
        // Copying the bytes allows a read at an unaligned address. The loop condition keeps all
        // eight inside the row, and the loop below finds the exact cell or returns n when nothing
        // is marked.
        std::memcpy(&word, row + c, sizeof word);
        if (word != 0)
            break;
    }
    while (c < n && row[c] == 0)
        ++c;
    return c;
}

void ClusterSucheBasis::SortOut(CBlemishPixel1& target, DoppelSpaltenDefektVektor* doubleColumns)
{
    ClusterAussortierung(&target.clusterDefects, &target.points, markerOrigin, markerStride);
    ClusterAussortierung(&target.clusterDefects, &target.columnDefects, markerOrigin, markerStride);
    ClusterAussortierung(&target.clusterDefects, &target.rowDefects, markerOrigin, markerStride);
    if (doubleColumns != nullptr)
        ClusterAussortierung(&target.clusterDefects, doubleColumns, markerOrigin, markerStride);
}

void ClusterSucheBasis::SetCounts(CBlemishPixel1& target)
{
    target.pointCount = target.points.count;
    target.columnCount = target.columnDefects.count;
    target.rowCount = target.rowDefects.count;
    target.clusterCount = target.clusterDefects.count;
}

void ClusterSucheBasis::StartRow(int r, int border)
{
    row = r;
    // Both row pointers start at the first walked column, so the passes count from 0 there; only
    // the marker pointer is shifted by the border.
    rowPixels = image->data + static_cast<std::ptrdiff_t>(r) * C + firstColumn;
    rowMarkers = markerOrigin + static_cast<std::ptrdiff_t>(r + border) * markerStride + border + firstColumn;
}

void ClusterSucheBasis::MeanForwardStart()
{
    forwardStart = MeanStart(rowPixels, 1, walkedColumns);
}

void ClusterSucheBasis::MeanForwardPass()
{
    MeanPass(rowPixels, rowMarkers, 1, forwardStart, walkedColumns);
}

void ClusterSucheBasis::MeanBackwardStart()
{
    // Without walked columns there is no last pixel to start from. 10 is also what MeanStart
    // returns for a line too short for one block.
    backwardStart = walkedColumns > 0 ? MeanStart(rowPixels + walkedColumns - 1, -1, walkedColumns) : 10;
}

void ClusterSucheBasis::MeanBackwardPass()
{
    if (walkedColumns > 0)
        MeanPass(rowPixels + walkedColumns - 1, rowMarkers + walkedColumns - 1, -1, backwardStart, walkedColumns);
}

}  // namespace gravimund::defects

using gravimund::defects::Searchable;

BlemishClusterSuche1::~BlemishClusterSuche1() = default;

int BlemishClusterSuche1::Suchen(CI2Matrix* image_, CBlemishPixel1* map_)
{
    if (!Searchable(image_, map_))
        return 0;
    image = image_;
    map = map_;
    MarkerRelease release{*this};
    // A failed marker allocation comes back as 0 here, whereas BlemishClusterSuche3 lets the
    // integer through to its caller.
    try {
        ParameterInitUndCheck();
    } catch (int) {
        return 0;
    }
    for (int r = 0; r < walkedRows; ++r) {
        StartRow(firstRow + r, 0);
        InitMittelwerte();
        BlemishMarkierung();
        InitMittelwerteInvers();
        BlemishMarkierungInvers();
    }
    GroupWalk(*this, [] {});
    // Regions near the bottom are still open after the walk; this limit closes all of them, so
    // sorting out and counting must follow it.
    CloseRegions(INT_MAX, &map->clusterDefects, 0);
    SortOut(*map, nullptr);
    SetCounts(*map);
    return 1;
}

int BlemishClusterSuche1::ParameterInitUndCheck()
{
    R = image->rows;
    C = image->cols;
    firstRow = firstColumn = kBorder1;
    // An image lower or narrower than seven pixels has nothing to walk.
    const bool walks = R > 2 * kBorder1 && C > 2 * kBorder1;
    // The outer three rows and columns are not walked: 100 rows leave 94, from 3 to 96.
    walkedRows = walks ? R - 2 * kBorder1 : 0;
    walkedColumns = walks ? C - 2 * kBorder1 : 0;
    // Only the clusters are emptied; the map's points, columns and rows stay, as SortOut works on
    // them together with the new clusters.
    map->clusterDefects.Reset();
    map->clusterCount = 0;
    map->rows = R;
    map->columns = C;
    distance = 8;
    AllocateMarkers(R, C, 0);
    return 1;
}

int BlemishClusterSuche1::InitPointer()
{
    StartRow(firstRow, 0);
    return 1;
}

int BlemishClusterSuche1::InitMittelwerte()
{
    MeanForwardStart();
    return 1;
}

int BlemishClusterSuche1::BlemishMarkierung()
{
    MeanForwardPass();
    return 1;
}

int BlemishClusterSuche1::InitMittelwerteInvers()
{
    MeanBackwardStart();
    return 1;
}

int BlemishClusterSuche1::BlemishMarkierungInvers()
{
    MeanBackwardPass();
    return 1;
}

int BlemishClusterSuche1::BlemishClusterung()
{
    Group(row, column, distance);
    return 1;
}

int BlemishClusterSuche1::ClusterungBereichAussortierung()
{
    if (CloseRegions(row - distance, &map->clusterDefects, 0))
        SortOut(*map, nullptr);
    return 1;
}

int BlemishClusterSuche1::ClusterungBereichReinigung(int index)
{
    return RemoveRegion(index);
}

int BlemishClusterSuche1::BlemishBereichsvergleich(CBereich* region, int r, int c, int d)
{
    return BoxMatches(region, r, c, d);
}

int BlemishClusterSuche1::SetParameter(int*, double* doubles)
{
    SetFactors(factors, doubles);
    return 1;
}

int BlemishClusterSuche1::GetParameter(int*, double* doubles)
{
    GetFactors(factors, doubles);
    return 1;
}

BlemishClusterSuche3::BlemishClusterSuche3(AblaufUeberwachung* monitor) : monitor(monitor) {}

BlemishClusterSuche3::~BlemishClusterSuche3() = default;

void BlemishClusterSuche3::SetInterval(int pixels)
{
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(pixels);
}

void BlemishClusterSuche3::Count(int pixels)
{
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(pixels);
}

bool BlemishClusterSuche3::Prepare(CI2Matrix* image_, CBlemishPixel2* map_)
{
    if (!Searchable(image_, map_))
        return false;
    image = image_;
    map = map_;
    log.Reset();
    ParameterInitUndCheck();
    log.Add("ParameterInitUndCheck", R, C, monitor);
    return true;
}

void BlemishClusterSuche3::MarkRows()
{
    SetInterval(markingInterval);
    for (int r = 0; r < walkedRows; ++r) {
        if (C < 2 * window)
            throw kRowTooNarrow;
        StartRow(firstRow + r, border);
        InitMittelwerte();
        BlemishMarkierung();
        InitMittelwerteInvers();
        // The forward pass covers columns from forwardStart on, the backward pass those below C -
        // backwardStart. If the sum exceeds C, some columns are seen by neither: with C = 100 and
        // starts of 60 and 50, columns 50 to 59 would go unchecked, so the search stops with 6.
        if (forwardStart + backwardStart > C)
            throw kRowTooNarrow;
        BlemishMarkierungInvers();
        Count(C);
    }
}

void BlemishClusterSuche3::GroupMarks(bool counting)
{
    if (counting)
        SetInterval(groupingInterval);
    GroupWalk(*this, [&] {
        if (counting)
            Count(C);
    });
    CloseRegions(INT_MAX, &map->clusterDefects, 0);
    SortOut(*map, &map->doubleColumnDefects);
    SetCounts(*map);
    map->doubleColumnCount = map->doubleColumnDefects.count;
}

int BlemishClusterSuche3::Suchen(CI2Matrix* image_, CBlemishPixel2* map_)
{
    MarkerRelease release{*this};
    if (!Prepare(image_, map_))
        return 0;
    MarkRows();
    log.Add("BlemishMarkierung", R, C, monitor);
    GroupMarks(true);
    log.Add("Cluster-Sort", R, C, monitor);
    return 1;
}

int BlemishClusterSuche3::Erzeugen(CI2Matrix* marks, CBlemishPixel2* map_)
{
    MarkerRelease release{*this};
    if (!Prepare(marks, map_))
        return 0;
    // The given marks take the place of the marking passes; Prepare has stored them as the image,
    // from which R and C come.
    CopyMarks(marks, R, C);
    log.Add("Markierung", R, C, monitor);
    GroupMarks(false);
    log.Add("Cluster-Sort", R, C, monitor);
    return 1;
}

int BlemishClusterSuche3::SwlHistgramm(CI2Matrix* image_, int n, int* binValues, int* counts)
{
    if (n <= 0 || binValues == nullptr || counts == nullptr || !Searchable(image_, binValues))
        return 0;
    image = image_;
    histogram = counts;
    histogramBins = n;
    ParameterInitUndCheckSwlHist();
    for (int i = 0; i < n; ++i) {
        binValues[i] = i;
        counts[i] = 0;
    }
    for (int r = 0; r < walkedRows; ++r) {
        row = r;
        // Set by hand instead of through StartRow, because the histogram run allocates no marker
        // image for a row pointer to refer to.
        rowPixels = image->data + static_cast<std::ptrdiff_t>(r) * C;
        InitMittelwerte();
        BlemishSwlHistogramm();
    }
    histogram = nullptr;
    return 1;
}

void BlemishClusterSuche3::WalkWholeImage()
{
    R = image->rows;
    C = image->cols;
    firstRow = firstColumn = 0;
    walkedRows = std::max(R, 0);
    walkedColumns = std::max(C, 0);
}

void BlemishClusterSuche3::EmptyMap()
{
    map->Reset();
    // Set after the reset, so that it cannot undo them.
    map->rows = R;
    map->columns = C;
}

int BlemishClusterSuche3::ParameterInitUndCheck()
{
    WalkWholeImage();
    EmptyMap();
    distance = 8;
    border = 0;
    AllocateMarkers(R, C, 0);
    return 1;
}

int BlemishClusterSuche3::ParameterInitUndCheckSwlHist()
{
    WalkWholeImage();
    return 1;
}

int BlemishClusterSuche3::ParameterExit()
{
    FreeMarkers();
    return 1;
}

int BlemishClusterSuche3::InitPointer()
{
    StartRow(firstRow, border);
    return 1;
}

int BlemishClusterSuche3::InitMittelwerte()
{
    MeanForwardStart();
    return 1;
}

int BlemishClusterSuche3::BlemishMarkierung()
{
    MeanForwardPass();
    return 1;
}

int BlemishClusterSuche3::InitMittelwerteInvers()
{
    MeanBackwardStart();
    return 1;
}

int BlemishClusterSuche3::BlemishMarkierungInvers()
{
    MeanBackwardPass();
    return 1;
}

void BlemishClusterSuche3::CountBin(double d, double currentLevel)
{
    // A level of 0 is replaced by a small divisor to avoid dividing by zero.
    const double divisor = currentLevel == 0.0 ? 0.001 : currentLevel;
    // This is the pixel's value in thousandths of its level: 1500 at a level of 1000 falls into
    // bin 1500, and a value equal to the level into bin 1000. Results outside the bins go into the
    // first or last one, and the range is tested before the cast so that it cannot overflow.
    const double x = (d / divisor + 1.0) * 1000.0;
    int bin = 0;
    if (x >= histogramBins)
        bin = histogramBins - 1;
    else if (x >= 0.0)
        bin = static_cast<int>(x);
    ++histogram[bin];
}

int BlemishClusterSuche3::BlemishSwlHistogramm()
{
    // Needs the levels and forwardStart from InitMittelwerte. Outliers are counted as well, but
    // the level follows only normal pixels, as in the marking pass. The samples before
    // forwardStart are not counted.
    for (int j = forwardStart; j < walkedColumns; ++j) {
        const int ch = (j - forwardStart) & 1;
        const double value = rowPixels[j];
        const double d = value - level[ch];
        CountBin(d, level[ch]);
        const Schwellen& t = thresholds[ch];
        if (-t.lowerNormal < d && d < t.upperNormal) {
            level[ch] = (1.0 - alpha) * value + alpha * level[ch];
            RecomputeThresholds(ch);
        }
    }
    return 1;
}

int BlemishClusterSuche3::BlemishClusterung()
{
    Group(row, column, distance);
    return 1;
}

int BlemishClusterSuche3::ClusterungBereichAussortierung()
{
    if (CloseRegions(row - distance, &map->clusterDefects, 0))
        SortOut(*map, &map->doubleColumnDefects);
    return 1;
}

int BlemishClusterSuche3::ClusterungBereichReinigung(int index)
{
    return RemoveRegion(index);
}

int BlemishClusterSuche3::BlemishBereichsvergleich(CBereich* region, int r, int c, int d)
{
    return BoxMatches(region, r, c, d);
}

int BlemishClusterSuche3::SetSpaltenKrlLen()
{
    lengthV = distance;
    lengthH = length1 = length2 = 1;
    return 1;
}

int BlemishClusterSuche3::SetClusterKrlLen()
{
    lengthH = lengthV = length1 = length2 = distance;
    return 1;
}

int BlemishClusterSuche3::SetParameter(int*, double* doubles)
{
    SetFactors(factors, doubles);
    return 1;
}

int BlemishClusterSuche3::GetParameter(int*, double* doubles)
{
    GetFactors(factors, doubles);
    return 1;
}

int BlemishClusterSuche3::GetMaxSendCount(int rows, int columns)
{
    // The product is formed in 64 bits, as 50000 x 50000 pixels would overflow an int. The
    // division cuts before the doubling: 1050 pixels at an interval of 100 give 20, not 21.
    return static_cast<int>(std::int64_t{rows} * columns / markingInterval * 2);
}
