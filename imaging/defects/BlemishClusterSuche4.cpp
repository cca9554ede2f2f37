/*
 * Sorts the marks of a whole image into points, rows, columns, double columns and clusters by
 * rewriting one marker image in place. Suchen derives the marks from the pixel values, Erzeugen
 * takes them from a ready 16-bit mark image, and both then run Sortierung. Its first pass replaces
 * each mark by a code for the directions free of neighbours. The later passes move matching cells
 * into the map's lists and make them negative, so they still count as neighbours but match no code
 * again. Whatever is still positive at the end is grouped into clusters, so the order of the
 * passes matters.
 */
#include "imaging/defects/BlemishClusterSuche4.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

// Cell codes: marked, no neighbour in any direction (point), neighbours only horizontally (row),
// only vertically (column), left and right cell of a pair; a consumed cell is 128 lower.
constexpr int kPoint = 31;
// A code is 1 plus 2, 4, 8 and 16 for a free horizontal, vertical, rising and falling direction. A
// row cell lacks only the 2: 1 + 4 + 8 + 16 = 29.
constexpr int kRow = 29;
constexpr int kColumn = 27;
// The pair codes lie above 31, so they cannot collide with a direction code.
constexpr int kPairLeft = 33;
constexpr int kPairRight = 65;
// The highest code is 65, so every consumed cell is negative (65 becomes -63) and a consumed empty
// cell becomes -128, which a signed char still holds.
constexpr int kConsumed = 128;
constexpr int kMaxLength = 255;

void Consume(signed char* cell)
{
    *cell = static_cast<signed char>(*cell - kConsumed);
}

// A double column runs on through a row where one of its two cells is empty, but not where both
// are. Consumed cells are negative and end it too.
bool PairContinues(const signed char* left)
{
    const int l = left[0], r = left[1];
    return (l == kPairLeft || l == 0) && (r == kPairRight || r == 0) && (l != 0 || r != 0);
}

}  // namespace

BlemishClusterSuche4::BlemishClusterSuche4(AblaufUeberwachung* monitor) : BlemishClusterSuche3(monitor)
{
    // The distance must be set first, because SetClusterKrlLen copies it into the four direction
    // lengths.
    distance = L;
    SetClusterKrlLen();
}

// Visits the non-zero cells of row r from left to right, consumed ones included. The visitor
// returns the last column it has dealt with and the search resumes behind it, so a visitor that
// took a whole run returns the run's end.
template <class Visit>

void BlemishClusterSuche4::EachMarked(int r, Visit visit)
{
    signed char* cells = Cell(r, 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cells);
    for (int c = gravimund::defects::NextMarked(bytes, 0, C); c < C;
         c = gravimund::defects::NextMarked(bytes, c + 1, C))
        c = visit(cells, c);
}

void BlemishClusterSuche4::FindColumns(bool (*candidate)(int))
{
    candidateColumns.assign(static_cast<std::size_t>(std::max(C, 0)), 0);
    for (int r = 0; r < R; ++r)
        EachMarked(r, [&](signed char* cells, int c) {
            if (candidate(cells[c]))
                candidateColumns[static_cast<std::size_t>(c)] = 1;
            return c;
        });
}

signed char* BlemishClusterSuche4::Cell(int r, int c) const
{
    return reinterpret_cast<signed char*>(markerOrigin) + static_cast<std::ptrdiff_t>(r + rowOffset) * W + c +
           columnOffset;
}

int BlemishClusterSuche4::ParameterInitUndCheck()
{
    WalkWholeImage();
    EmptyMap();
    // A length of 0 becomes 1. The neighbour tests then look at no cell, and every mark gets code
    // 31, a point.
    L = std::clamp(map->correlationLength, 1, kMaxLength);
    distance = L;
    SetClusterKrlLen();
    border = rowOffset = columnOffset = L;
    W = walkedColumns + 2 * L;
    borderedHeight = walkedRows + 2 * L;
    AllocateMarkers(R, C, L);
    return 1;
}

