/*
 * Rewrites a defect map in place so that its coordinates match a readout in which two of every
 * four rows or columns survive. ReduceDefectList checks the request and picks the row or column
 * form. Both forms run Compact over the record vectors with a small adapter that either rewrites a
 * record's coordinates or rejects it. Each count is held twice, in the vector and in the list, so
 * the value Compact returns is stored back at once. A second run would halve coordinates that are
 * already mapped.
 */
#include "camaccess/processing/DefectListReduction.h"

#include <optional>

namespace vyk::lumbrix {

namespace {

bool Kept(int c) { return (c & 2) == 0; }

// Closes the gaps left by removed pairs: 0, 1, 4, 5, 8 become 0, 1, 2, 3, 4. It holds for kept
// coordinates only, since 2 would give 1 and collide with the image of 1.
int Mapped(int c) { return (c >> 1) + (c & 1); }

// The mapped range of a run, or none when nothing of it stays.
std::optional<std::pair<int, int>> MappedRange(int first, int last)
{
    if (!Kept(first)) {
        first = (first & ~1) + 2;
    }
    if (!Kept(last)) {
        last = (last | 1) - 2;
    }
    // Both ends now lie on kept coordinates: 2 to 7 has become 4 to 5 and maps to 2 to 3. The ends
    // of 2 to 3 cross, 4 and 1, and map to 2 and 1, so nothing stays.
    const int start = Mapped(first);
    const int end = Mapped(last);
    if (end < start) {
        return std::nullopt;
    }
    return std::pair{start, end};
}

// Keeps each record for which adapt returns true (adapt may change it); a removed record takes
// the place of the last valid one. Returns the new count.
template <typename Vector, typename Adapt>
int Compact(Vector& vector, int count, Adapt&& adapt)
{
    auto records = vector.Valid();
    int n = std::min(count, static_cast<int>(records.size()));
    for (int i = 0; i < n;) {
        if (adapt(records[static_cast<std::size_t>(i)])) {
            ++i;
        } else {
            // The index does not advance, so the record moved in from the end is tested next.
            records[static_cast<std::size_t>(i)] = std::move(records[static_cast<std::size_t>(n - 1)]);
            --n;
        }
    }
    vector.count = n;
    return n;
}

bool AdaptRange(int& first, int& last)
{
    const auto range = MappedRange(first, last);
    if (range) {
        first = range->first;
        last = range->second;
    }
    return range.has_value();
}

bool AdaptCoordinate(int& c)
{
    if (!Kept(c)) {
        return false;
    }
    c = Mapped(c);
    return true;
}

void DropClusters(CBlemishPixel2& list)
{
    list.clusterDefects.Reset();
    list.clusterCount = list.clusterDefects.count = 0;
}

}  // namespace

std::int32_t ReduceRowsOfDefects(CBlemishPixel2& list)
{
    list.pointCount = Compact(list.points, list.pointCount, [](PunktDefekt& p) { return AdaptCoordinate(p.row); });
    list.rowCount = Compact(list.rowDefects, list.rowCount, [](ZeilenDefekt& r) { return AdaptCoordinate(r.row); });
    list.columnCount = Compact(list.columnDefects, list.columnCount,
                               [](SpaltenDefekt& r) { return AdaptRange(r.firstRow, r.lastRow); });
    list.doubleColumnCount = Compact(list.doubleColumnDefects, list.doubleColumnCount,
                                     [](DoppelSpaltenDefekt& r) { return AdaptRange(r.firstRow, r.lastRow); });
    DropClusters(list);
    return 0;
}

std::int32_t ReduceColumnsOfDefects(CBlemishPixel2& list)
{
    // A double column with one kept column becomes a single column there, mapped below.
    list.doubleColumnCount =
        Compact(list.doubleColumnDefects, list.doubleColumnCount, [&](DoppelSpaltenDefekt& r) {
            // The pair is column and column + 1: 5 keeps 5 itself, 7 keeps 8, and 6 loses both.
            switch (r.column & 3) {
            case 0:
                r.column = Mapped(r.column);
                return true;
            case 1:
                // The new column goes in with its sensor coordinate, so this pass has to precede
                // the single-column pass, which maps 5 to 3.
                list.columnCount = list.columnDefects.AddSpaltenDefekt(r.column, r.firstRow, r.lastRow);
                return false;
            case 3:
                list.columnCount = list.columnDefects.AddSpaltenDefekt(r.column + 1, r.firstRow, r.lastRow);
                return false;
            default:
                return false;
            }
        });
    list.pointCount =
        Compact(list.points, list.pointCount, [](PunktDefekt& p) { return AdaptCoordinate(p.column); });
    list.columnCount = Compact(list.columnDefects, list.columnCount,
                               [](SpaltenDefekt& r) { return AdaptCoordinate(r.column); });
    list.rowCount = Compact(list.rowDefects, list.rowCount,
                            [](ZeilenDefekt& r) { return AdaptRange(r.firstColumn, r.lastColumn); });
    DropClusters(list);
    return 0;
}

std::int32_t ReduceDefectList(CBlemishPixel2& list, std::int32_t modeCode, const std::array<std::int32_t, 3>& reduction)
{
    const auto [selector, mode, variant] = reduction;
    // Without a requested reduction any mode code is accepted, so this test comes before the
    // switch, whose default answers 8.
    if (selector == 0 && mode == 0) {
        return 0;
    }
    if (selector != 0 && mode != 0) {
        return 2;
    }
    switch (modeCode) {
    case 9:
        if (mode != 0 || selector != 275) {
            return 13;
        }
        if (variant == 1) {
            return ReduceRowsOfDefects(list);
        }
        return variant == 2 ? ReduceColumnsOfDefects(list) : 2;
    case 10:
        // A mode without a selector passes with the list unchanged.
        return selector != 0 ? 13 : 0;
    case 20:
        return 0;
    default:
        return 8;
    }
}

}  // namespace vyk::lumbrix
