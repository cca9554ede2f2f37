#include "imaging/defects/LinienKorrekturBasis.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/defects/KorrekturHilfen.h"

namespace gravimund::defects {

namespace {

// 000's value of a segment pixel with both sides: each side's estimate weighted by the other
// side's gradient, the plain mean of the differences where both gradients are 0.
int GewichtetBeidseitig(const Linie& line)
{
    const long long right = std::abs(line(1) - line(3));
    const long long left = std::abs(line(-1) - line(-3));
    if (left + right > 0)
        return static_cast<int>((left * line.EPlus() + right * line.EMinus()) / (left + right));
    return line.Beidseitig();
}

int SegmentWert(const Linie& line, Seite side, bool weighted)
{
    switch (side) {
    case Seite::Plus: return line.EPlus();
    case Seite::Minus: return line.EMinus();
    default: return weighted ? GewichtetBeidseitig(line) : line.Beidseitig();
    }
}

// A point candidate and its activity along one line.
int Kandidat(const Linie& line, Seite side, int& activity)
{
    switch (side) {
    case Seite::Plus: activity = std::abs(line.DPlus()); return line.EPlus();
    case Seite::Minus: activity = std::abs(line.DMinus()); return line.EMinus();
    default: activity = std::abs(line.DMinus() - line.DPlus()); return line.Beidseitig();
    }
}

}  // namespace

void LinienKorrekturBasis::TakeImage(CI2Matrix* newImage)
{
    image = newImage;
    verticalBorder = 3;
    horizontalBorder = 3;
    rows = image->rows;
    columns = image->cols;
    lastRow = rows - 1;
    lastColumn = columns - 1;
    twoRows = 2 * columns;
    threeRows = 3 * columns;
    first = image->data;
    end = first + static_cast<std::ptrdiff_t>(rows) * columns;
}

void LinienKorrekturBasis::TakeMap()
{
    TakeLists(*this, *map);
}

bool LinienKorrekturBasis::ColumnSegment(int index, int& c, int& r0, int& r1)
{
    if (columnVector == nullptr)
        return false;
    const SpaltenDefekt& d = (*columnVector)[index];
    c = d.column - columnOffset;
    r0 = d.firstRow - rowOffset;
    r1 = d.lastRow - rowOffset;
    if (c < 0 || c >= columns || r1 < 0 || r0 >= rows)
        return false;
    r0 = std::max(r0, 0);
    r1 = std::min(r1, rows - 1);
    return true;
}

bool LinienKorrekturBasis::RowSegment(int index, int& r, int& c0, int& c1)
{
    if (rowVector == nullptr)
        return false;
    const ZeilenDefekt& d = (*rowVector)[index];
    r = d.row;
    c0 = d.firstColumn;
    c1 = d.lastColumn;
    if (r < 0 || r >= rows || c1 < 0 || c0 >= columns)
        return false;
    c0 = std::max(c0, 0);
    c1 = std::min(c1, columns - 1);
    return true;
}

int LinienKorrekturBasis::CorrectPoint(int r, int c, int lo, int hi)
{
    const auto across = SeiteFuer(c, lastColumn, horizontalBorder);
    const auto down = SeiteFuer(r, lastRow, verticalBorder);
    if (!across || !down)
        return 0;
    std::uint16_t* p = At(r, c);
    int aH = 0;
    int aV = 0;
    const int h = Kandidat(Linie{p, 1}, *across, aH);
    const int v = Kandidat(Linie{p, columns}, *down, aV);
    *p = static_cast<std::uint16_t>(Begrenzt(aH < aV ? h : v, lo, hi));
    return 1;
}

int LinienKorrekturBasis::Run(int pos, int last, int border, std::uint16_t* start, std::ptrdiff_t along, int count,
                              std::ptrdiff_t step, bool weighted, int lo, int hi)
{
    const auto side = SeiteFuer(pos, last, border);
    if (!side)
        return 0;
    for (int i = 0; i < count; ++i) {
        std::uint16_t* p = start + i * along;
        *p = static_cast<std::uint16_t>(Begrenzt(SegmentWert(Linie{p, step}, *side, weighted), lo, hi));
    }
    return 1;
}

int LinienKorrekturBasis::ColumnRun(int c, int r0, int r1, bool weighted, int lo, int hi)
{
    if (first == nullptr)
        return 0;
    return Run(c, lastColumn, horizontalBorder, At(r0, c), columns, r1 - r0 + 1, 1, weighted, lo, hi);
}

int LinienKorrekturBasis::RowRun(int r, int c0, int c1, bool weighted, int lo, int hi)
{
    if (first == nullptr)
        return 0;
    return Run(r, lastRow, verticalBorder, At(r, c0), 1, c1 - c0 + 1, columns, weighted, lo, hi);
}

}  // namespace gravimund::defects