int BlemishClusterSuche4::Suchen(CI2Matrix* image_, CBlemishPixel2* map_)
{
    // Declared before Prepare so that the marker image is also freed on the early return and when
    // a step raises.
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
    // Taken in 64 bits, since 50000 x 50000 pixels already exceed an int. The column and direction
    // intervals count twice because two passes use each of them.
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

// Looks both ways along step, up to length - 1 cells off. With length equal to L this stays one
// cell short of the border width, so cells at the image edge need no special case.
int BlemishClusterSuche4::RtgTest(const signed char* cell, std::ptrdiff_t step, int length)
{
    for (int k = 1; k < length; ++k)
        if (cell[k * step] != 0 || cell[-k * step] != 0)
            return 1;
    return 0;
}

// Looks one way only: 0 for nothing, 1 for the adjacent cell alone, 2 as soon as a cell farther
// off is marked, whether or not the adjacent one is.
int BlemishClusterSuche4::RtgTest1(const signed char* cell, std::ptrdiff_t step, int length)
{
    for (int k = 2; k < length; ++k)
        if (cell[k * step] != 0)
            return 2;
    return cell[step] != 0 ? 1 : 0;
}

int BlemishClusterSuche4::Sortierung()
{
    struct Pass {
        int interval;
        void (BlemishClusterSuche4::*run)();
        const char* name;
    };
    // DirectionsAll supplies the codes that the point, row and column passes look for, and
    // DirectionsHalf those for DoubleColumns. Clusters comes last because it takes all that is
    // left and clears the consumed cells.
    const Pass passes[] = {
        {directionInterval, &BlemishClusterSuche4::DirectionsAll, "BlemishMarkierungRtgAll"},
        {pointRowInterval, &BlemishClusterSuche4::PointsAndRows, "Punkt-Zeilen-Sort"},
        {columnInterval, &BlemishClusterSuche4::Columns, "Spalten-Sort"},
        {directionInterval, &BlemishClusterSuche4::DirectionsHalf, "BlemishMarkierungRtgHalb"},
        {columnInterval, &BlemishClusterSuche4::DoubleColumns, "Doppelspalten-Sort"},
        {clusterInterval, &BlemishClusterSuche4::Clusters, "Cluster-Sort"},
    };
    for (const Pass& pass : passes) {
        SetInterval(pass.interval);
        (this->*pass.run)();
        log.Add(pass.name, R, C, monitor);
    }
    SetCounts(*map);
    // SetCounts leaves the double columns out, so their count is taken here.
    map->doubleColumnCount = map->doubleColumnDefects.count;
    return 1;
}

void BlemishClusterSuche4::DirectionsAll()
{
    BlemishMarkierungRtgAll();
}

void BlemishClusterSuche4::DirectionsHalf()
{
    BlemishMarkierungRtgHalb();
}

// Codes can be written in place while later cells are still being tested: a code is at least 1,
// and the tests only ask for non-zero.
int BlemishClusterSuche4::BlemishMarkierungRtgAll()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        EachMarked(r, [this](signed char* cells, int c) {
            signed char* cell = cells + c;
            *cell = static_cast<signed char>(
                1 + 2 * (1 - RtgTest(cell, 1, lengthH)) + 4 * (1 - RtgTest(cell, W, lengthV)) +
                8 * (1 - RtgTest(cell, 1 - W, length1)) + 16 * (1 - RtgTest(cell, W + 1, length2)));
            return c;
        });
        Count(C);
    }
    return 1;
}

void BlemishClusterSuche4::PointsAndRows()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        EachMarked(r, [this, r](signed char* cells, int c) {
            if (cells[c] == kPoint) {
                map->points.AddPunktDefekt(r, c);
                Consume(cells + c);
            } else if (cells[c] == kRow) {
                // Only directly adjacent row cells join; an empty cell ends the run, unlike in
                // Columns.
                int last = c;
                while (last + 1 < C && cells[last + 1] == kRow)
                    ++last;
                map->rowDefects.AddZeilenDefekt(r, c, last);
                for (int k = c; k <= last; ++k)
                    Consume(cells + k);
                return last;
            }
            return c;
        });
        Count(C);
    }
}

