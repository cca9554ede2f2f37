/*
 * Merges the defect lists of two maps position by position and builds copying, sorting and cluster
 * clean-up around that. Combine is the shared core of the three set operations: it sorts copies of
 * the point, column and row lists, walks each pair in step and moves the finished lists into the
 * result last, so the result may be one of the inputs. BlemishClusterReinigung uses this set
 * arithmetic, first a sum and then a difference, to move records between the plain lists and the
 * clusters.
 */
#include "imaging/defects/BlemishPixelMengen.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/ClusterHelfer.h"
#include "imaging/defects/DefektPosition.h"

namespace {

using gravimund::defects::Cursor;
using gravimund::defects::End;
using gravimund::defects::LineLength;
using gravimund::defects::Position;
using gravimund::defects::RunOf;
using gravimund::defects::Start;

enum class Art { Summe, Differenz, Durchschnitt };

// Starting capacity of a result's point list; the run lists start with the capacity the result
// already has.
constexpr int kResultPoints = 100;

// A count above the list's size copies the whole list, and a negative one copies nothing. The copy
// is built apart and moved in at the end, so the target's former records are replaced as a whole.
template <class Vector>
void CopyCounted(const Vector& from, int count, Vector& to)
{
    Vector copy(from.capacity);
    for (int i = 0; i < std::min(count, from.count); ++i)
        copy.Append(from.Valid()[static_cast<std::size_t>(i)]);
    to = std::move(copy);
}

// Sorts a copy, so the caller's list keeps its order. Both lists of a merge need the same L, or
// their positions could not be compared.
template <class Vector>
Vector Sorted(const Vector& list, std::int64_t L)
{
    Vector sorted = list;
    std::sort(sorted.Valid().begin(), sorted.Valid().end(),
              [L](const auto& x, const auto& y) { return Position(x, L) < Position(y, L); });
    return sorted;
}

// Merge of two sorted lists. A position found in both uses up one record of each and yields a's
// record, or nothing for the difference: positions 3, 7 and 7, 9 give 3, 7, 9 as sum, 3, 9 as
// difference and 7 as intersection.
void CombinePoints(const PunktDefektVektor& a, const PunktDefektVektor& b, std::int64_t L, Art art,
                   PunktDefektVektor& out)
{
    const PunktDefektVektor sa = Sorted(a, L), sb = Sorted(b, L);
    const auto as = sa.Valid(), bs = sb.Valid();
    std::size_t i = 0, j = 0;
    const bool single = art != Art::Durchschnitt;
    while (i < as.size() && j < bs.size()) {
        const std::int64_t pa = Position(as[i], L), pb = Position(bs[j], L);
        if (pa < pb) {
            if (single)
                out.Append(as[i]);
            ++i;
        } else if (pb < pa) {
            if (single)
                out.Append(bs[j]);
            ++j;
        } else {
            if (art != Art::Differenz)
                out.Append(as[i]);
            ++i;
            ++j;
        }
    }
    // At most one list has records left here. They have no partner, so the intersection skips
    // them.
    if (single) {
        for (; i < as.size(); ++i)
            out.Append(as[i]);
        for (; j < bs.size(); ++j)
            out.Append(bs[j]);
    }
}

// Union and symmetric difference of runs: each step keeps the part of the earlier record in front
// of the other's start, then the overlap (union) or nothing (difference); the record that ends
// first is used up, the other continues behind the overlap.
template <class Vector>
void CombineRuns(const Vector& a, const Vector& b, std::int64_t L, Art art, Vector& out)
{
    using Record = std::remove_cvref_t<decltype(a.Valid()[0])>;
    const Vector sa = Sorted(a, L), sb = Sorted(b, L);
    const auto as = sa.Valid(), bs = sb.Valid();
    // Takes the record by value, so cutting it to first .. last leaves the cursor's current record
    // as it is. An empty range adds nothing.
    const auto keep = [&](Record r, std::int64_t first, std::int64_t last) {
        if (first > last)
            return;
        RunOf(r).first = static_cast<int>(first);
        RunOf(r).last = static_cast<int>(last);
        out.Append(r);
    };
    // Only runs with equal start and equal end count as common: 10-20 against 10-25 gives nothing,
    // although the pixels overlap.
    if (art == Art::Durchschnitt) {
        for (std::size_t i = 0, j = 0; i < as.size() && j < bs.size();) {
            const std::int64_t sA = Start(as[i], L), sB = Start(bs[j], L), eA = End(as[i], L), eB = End(bs[j], L);
            if (sA == sB && eA == eB)
                out.Append(as[i]);
            // The run that is smaller by start, then by end, moves on; identical runs meet both
            // conditions, so both lists advance.
            if (sA < sB || (sA == sB && eA <= eB))
                ++i;
            if (sB < sA || (sA == sB && eB <= eA))
                ++j;
        }
        return;
    }
    Cursor<Record> ca(as), cb(bs);
    // A and B have to be references: the loop shortens the current records from the front, and the
    // next pass must see the shortened ones.
    Record& A = ca.current;
    Record& B = cb.current;
    const auto append = [&](const Record& r) { out.Append(r); };
    while (ca.More() && cb.More()) {
        if (End(A, L) < Start(B, L)) {
            append(A);
            ca.Next();
            continue;
        }
        if (End(B, L) < Start(A, L)) {
            append(B);
            cb.Next();
            continue;
        }
        // Past the two tests above the runs share pixels and thus lie on one line, so comparing
        // their first and last values is enough from here.
        int& firstA = RunOf(A).first;
        int& firstB = RunOf(B).first;
        // Example with A = 10-20 and B = 15-18: 10-14 goes out and A becomes 15-20; the sum adds
        // 15-18; A becomes 19-20, which follows later as a piece of its own.
        if (firstA < firstB) {
            keep(A, firstA, std::int64_t{firstB} - 1);
            firstA = firstB;
        } else if (firstB < firstA) {
            keep(B, firstB, std::int64_t{firstA} - 1);
            firstB = firstA;
        }
        const int lastA = RunOf(A).last, lastB = RunOf(B).last;
        if (art == Art::Summe)
            keep(A, firstA, std::min(lastA, lastB));
        if (lastA < lastB) {
            // lastA is below lastB in this branch, so lastA + 1 stays within int.
            firstB = lastA + 1;
            ca.Next();
        } else if (lastB < lastA) {
            firstA = lastB + 1;
            cb.Next();
        } else {
            ca.Next();
            cb.Next();
        }
    }
    // One list is used up; what is left of the other, including a record already shortened, has no
    // counterpart and belongs to both sum and difference.
    ca.Rest(append);
    cb.Rest(append);
}

int Combine(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result, Art art)
{
    if (a == nullptr || b == nullptr || result == nullptr)
        return 0;
    // The merge below reads a and b through their lists, not through these counts, so clearing
    // them early is harmless when result is one of the inputs.
    result->pointCount = result->columnCount = result->rowCount = 0;
    if (a->rows != b->rows || a->columns != b->columns) {
        // The counts are 0, so the lists must be empty as well.
        result->points.count = result->columnDefects.count = result->rowDefects.count = 0;
        return 0;
    }
    // The results grow in local lists because result may be a or b, whose lists are still being
    // read.
    PunktDefektVektor points(kResultPoints);
    SpaltenDefektVektor columns(result->columnDefects.capacity);
    ZeilenDefektVektor rows(result->rowDefects.capacity);
    CombinePoints(a->points, b->points, LineLength(a->columns, a->points, b->points), art, points);
    CombineRuns(a->columnDefects, b->columnDefects, LineLength(a->rows, a->columnDefects, b->columnDefects), art,
                columns);
    CombineRuns(a->rowDefects, b->rowDefects, LineLength(a->columns, a->rowDefects, b->rowDefects), art, rows);
    result->rows = a->rows;
    result->columns = a->columns;
    result->points = std::move(points);
    result->columnDefects = std::move(columns);
    result->rowDefects = std::move(rows);
    result->pointCount = result->points.count;
    result->columnCount = result->columnDefects.count;
    result->rowCount = result->rowDefects.count;
    return 1;
}

}  // namespace

