#include "imaging/defects/BlemishClusterSuche4.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

// Cell codes: marked, no neighbour in any direction (point), neighbours only horizontally (row),
// only vertically (column), left and right cell of a pair; a consumed cell is 128 lower.
constexpr int kPoint = 31;
constexpr int kRow = 29;
constexpr int kColumn = 27;
constexpr int kPairLeft = 33;
constexpr int kPairRight = 65;
constexpr int kConsumed = 128;
constexpr int kMaxLength = 255;

void Consume(signed char* cell)
{
    *cell = static_cast<signed char>(*cell - kConsumed);
}

bool PairContinues(const signed char* left)
{
    const int l = left[0], r = left[1];
    return (l == kPairLeft || l == 0) && (r == kPairRight || r == 0) && (l != 0 || r != 0);
}

} // namespace

BlemishClusterSuche4::BlemishClusterSuche4(AblaufUeberwachung* monitor) : BlemishClusterSuche3(monitor)
{
    distance = L;
    SetClusterKrlLen();
}

signed char* BlemishClusterSuche4::Cell(int r, int c) const
{
    return reinterpret_cast<signed char*>(markerOrigin) + static_cast<std::ptrdiff_t>(r + rowOffset) * W + c +
           columnOffset;
}

int BlemishClusterSuche4::ParameterInitUndCheck()
{
    R = image->rows;
    C = image->cols;
    firstRow = firstColumn = 0;
    walkedRows = std::max(R, 0);
    walkedColumns = std::max(C, 0);
    map->Reset();
    L = std::clamp(map->correlationLength, 1, kMaxLength);
    distance = L;
    SetClusterKrlLen();
    map->rows = R;
    map->columns = C;
    border = rowOffset = columnOffset = L;
    W = walkedColumns + 2 * L;
    borderedHeight = walkedRows + 2 * L;
    AllocateMarkers(R, C, L);
    return 1;
}

int BlemishClusterSuche4::Suchen(CI2Matrix* image_, CBlemishPixel2* map_)
{
    MarkerRelease release{*this};
    if (!Prepare(image_, map_))
        return 0;
    MarkRows();
    log.Add("BlemishMarkierung", R, C, monitor);
    Sortierung();
    return 1;
}

int BlemishClusterSuche4::Erzeugen(CI2Matrix* marks, CBlemishPixel2* map_)
{
    MarkerRelease release{*this};
    if (!Prepare(marks, map_))
        return 0;
    SetInterval(markingInterval);
    for (int r = 0; r < R; ++r) {
        const uint16_t* in = marks->data + static_cast<std::ptrdiff_t>(r) * C;
        signed char* out = Cell(r, 0);
        for (int c = 0; c < C; ++c)
            out[c] = in[c] != 0 ? 1 : 0;
        Count(C);
    }
    log.Add("Markierung", R, C, monitor);
    Sortierung();
    return 1;
}

int BlemishClusterSuche4::GetMaxSendCount(int rows, int columns)
{
    const std::int64_t n = std::int64_t{rows} * columns;
    return static_cast<int>(n / clusterInterval + 2 * (n / columnInterval + n / directionInterval) +
                            n / pointRowInterval + n / markingInterval);
}

int BlemishClusterSuche4::InitPointerMM()
{
    row = 0;
    column = 0;
    marker = reinterpret_cast<unsigned char*>(Cell(0, 0));
    return 1;
}

int BlemishClusterSuche4::InitPointerMM1()
{
    InitPointerMM();
    columnPassEnd = std::max(C - L, 0);
    return 1;
}

int BlemishClusterSuche4::RtgTest(const signed char* cell, std::ptrdiff_t step, int length)
{
    for (int k = 1; k < length; ++k)
        if (cell[k * step] != 0 || cell[-k * step] != 0)
            return 1;
    return 0;
}

int BlemishClusterSuche4::RtgTest1(const signed char* cell, std::ptrdiff_t step, int length)
{
    for (int k = 2; k < length; ++k)
        if (cell[k * step] != 0)
            return 2;
    return cell[step] != 0 ? 1 : 0;
}

int BlemishClusterSuche4::Sortierung()
{
    SetInterval(directionInterval);
    BlemishMarkierungRtgAll();
    log.Add("BlemishMarkierungRtgAll", R, C, monitor);
    SetInterval(pointRowInterval);
    PointsAndRows();
    log.Add("Punkt-Zeilen-Sort", R, C, monitor);
    SetInterval(columnInterval);
    Columns();
    log.Add("Spalten-Sort", R, C, monitor);
    SetInterval(directionInterval);
    BlemishMarkierungRtgHalb();
    log.Add("BlemishMarkierungRtgHalb", R, C, monitor);
    SetInterval(columnInterval);
    DoubleColumns();
    log.Add("Doppelspalten-Sort", R, C, monitor);
    SetInterval(clusterInterval);
    Clusters();
    log.Add("Cluster-Sort", R, C, monitor);
    SetCounts(*map);
    map->doubleColumnCount = map->doubleColumnDefects.count;
    return 1;
}

