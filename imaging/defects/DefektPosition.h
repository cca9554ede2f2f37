#pragma once
// Linear positions of defect records for sorting and combining, in 64 bits: a record on line l
// at position f sits at l x L + f. The line length is the image size, widened so that it
// exceeds every coordinate of the lists involved: a record outside the image (or a map of size
// 0 x 0) would otherwise share a position with another defect.
#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

#include "imaging/defects/DefektRecords.h"

namespace gravimund::defects {

// The run fields of the run records: line, first and last position.
struct Run {
    int& line;
    int& first;
    int& last;
};
inline Run RunOf(SpaltenDefekt& r) { return {r.column, r.firstRow, r.lastRow}; }
inline Run RunOf(DoppelSpaltenDefekt& r) { return {r.column, r.firstRow, r.lastRow}; }
inline Run RunOf(ZeilenDefekt& r) { return {r.row, r.firstColumn, r.lastColumn}; }

template <class Record>
std::int64_t Start(Record r, std::int64_t L)
{
    const Run run = RunOf(r);
    return run.line * L + run.first;
}

template <class Record>
std::int64_t End(Record r, std::int64_t L)
{
    const Run run = RunOf(r);
    return run.line * L + run.last;
}

// A point's position (row-major) and a run's start.
inline std::int64_t Position(const PunktDefekt& p, std::int64_t L) { return p.row * L + p.column; }
template <class Record>
    requires(!std::is_base_of_v<PunktDefekt, Record>)
std::int64_t Position(Record r, std::int64_t L)
{
    return Start(r, L);
}

inline int PositionCoordinate(const PunktDefekt& p) { return p.column; }
template <class Record>
    requires(!std::is_base_of_v<PunktDefekt, Record>)
int PositionCoordinate(Record r)
{
    const Run run = RunOf(r);
    return std::max(run.first, run.last);
}

// The line length for the valid records of the given vectors.
template <class... Vectors>
std::int64_t LineLength(int imageSize, const Vectors&... lists)
{
    std::int64_t L = std::max(imageSize, 1);
    const auto widen = [&L](const auto& list) {
        for (const auto& r : list.Valid())
            L = std::max<std::int64_t>(L, std::int64_t{PositionCoordinate(r)} + 1);
    };
    (widen(lists), ...);
    return L;
}

// A walk over sorted records with a working copy of the current one: the combinations move its
// first position as parts of it are used.
template <class Record>
class Cursor {
public:
    explicit Cursor(std::span<const Record> records) : records_(records)
    {
        if (!records_.empty())
            current = records_[0];
    }
    bool More() const { return at_ < records_.size(); }
    void Next()
    {
        if (++at_ < records_.size())
            current = records_[at_];
    }
    // emit(record) for the current record and every one behind it.
    template <class Emit>
    void Rest(Emit emit)
    {
        if (!More())
            return;
        emit(current);
        for (++at_; at_ < records_.size(); ++at_)
            emit(records_[at_]);
    }

    Record current{};

private:
    std::span<const Record> records_;
    std::size_t at_ = 0;
};

// Sorts the valid records of a plain vector into ascending position, with the line length for
// imageSize.
template <class Vector>
void SortByPosition(Vector& list, int imageSize)
{
    const std::int64_t L = LineLength(imageSize, list);
    std::sort(list.Valid().begin(), list.Valid().end(),
              [L](const auto& x, const auto& y) { return Position(x, L) < Position(y, L); });
}

}  // namespace gravimund::defects