int CopyBlemishPixel(CBlemishPixel* source, CBlemishPixel* target)
{
    if (source == nullptr || target == nullptr || source == target)
        return 1;
    CopyCounted(source->points, source->pointCount, target->points);
    CopyCounted(source->columnDefects, source->columnCount, target->columnDefects);
    CopyCounted(source->rowDefects, source->rowCount, target->rowDefects);
    // The counts come from the new lists, since a source count may be larger than its list.
    target->pointCount = target->points.count;
    target->columnCount = target->columnDefects.count;
    target->rowCount = target->rowDefects.count;
    target->rows = source->rows;
    target->columns = source->columns;
    return 1;
}

int CopyBlemishPixel(CBlemishPixel1* source, CBlemishPixel1* target)
{
    if (source == nullptr || target == nullptr || source == target)
        return 1;
    // The casts select the overload for the base class; without them this function would call
    // itself without end.
    CopyBlemishPixel(static_cast<CBlemishPixel*>(source), static_cast<CBlemishPixel*>(target));
    CopyCounted(source->clusterDefects, source->clusterCount, target->clusterDefects);
    target->clusterCount = target->clusterDefects.count;
    return 1;
}

int SortiereBlemishPixel(CBlemishPixel* map)
{
    // The qualified call sorts just the base lists, even when the pointer refers to a derived map.
    if (map != nullptr)
        map->CBlemishPixel::Sort();
    return 1;
}