int BlemishClusterSuche4::BlemishMarkierungRtgAll()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        signed char* cell = Cell(r, 0);
        for (int c = 0; c < C; ++c, ++cell) {
            if (*cell == 0)
                continue;
            *cell = static_cast<signed char>(
                1 + 2 * (1 - RtgTest(cell, 1, lengthH)) + 4 * (1 - RtgTest(cell, W, lengthV)) +
                8 * (1 - RtgTest(cell, 1 - W, length1)) + 16 * (1 - RtgTest(cell, W + 1, length2)));
        }
        Count(C);
    }
    return 1;
}

void BlemishClusterSuche4::PointsAndRows()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        signed char* cells = Cell(r, 0);
        for (int c = 0; c < C; ++c) {
            if (cells[c] == kPoint) {
                map->points.AddPunktDefekt(r, c);
                Consume(cells + c);
            } else if (cells[c] == kRow) {
                int last = c;
                while (last + 1 < C && cells[last + 1] == kRow)
                    ++last;
                map->rowDefects.AddZeilenDefekt(r, c, last);
                for (int k = c; k <= last; ++k)
                    Consume(cells + k);
                c = last;
            }
        }
        Count(C);
    }
}

void BlemishClusterSuche4::Columns()
{
    InitPointerMM1();
    for (int c = 0; c < columnPassEnd; ++c) {
        for (int r = 0; r < R; ++r) {
            if (*Cell(r, c) != kColumn)
                continue;
            int last = r;
            for (int k = r + 1;;) {
                if (k < R && *Cell(k, c) == kColumn) {
                    last = k++;
                } else if (k + 1 < R && *Cell(k, c) == 0 && *Cell(k + 1, c) == kColumn) {
                    last = k + 1;
                    k += 2;
                } else {
                    break;
                }
            }
            map->columnDefects.AddSpaltenDefekt(c, r, last);
            for (int k = r; k <= last; ++k)
                Consume(Cell(k, c));
            r = last;
        }
        Count(R);
    }
}

int BlemishClusterSuche4::BlemishMarkierungRtgHalb()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        signed char* cell = Cell(r, 0);
        for (int c = 0; c < C; ++c, ++cell) {
            const int v = *cell;
            if (v == 0 || v == kColumn - kConsumed || v == kRow - kConsumed || v == kPoint - kConsumed)
                continue;
            const int left =
                RtgTest1(cell, -1, lengthH) | RtgTest1(cell, W - 1, length1) | RtgTest1(cell, -W - 1, length2);
            const int right =
                RtgTest1(cell, 1, lengthH) | RtgTest1(cell, 1 - W, length1) | RtgTest1(cell, W + 1, length2);
            if (left == 1 && right == 0)
                *cell = kPairRight;
            else if (left == 0 && right == 1)
                *cell = kPairLeft;
        }
        Count(C);
    }
    return 1;
}

void BlemishClusterSuche4::DoubleColumns()
{
    InitPointerMM1();
    const auto consumePair = [](signed char* left) {
        Consume(left);
        Consume(left + 1);
    };
    for (int c = 0; c < columnPassEnd; ++c) {
        for (int r = 0; r < R; ++r) {
            signed char* cell = Cell(r, c);
            int leftColumn = c;
            int top = r;
            if (*cell == kPairLeft && (cell[1] == 0 || cell[1] == kPairRight)) {
                consumePair(cell);
                while (top > 0 && PairContinues(Cell(top - 1, c)))
                    consumePair(Cell(--top, c));
            } else if (*cell == kPairRight && (cell[-1] == 0 || cell[-1] == kPairLeft)) {
                leftColumn = c - 1;
                consumePair(cell - 1);
            } else {
                continue;
            }
            int bottom = r;
            while (bottom + 1 < R && PairContinues(Cell(bottom + 1, leftColumn)))
                consumePair(Cell(++bottom, leftColumn));
            map->doubleColumnDefects.AddSpaltenDefekt(leftColumn, top, bottom);
        }
        Count(R);
    }
}

void BlemishClusterSuche4::Clusters()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        signed char* cells = Cell(r, 0);
        for (int c = 0; c < C; ++c) {
            if (cells[c] < 0)
                cells[c] = 0;
            else if (cells[c] != 0)
                Group(r + rowOffset, c + columnOffset, distance);
        }
        CloseRegions(r + rowOffset - distance, &map->clusterDefects, L);
        Count(C);
    }
    CloseRegions(INT_MAX, &map->clusterDefects, L);
}
