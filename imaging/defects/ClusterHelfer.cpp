/*
 * Moves defects between clusters and the simpler defect lists. The sorting-out functions take
 * clusters whose box is a single pixel, a line or two columns wide out of the cluster list and add
 * matching records elsewhere; with a marker image, lines are listed only where marked, and markers
 * are cleared on the way. The separating functions set points and runs that meet a cluster's box
 * in its mask and add the parts inside to a target list. Apart from the double-column conversion,
 * which updates its map's counts, the functions see vectors alone, so the caller stores the new
 * counts.
 */
#include "imaging/defects/ClusterHelfer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/DefektPosition.h"

namespace {

using gravimund::defects::Run;
using gravimund::defects::RunOf;

// The last row and column are inclusive and formed in 64 bits, as a start near INT_MAX plus a
// height would overflow int.
std::int64_t LastRow(const ClusterDefekt& c) { return std::int64_t{c.firstRow} + c.height - 1; }
std::int64_t LastColumn(const ClusterDefekt& c) { return std::int64_t{c.firstColumn} + c.width - 1; }

// Walks the clusters; each one that matches is replaced by the records take adds and removed,
// and the same position is looked at again.
template <class Matches, class Take>
int Sort(ClusterDefektVektor* clusters, Matches matches, Take take)
{
    if (clusters == nullptr)
        return 0;
    int added = 0;
    for (int i = 0; i < clusters->count;) {
        const ClusterDefekt& c = (*clusters)[i];
        if (matches(c)) {
            // c refers into the vector, so take has to finish with it before the deletion. The
            // cluster goes even when take added no record.
            added += take(c);
            clusters->DelClusterDefekt(i);
        } else {
            ++i;
        }
    }
    return added;
}

bool IsPoint(const ClusterDefekt& c) { return c.height == 1 && c.width == 1; }
bool IsColumn(const ClusterDefekt& c) { return c.width == 1 && c.height > 1; }
bool IsRow(const ClusterDefekt& c) { return c.height == 1 && c.width > 1; }
// A box 2 high and 2 wide counts as a double column, one 1 high and 2 wide as a row, so no box
// fits two of the four shapes.
bool IsDoubleColumn(const ClusterDefekt& c) { return c.width == 2 && c.height > 1; }

// A cluster whose box the marker image holds.
bool OnMarkers(const ClusterDefekt& c, const unsigned char* markers, int stride)
{
    // Only the columns are checked against the image, since its row count is not passed in; the
    // caller must see to it that the box's rows exist.
    return markers != nullptr && c.firstRow >= 0 && c.firstColumn >= 0 && LastColumn(c) < stride;
}

unsigned char& MarkerAt(unsigned char* markers, int stride, int row, int column)
{
    return markers[static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(column)];
}

// Every maximal run of positions 0 .. n - 1 for which set(i) holds: run(first, last).
template <class Set, class Run>
int Runs(int n, Set set, Run run)
{
    // With positions 0, 1 and 3 of 5 set, run gets (0, 1) and (3, 3), and the result is 2.
    int runs = 0;
    for (int i = 0; i < n;) {
        if (!set(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && set(last + 1))
            ++last;
        run(i, last);
        ++runs;
        // The walk goes on behind the run and never asks set about it again, so run may clear the
        // markers that set reads.
        i = last + 1;
    }
    return runs;
}

unsigned char& MaskAt(ClusterDefekt& c, std::int64_t row, std::int64_t column)
{
    // Row-major within the box: a box 4 wide that starts at row 10, column 20 holds row 12, column
    // 21 at 2 * 4 + 1 = 9. The caller checks that the mask exists and the position lies inside.
    return c.mask[static_cast<std::size_t>((row - c.firstRow) * c.width + (column - c.firstColumn))];
}

// The parts of columns (or rows) inside the boxes they meet: the run's line must lie in the box,
// its rows (columns) are cut to the box's.
template <class Vector>
int SeparateRuns(Vector* source, ClusterDefektVektor* clusters, Vector* target)
{
    constexpr bool kColumns = std::is_same_v<Vector, SpaltenDefektVektor>;
    if (source == nullptr || clusters == nullptr || target == nullptr)
        return 0;
    int added = 0;
    // By index and by value: the target may be the source.
    for (int i = 0, n = source->count; i < n; ++i) {
        auto part = (*source)[i];
        const Run run = RunOf(part);
        // The limits are copied because the loop overwrites run, whose members refer to part. A
        // column over rows 5 .. 20 with boxes over rows 8 .. 12 and 15 .. 30 gives 8 .. 12 and 15
        // .. 20; cutting the already cut part would lose the second.
        const int line = run.line, first = run.first, last = run.last;
        for (ClusterDefekt& c : clusters->Valid()) {
            const std::int64_t lineFirst = kColumns ? c.firstColumn : c.firstRow;
            const std::int64_t lineLast = kColumns ? LastColumn(c) : LastRow(c);
            const std::int64_t from = std::max<std::int64_t>(first, kColumns ? c.firstRow : c.firstColumn);
            const std::int64_t to = std::min<std::int64_t>(last, kColumns ? LastRow(c) : LastColumn(c));
            // A cluster without a mask is passed over; of overlapping boxes, each adds its own
            // part.
            if (!c.mask || line < lineFirst || line > lineLast || from > to)
                continue;
            for (std::int64_t k = from; k <= to; ++k)
                (kColumns ? MaskAt(c, k, line) : MaskAt(c, line, k)) = 1;
            run.first = static_cast<int>(from);
            run.last = static_cast<int>(to);
            target->Append(part);
            ++added;
        }
    }
    return added;
}

}  // namespace

int KonvertiereDoppelspaltenToCluster(CBlemishPixel2* map, int limit)
{
    if (map == nullptr)
        return 0;
    // The double columns that stay are gathered apart, so the list being walked does not change
    // under the loop.
    DoppelSpaltenDefektVektor kept(map->doubleColumnDefects.capacity);
    for (const DoppelSpaltenDefekt& d : map->doubleColumnDefects.Valid()) {
        const std::int64_t height = std::int64_t{d.lastRow} - d.firstRow + 1;
        // With limit 5, rows 10 .. 13 have height 4 and become a cluster 2 wide, while rows 10 ..
        // 14 stay a double column.
        if (height < limit)
            map->clusterDefects.AddClusterDefekt(d.firstRow, d.column, static_cast<int>(height), 2);
        else
            kept.AddSpaltenDefekt(d.column, d.firstRow, d.lastRow);
    }
    map->doubleColumnDefects = std::move(kept);
    map->doubleColumnCount = map->doubleColumnDefects.count;
    map->clusterCount = map->clusterDefects.count;
    return 0;
}

int ClusterAussortierung(ClusterDefektVektor* clusters, PunktDefektVektor* points)
{
    if (points == nullptr)
        return 0;
    return Sort(clusters, IsPoint, [&](const ClusterDefekt& c) {
        points->AddPunktDefekt(c.firstRow, c.firstColumn);
        return 1;
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, SpaltenDefektVektor* columns)
{
    if (columns == nullptr)
        return 0;
    return Sort(clusters, IsColumn, [&](const ClusterDefekt& c) {
        columns->AddSpaltenDefekt(c.firstColumn, c.firstRow, c.firstRow + c.height - 1);
        return 1;
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, ZeilenDefektVektor* rows)
{
    if (rows == nullptr)
        return 0;
    return Sort(clusters, IsRow, [&](const ClusterDefekt& c) {
        rows->AddZeilenDefekt(c.firstRow, c.firstColumn, c.firstColumn + c.width - 1);
        return 1;
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, PunktDefektVektor* points, unsigned char* markers, int stride)
{
    if (points == nullptr)
        return 0;
    const auto matches = [&](const ClusterDefekt& c) { return IsPoint(c) && OnMarkers(c, markers, stride); };
    return Sort(clusters, matches, [&](const ClusterDefekt& c) {
        points->AddPunktDefekt(c.firstRow, c.firstColumn);
        // Cleared without being tested: a point is listed whatever its marker holds, unlike the
        // lines below.
        MarkerAt(markers, stride, c.firstRow, c.firstColumn) = 0;
        return 1;
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, SpaltenDefektVektor* columns, unsigned char* markers,
                         int stride)
{
    if (columns == nullptr)
        return 0;
    const auto matches = [&](const ClusterDefekt& c) { return IsColumn(c) && OnMarkers(c, markers, stride); };
    return Sort(clusters, matches, [&](const ClusterDefekt& c) {
        const auto marker = [&](int r) -> unsigned char& {
            return MarkerAt(markers, stride, c.firstRow + r, c.firstColumn);
        };
        // A box of height 6 from row 100 with its rows 0, 1 and 4 marked gives the columns 100 ..
        // 101 and 104 .. 104 and returns 2; an unmarked box gives none.
        return Runs(
            c.height, [&](int r) { return marker(r) != 0; },
            [&](int first, int last) {
                columns->AddSpaltenDefekt(c.firstColumn, c.firstRow + first, c.firstRow + last);
                // Clearing keeps a later cluster over the same pixels from listing them again.
                for (int r = first; r <= last; ++r)
                    marker(r) = 0;
            });
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, ZeilenDefektVektor* rows, unsigned char* markers, int stride)
{
    if (rows == nullptr)
        return 0;
    const auto matches = [&](const ClusterDefekt& c) { return IsRow(c) && OnMarkers(c, markers, stride); };
    return Sort(clusters, matches, [&](const ClusterDefekt& c) {
        const auto marker = [&](int k) -> unsigned char& {
            return MarkerAt(markers, stride, c.firstRow, c.firstColumn + k);
        };
        return Runs(
            c.width, [&](int k) { return marker(k) != 0; },
            [&](int first, int last) {
                rows->AddZeilenDefekt(c.firstRow, c.firstColumn + first, c.firstColumn + last);
                for (int k = first; k <= last; ++k)
                    marker(k) = 0;
            });
    });
}

int ClusterAussortierung(ClusterDefektVektor* clusters, DoppelSpaltenDefektVektor* doubleColumns,
                         unsigned char* markers, int stride)
{
    if (doubleColumns == nullptr)
        return 0;
    const auto matches = [&](const ClusterDefekt& c) { return IsDoubleColumn(c) && OnMarkers(c, markers, stride); };
    return Sort(clusters, matches, [&](const ClusterDefekt& c) {
        const auto marker = [&](int r, int side) -> unsigned char& {
            return MarkerAt(markers, stride, c.firstRow + r, c.firstColumn + side);
        };
        // A row counts as set when either of its two pixels is marked, so a row marked on the left
        // followed by one marked on the right forms a single run.
        return Runs(
            c.height, [&](int r) { return marker(r, 0) != 0 || marker(r, 1) != 0; },
            [&](int first, int last) {
                doubleColumns->AddSpaltenDefekt(c.firstColumn, c.firstRow + first, c.firstRow + last);
                for (int r = first; r <= last; ++r)
                    marker(r, 0) = 0;
            });
    });
}

int ClusterTrennung(PunktDefektVektor* source, ClusterDefektVektor* clusters, PunktDefektVektor* target)
{
    if (source == nullptr || clusters == nullptr || target == nullptr)
        return 0;
    int added = 0;
    // By index and by value: the target may be the source.
    for (int i = 0, n = source->count; i < n; ++i) {
        const PunktDefekt p = (*source)[i];
        for (ClusterDefekt& c : clusters->Valid()) {
            // The box limits are inclusive, and a point inside several overlapping boxes is set in
            // each mask and added to the target once per box.
            if (c.mask && p.row >= c.firstRow && p.row <= LastRow(c) && p.column >= c.firstColumn &&
                p.column <= LastColumn(c)) {
                MaskAt(c, p.row, p.column) = 1;
                target->AddPunktDefekt(p.row, p.column);
                ++added;
            }
        }
    }
    return added;
}

int ClusterTrennung(SpaltenDefektVektor* source, ClusterDefektVektor* clusters, SpaltenDefektVektor* target)
{
    return SeparateRuns(source, clusters, target);
}

int ClusterTrennung(ZeilenDefektVektor* source, ClusterDefektVektor* clusters, ZeilenDefektVektor* target)
{
    return SeparateRuns(source, clusters, target);
}

int RandBegrenzung(DoppelSpaltenDefektVektor* doubleColumns, int R, int C, int B)
{
    if (doubleColumns == nullptr)
        return 0;
    const std::int64_t lastColumn = std::int64_t{C} - B - 1, lastRow = std::int64_t{R} - B - 1;
    for (int i = 0; i < doubleColumns->count;) {
        DoppelSpaltenDefekt& d = (*doubleColumns)[i];
        // Runs wholly in the border are deleted before any clamping. With R = 100 and B = 2 the
        // rows 2 .. 97 remain: a run 98 .. 99 goes, and 0 .. 50 becomes 2 .. 50. After a deletion
        // i stays, as the next entry may now stand there.
        if (d.column < B || d.column > lastColumn || d.firstRow > lastRow || d.lastRow < B) {
            doubleColumns->DelSpaltenDefekt(i);
            continue;
        }
        d.firstRow = std::max(d.firstRow, B);
        d.lastRow = static_cast<int>(std::min<std::int64_t>(d.lastRow, lastRow));
        ++i;
    }
    return doubleColumns->count;
}