int SortiereBlemishPixel(CBlemishPixel1* map)
{
    if (map != nullptr)
        map->CBlemishPixel1::Sort();
    return 1;
}

int SummeBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result)
{
    return Combine(a, b, result, Art::Summe);
}

int DifferenzBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result)
{
    return Combine(a, b, result, Art::Differenz);
}

int DurchschnittBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result)
{
    return Combine(a, b, result, Art::Durchschnitt);
}

// Works in two stages: degenerate clusters are turned into plain records and added to the map's
// own, then everything lying inside a remaining cluster is collected and subtracted.
int BlemishClusterReinigung(CBlemishPixel1* map)
{
    if (map == nullptr)
        return 1;
    // Combine refuses maps of different sizes, so the helper maps need the size of the map before
    // they take part.
    const auto sized = [&](CBlemishPixel& m) {
        m.rows = map->rows;
        m.columns = map->columns;
    };
    CBlemishPixel degenerate(1000);
    sized(degenerate);
    // Has to come before the separation below, which must see only the clusters that remain.
    ClusterAussortierung(&map->clusterDefects, &degenerate.points);
    ClusterAussortierung(&map->clusterDefects, &degenerate.columnDefects);
    ClusterAussortierung(&map->clusterDefects, &degenerate.rowDefects);
    degenerate.pointCount = degenerate.points.count;
    degenerate.columnCount = degenerate.columnDefects.count;
    degenerate.rowCount = degenerate.rowDefects.count;
    map->clusterCount = map->clusterDefects.count;

    CBlemishPixel all;
    SummeBlemishPixel(map, &degenerate, &all);
    CBlemishPixel inside;
    sized(inside);
    ClusterTrennung(&all.points, &map->clusterDefects, &inside.points);
    ClusterTrennung(&all.columnDefects, &map->clusterDefects, &inside.columnDefects);
    ClusterTrennung(&all.rowDefects, &map->clusterDefects, &inside.rowDefects);
    inside.pointCount = inside.points.count;
    inside.columnCount = inside.columnDefects.count;
    inside.rowCount = inside.rowDefects.count;
    // The symmetric difference acts as a plain subtraction here, as long as inside holds only
    // pixels of all. The map is just the result, so its old lists are replaced, while its clusters
    // stay.
    DifferenzBlemishPixel(&all, &inside, map);
    map->clusterCount = map->clusterDefects.count;
    return 1;
}