void BlemishClusterSuche4::Columns()
{
    InitPointerMM1();
    // Only columns holding a column cell start runs.
    FindColumns([](int v) { return v == kColumn; });
    for (int c = 0; c < columnPassEnd; ++c) {
        for (int r = 0; candidateColumns[static_cast<std::size_t>(c)] != 0 && r < R; ++r) {
            if (*Cell(r, c) != kColumn)
                continue;
            int last = r;
            // A single empty cell is bridged if a column cell follows it. Column cells in rows 4,
            // 5 and 7 give one defect from 4 to 7, and the empty cell in row 6 is consumed with
            // them.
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
            // The loop's increment then continues below the run.
            r = last;
        }
        Count(R);
    }
}

int BlemishClusterSuche4::BlemishMarkierungRtgHalb()
{
    InitPointerMM();
    for (int r = 0; r < R; ++r) {
        EachMarked(r, [this](signed char* cells, int c) {
            signed char* cell = cells + c;
            const int v = *cell;
            // Points, rows and columns already listed keep their consumed code, yet still count as
            // neighbours of other cells.
            if (v == kColumn - kConsumed || v == kRow - kConsumed || v == kPoint - kConsumed)
                return c;
            // Joining the three results with OR gives 1 only if at least one adjacent cell on this
            // side is marked and nothing farther off. A second mark three cells away makes it 2 or
            // 3, and the cell is no half of a pair.
            const int left =
                RtgTest1(cell, -1, lengthH) | RtgTest1(cell, W - 1, length1) | RtgTest1(cell, -W - 1, length2);
            const int right =
                RtgTest1(cell, 1, lengthH) | RtgTest1(cell, 1 - W, length1) | RtgTest1(cell, W + 1, length2);
            // Neighbours only on the left make this the right cell of a pair. Cells that fit
            // neither case keep their direction code and can end up in a cluster.
            if (left == 1 && right == 0)
                *cell = kPairRight;
            else if (left == 0 && right == 1)
                *cell = kPairLeft;
            return c;
        });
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
    // Only columns holding a pair cell start double columns.
    FindColumns([](int v) { return v == kPairLeft || v == kPairRight; });
    for (int c = 0; c < columnPassEnd; ++c) {
        for (int r = 0; candidateColumns[static_cast<std::size_t>(c)] != 0 && r < R; ++r) {
            signed char* cell = Cell(r, c);
            int leftColumn = c;
            int top = r;
            if (*cell == kPairLeft && (cell[1] == 0 || cell[1] == kPairRight)) {
                consumePair(cell);
                // Rows above may hold only a right cell, which the scan of column c has passed
                // over, so the run is also extended upwards.
                while (top > 0 && PairContinues(Cell(top - 1, c)))
                    consumePair(Cell(--top, c));
            } else if (*cell == kPairRight && (cell[-1] == 0 || cell[-1] == kPairLeft)) {
                // No upward search is needed here: a fitting row above would already have been
                // consumed, through its left cell in the previous column or its right cell earlier
                // in this one.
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
        EachMarked(r, [this, r](signed char* cells, int c) {
            // A consumed cell is already in a list, so it is cleared and joins no region.
            if (cells[c] < 0)
                cells[c] = 0;
            else
                Group(r + rowOffset, c + columnOffset, distance);
            return c;
        });
        // Regions are kept in marker coordinates, hence rowOffset in the limit and L as the shift
        // back. Those that end too far up for later rows to reach are closed now, which keeps the
        // open list short.
        CloseRegions(r + rowOffset - distance, &map->clusterDefects, L);
        Count(C);
    }
    // Closes the regions still open after the last row.
    CloseRegions(INT_MAX, &map->clusterDefects, L);
}
