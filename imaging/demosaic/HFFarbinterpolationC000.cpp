/*
 * Resamples groups of ten mosaic columns to two, four or eight output columns and rebuilds the
 * missing colour rows by differences against green. Each Interpolate_ method hands Run a check, a
 * row kernel and a row layout; the check must succeed first, as it sets the origin, the sizes and
 * the plane dimensions that the rest relies on. Run resamples row pairs and calls Advance, which
 * smooths green, then forms colour differences, then fills odd rows, each once its input rows are
 * final. Row hides whether an output row lives in a plane or in the spare buffer.
 */
#include "imaging/demosaic/HFFarbinterpolationC000.h"

#include <algorithm>
#include <cstdint>

namespace {

using Wide = std::int64_t;

// The first row or column of a parity at or after a start, never below 0.
Wide Aligned(Wide start, int parity)
{
    // Start 5 with parity 0 gives 4, which lies before the start and becomes 6; start 4 with
    // parity 1 gives 5.
    Wide v = (start & ~Wide{1}) | parity;
    if (v < start)
        v += 2;
    // A negative value is raised by an even amount, which keeps the parity: -2 becomes 0 and -3
    // becomes 1.
    if (v < 0)
        v += (-v + 1) / 2 * 2;
    return v;
}

int Mean(int a, int b)
{
    return (a + b) >> 1;
}

}  // namespace

HFFarbinterpolationC000::HFFarbinterpolationC000() = default;
HFFarbinterpolationC000::~HFFarbinterpolationC000() = default;

bool HFFarbinterpolationC000::CheckCommon()
{
    n = m = U = V = 0;
    if (region == nullptr || mosaic == nullptr || mosaic->data == nullptr || mosaic->rows <= 0 || mosaic->cols <= 0)
        return false;
    mosaicRows = mosaic->rows;
    mosaicCols = mosaic->cols;
    // Bit 1 of bayerOffset is the row parity and bit 0 the column parity of the red site: 2 means
    // an odd row and an even column.
    const Wide y = Aligned(region->firstRow, (region->bayerOffset >> 1) & 1);
    const Wide x = Aligned(region->firstCol, region->bayerOffset & 1);
    // The 64-bit differences cannot overflow for extreme region bounds, and an inverted region
    // counts as empty.
    Wide rows = std::max<Wide>(0, Wide{region->lastRow} - region->firstRow + 1);
    Wide cols = std::max<Wide>(0, Wide{region->lastCol} - region->firstCol + 1);
    rows -= rows % 2;
    cols -= cols % 10;
    // Aligning the origin can push the area past the edge: from column 1 of 100 only 99 remain, so
    // 100 columns shrink to 90.
    if (y + rows > mosaicRows)
        rows = std::max<Wide>(0, (mosaicRows - y) & ~Wide{1});
    if (x + cols > mosaicCols)
        cols = std::max<Wide>(0, (mosaicCols - x) / 10 * 10);
    if (y >= mosaicRows || x >= mosaicCols)
        return false;
    ys = static_cast<int>(y);
    xs = static_cast<int>(x);
    n = static_cast<int>(rows);
    m = static_cast<int>(cols);
    return true;
}

int HFFarbinterpolationC000::CheckPlanes(int columnsPerGroup, bool twoRows)
{
    U = m / 10 * columnsPerGroup;
    // Doubling leaves out the row after the last pair, which would have no lower neighbour: n = 4
    // gives 7 rows.
    V = twoRows ? 2 * n - 1 : n;
    if (n < 2 || m < 10 || red == nullptr || green == nullptr || blue == nullptr || red == green || red == blue ||
        green == blue)
        return 1;
    for (const CI2Matrix* plane : {red, green, blue}) {
        if (plane->data == nullptr || plane->rows != red->rows || plane->cols != red->cols)
            return 1;
    }
    // Separate storage is required because red or blue rows hold copies of green rows during the
    // smoothing.
    if (red->data == green->data || red->data == blue->data || green->data == blue->data)
        return 1;
    planeRows = red->rows;
    planeCols = red->cols;
    return planeRows >= V && planeCols >= U ? 0 : 1;
}

int HFFarbinterpolationC000::ParameterInitUndCheck()
{
    return CheckCommon() ? CheckPlanes(4, false) : 1;
}

// The 10:8 kernel reads two samples of the next group: one group fewer is processed.
int HFFarbinterpolationC000::ParameterInitUndCheck2()
{
    if (!CheckCommon())
        return 1;
    m -= 10;
    return CheckPlanes(8, true);
}

int HFFarbinterpolationC000::ParameterInitUndCheck3()
{
    return CheckCommon() ? CheckPlanes(2, false) : 1;
}

int HFFarbinterpolationC000::ParameterInitUndCheck4()
{
    return CheckCommon() ? CheckPlanes(4, true) : 1;
}

int HFFarbinterpolationC000::GetMaxRand()
{
    return 0;
}

int HFFarbinterpolationC000::ZeilenInterpolation_10_2(const uint16_t* in, uint16_t* first, uint16_t* second)
{
    for (int g = 0; g < m / 10; ++g, in += 10, first += 2, second += 2) {
        // The even samples of a group go to first and the odd ones to second; the outputs stand
        // for columns 0 and 5, and for 1 and 6.
        first[0] = in[0];
        first[1] = static_cast<uint16_t>(Mean(in[4], in[6]));
        second[0] = in[1];
        second[1] = static_cast<uint16_t>(Mean(in[5], in[7]));
    }
    return 1;
}

int HFFarbinterpolationC000::ZeilenInterpolation_10_4(const uint16_t* in, uint16_t* first, uint16_t* second)
{
    for (int g = 0; g < m / 10; ++g, in += 10, first += 4, second += 4) {
        // Sites 0, 3, 5 and 8 for first and 1, 3, 6 and 8 for second, close to an even spacing of
        // 2.5 columns.
        first[0] = in[0];
        first[1] = static_cast<uint16_t>(Mean(in[2], in[4]));
        first[2] = static_cast<uint16_t>(Mean(in[4], in[6]));
        first[3] = in[8];
        second[0] = in[1];
        second[1] = in[3];
        second[2] = static_cast<uint16_t>(Mean(in[5], in[7]));
        second[3] = static_cast<uint16_t>(Mean(in[7], in[9]));
    }
    return 1;
}

int HFFarbinterpolationC000::ZeilenInterpolation_10_8(const uint16_t* in, uint16_t* first, uint16_t* second)
{
    for (int g = 0; g < m / 10; ++g, in += 10, first += 8, second += 8) {
        const int s0 = in[0], s1 = in[1], s2 = in[2], s3 = in[3], s4 = in[4], s5 = in[5], s6 = in[6], s7 = in[7],
                  s8 = in[8], s9 = in[9], s10 = in[10], s11 = in[11];
        // A nested mean weighs the nearer sample three to one: s0 = 100 and s2 = 200 give 150,
        // then 175, standing for column 1.5.
        const int firstRow[8] = {s0, Mean(s2, Mean(s0, s2)), Mean(s2, s4), s4, Mean(s4, s6), Mean(s6, Mean(s6, s8)),
                                 s8, Mean(s8, s10)};
        const int secondRow[8] = {s1, Mean(s1, s3), s3, Mean(s5, Mean(s3, s5)), Mean(s5, s7), s7, Mean(s7, s9),
                                  Mean(s9, Mean(s9, s11))};
        for (int k = 0; k < 8; ++k) {
            first[k] = static_cast<uint16_t>(firstRow[k]);
            second[k] = static_cast<uint16_t>(secondRow[k]);
        }
    }
    return 1;
}

// Column U + j takes column U - 1 - j; with more unfilled columns than filled ones the source
// stops at the first filled column.
void HFFarbinterpolationC000::FillColumns(uint16_t* row) const
{
    for (int j = 0; U + j < planeCols; ++j)
        row[U + j] = row[std::max(U - 1 - j, 0)];
}

int HFFarbinterpolationC000::Zeilenfilterung_Gauss3x1(uint16_t* row)
{
    // left keeps the unfiltered predecessor, since row[c - 1] has already been overwritten;
    // columns 0 and U - 1 stay as they are.
    int left = row[0];
    for (int c = 1; c + 1 < U; ++c) {
        const int centre = row[c];
        row[c] = static_cast<uint16_t>((left + 2 * centre + row[c + 1]) >> 2);
        left = centre;
    }
    return 1;
}

int HFFarbinterpolationC000::Spaltenfilterung_Gauss1x3(const uint16_t* above, uint16_t* row, const uint16_t* below)
{
    for (int c = 0; c < Width(); ++c)
        row[c] = static_cast<uint16_t>((above[c] + 2 * row[c] + below[c]) >> 2);
    return 1;
}

uint16_t* HFFarbinterpolationC000::Row(CI2Matrix* plane, int row)
{
    if (row >= keptBegin && row < keptEnd)
        return plane->data + static_cast<long>(row) * planeCols;
    // Rows before the kept window take the first spare slots and rows after it follow: with
    // keptBegin 2 and keptEnd 6, row 7 gets slot 3.
    const long slot = row < keptBegin ? row : keptBegin + (row - keptEnd);
    const long index = plane == red ? 0 : (plane == green ? 1 : 2);
    return spare.data() + (index * spareRows + slot) * planeCols;
}

// Each green row is smoothed with its unfiltered neighbours: before a row is filtered its copy
// goes into an output row that is still empty (one-row variants: red on odd rows, blue on even
// rows; two-row variants: the odd red row below it), which the later passes overwrite.
void HFFarbinterpolationC000::SmoothRow(int k, bool twoRows)
{
    const int step = twoRows ? 2 : 1;
    const auto store = [&](int row) {
        return twoRows ? Row(red, row + 1) : (row % 2 != 0 ? Row(red, row) : Row(blue, row));
    };
    uint16_t* row = Row(green, k);
    std::copy_n(row, Width(), store(k));
    // Row 0 is not smoothed, so for k == step green still holds its raw values; later rows need
    // the copy because the row above has been filtered.
    Spaltenfilterung_Gauss1x3(k == step ? Row(green, 0) : store(k - step), row, Row(green, k + step));
}

void HFFarbinterpolationC000::Difference(CI2Matrix* plane, int row, int a, int b)
{
    // Rows of int arithmetic with the limits at hand, one loop per form, so that they vectorise.
    uint16_t* out = Row(plane, row);
    const uint16_t* g = Row(green, row);
    const uint16_t *pa = Row(plane, a), *ga = Row(green, a);
    const int width = Width(), low = lowest, high = highest;
    const auto limited = [low, high](int v) { return static_cast<uint16_t>(v < low ? low : (v > high ? high : v)); };
    if (b < 0) {
        for (int c = 0; c < width; ++c)
            out[c] = limited(g[c] + (pa[c] - ga[c]));
        return;
    }
    const uint16_t *pb = Row(plane, b), *gb = Row(green, b);
    // Green 50 with colours 80 and 90 over greens 60 and 60 gives 50 + (50 >> 1) = 75 before
    // limiting.
    for (int c = 0; c < width; ++c)
        out[c] = limited(g[c] + ((pa[c] + pb[c] - ga[c] - gb[c]) >> 1));
}

int HFFarbinterpolationC000::RandObenInterpolation()
{
    Difference(blue, 0, 1, -1);
    return 1;
}

int HFFarbinterpolationC000::MittenInterpolation(int k, int d)
{
    // Rows k and k + 2d carry red, k + d and k + 3d blue; with k = 0 and d = 1 red row 1 and blue
    // row 2 are formed.
    Difference(red, k + d, k, k + 2 * d);
    Difference(blue, k + 2 * d, k + d, k + 3 * d);
    return 1;
}

int HFFarbinterpolationC000::RandUntenInterpolation()
{
    Difference(red, V - 1, V - 2, -1);
    return 1;
}

int HFFarbinterpolationC000::RandObenInterpolation2()
{
    Difference(blue, 0, 2, -1);
    return 1;
}

int HFFarbinterpolationC000::RandUntenInterpolation2()
{
    Difference(red, V - 1, V - 3, -1);
    return 1;
}

void HFFarbinterpolationC000::OddRow(int k)
{
    const int width = Width();
    for (CI2Matrix* plane : {red, green, blue}) {
        uint16_t* row = Row(plane, k);
        const uint16_t *above = Row(plane, k - 1), *below = Row(plane, k + 1);
        for (int c = 0; c < width; ++c)
            row[c] = static_cast<uint16_t>(Mean(above[c], below[c]));
    }
}

// The odd rows of all three planes as the mean of their neighbours, not limited.
int HFFarbinterpolationC000::MittenInterpolation2()
{
    for (int k = 1; k + 1 < V; k += 2)
        OddRow(k);
    return 1;
}

int HFFarbinterpolationC000::InitPointerBereich_ZeilenInterpolation()
{
    return 1;
}

int HFFarbinterpolationC000::InitPointerBereich_MittenInterpolation()
{
    return 1;
}

int HFFarbinterpolationC000::InitPointerBereich_MittenInterpolation2()
{
    return 1;
}

// Row V + j takes row V - 1 - j in every plane; the source stops at row 0.
void HFFarbinterpolationC000::FillRows()
{
    // With V = 8, row 8 copies row 7 and row 9 copies row 6; planeCols samples are copied, so
    // columns filled at the right come along.
    for (CI2Matrix* plane : {red, green, blue})
        for (int row = std::max(V, keptBegin); row < keptEnd; ++row)
            std::copy_n(Row(plane, std::max(2 * V - 1 - row, 0)), planeCols, Row(plane, row));
}

// The order of the steps is the plain one's wherever a step reads what another writes: a green
// row is smoothed once the row below it has been resampled, a colour difference once the green
// rows it reads are final, an odd row once both neighbours are final in every plane; a step that
// overwrites a smoothing's delay row runs after that smoothing, which it reads anyway.
void HFFarbinterpolationC000::Advance(Progress& p, int rowsDone, bool twoRows)
{
    const int step = twoRows ? 2 : 1;
    int greenDone = rowsDone;
    if (verticalSmoothing) {
        // A row needs the row below it resampled: with rowsDone 4 and step 1, rows 1 and 2 are
        // smoothed and row 3 waits.
        for (; p.smoothed + step < V && p.smoothed + step < rowsDone; p.smoothed += step)
            SmoothRow(p.smoothed, twoRows);
        // Until smoothing reaches the end, the rows from p.smoothed on are not final; after it,
        // the last row stays raw and counts as done.
        if (p.smoothed + step < V)
            greenDone = p.smoothed;
    }
    const bool last = rowsDone == V;
    if (!twoRows) {
        if (!p.top && greenDone > 1) {
            RandObenInterpolation();
            p.top = true;
        }
        // MittenInterpolation reads green rows k to k + 3, so the last of them has to be below
        // greenDone.
        for (; p.differenced <= V - 4 && p.differenced + 3 < greenDone; p.differenced += 2)
            MittenInterpolation(p.differenced, 1);
        if (last)
            RandUntenInterpolation();
        return;
    }
    if (!p.top && greenDone > 2) {
        RandObenInterpolation2();
        p.top = true;
    }
    // The same with d = 2: rows up to k + 6 are read, and each turn moves on by one row pair of
    // the mosaic, four output rows.
    for (; p.differenced < V - 4 && p.differenced + 6 < greenDone; p.differenced += 4)
        MittenInterpolation(p.differenced, 2);
    if (last)
        RandUntenInterpolation2();
    // Every plane's rows up to the one the last colour difference wrote are final.
    const int final = last ? V : (p.top ? p.differenced + 1 : 0);
    // Once differenced is 4, final is 5, so odd rows 1 and 3 have both neighbours ready.
    for (; p.odd + 1 < final; p.odd += 2)
        OddRow(p.odd);
}

int HFFarbinterpolationC000::Run(int (HFFarbinterpolationC000::*check)(), Kernel kernel, bool twoRows,
                                 CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                 CI2Matrix* blueOut)
{
    region = r;
    mosaic = mosaicIn;
    red = redOut;
    green = greenOut;
    blue = blueOut;
    if ((this->*check)() != 0)
        return 1;
    keptBegin = std::clamp(keepFirst, 0, planeRows);
    // A negative keepCount keeps the rows to the end of the plane; the 64-bit sum cannot overflow.
    keptEnd = keepCount < 0 ? planeRows
                            : static_cast<int>(std::clamp<Wide>(Wide{keepFirst} + keepCount, keptBegin, planeRows));
    // Rows up to V that fall outside the window still have to be computed, since kept rows may
    // read them.
    spareRows = std::min(keptBegin, V) + std::max(0, V - keptEnd);
    spare.resize(3 * static_cast<std::size_t>(spareRows) * static_cast<std::size_t>(planeCols));
    InitPointerBereich_ZeilenInterpolation();
    if (twoRows)
        InitPointerBereich_MittenInterpolation2();
    else
        InitPointerBereich_MittenInterpolation();
    // Pair i goes to rows 2i and 2i + 1, or to 4i and 4i + 2 when rows double.
    const int pitch = twoRows ? 4 : 2, second = twoRows ? 2 : 1;
    Progress progress{twoRows ? 2 : 1};
    for (int i = 0; 2 * i < n; ++i) {
        const uint16_t* a = mosaic->data + static_cast<long>(ys + 2 * i) * mosaicCols + xs;
        const uint16_t* b = a + mosaicCols;
        // The kernel splits a red row into red and green and the row below into green and blue.
        const int top = pitch * i, bottom = top + second;
        (this->*kernel)(a, Row(red, top), Row(green, top));
        (this->*kernel)(b, Row(green, bottom), Row(blue, bottom));
        if (borderFill) {
            for (uint16_t* row : {Row(red, top), Row(green, top), Row(green, bottom), Row(blue, bottom)})
                FillColumns(row);
        }
        if (horizontalSmoothing) {
            Zeilenfilterung_Gauss3x1(Row(green, top));
            Zeilenfilterung_Gauss3x1(Row(green, bottom));
        }
        // The last pair is left to the call after the loop, so the bottom edge, which runs at
        // rowsDone == V, runs once; without wavefront that call does the whole work of Advance.
        if (wavefront && bottom + 1 < V)
            Advance(progress, bottom + 1, twoRows);
    }
    Advance(progress, V, twoRows);
    if (borderFill)
        FillRows();
    return 0;
}

int HFFarbinterpolationC000::Interpolate_10_4__1_1(CBereich_Offset* r, CI2Matrix* mo, CI2Matrix* re, CI2Matrix* gr,
                                                   CI2Matrix* bl)
{
    return Run(&HFFarbinterpolationC000::ParameterInitUndCheck, &HFFarbinterpolationC000::ZeilenInterpolation_10_4,
               false, r, mo, re, gr, bl);
}

int HFFarbinterpolationC000::Interpolate_10_8__1_2(CBereich_Offset* r, CI2Matrix* mo, CI2Matrix* re, CI2Matrix* gr,
                                                   CI2Matrix* bl)
{
    return Run(&HFFarbinterpolationC000::ParameterInitUndCheck2, &HFFarbinterpolationC000::ZeilenInterpolation_10_8,
               true, r, mo, re, gr, bl);
}

int HFFarbinterpolationC000::Interpolate_10_2__1_1(CBereich_Offset* r, CI2Matrix* mo, CI2Matrix* re, CI2Matrix* gr,
                                                   CI2Matrix* bl)
{
    return Run(&HFFarbinterpolationC000::ParameterInitUndCheck3, &HFFarbinterpolationC000::ZeilenInterpolation_10_2,
               false, r, mo, re, gr, bl);
}

int HFFarbinterpolationC000::Interpolate_10_4__1_2(CBereich_Offset* r, CI2Matrix* mo, CI2Matrix* re, CI2Matrix* gr,
                                                   CI2Matrix* bl)
{
    return Run(&HFFarbinterpolationC000::ParameterInitUndCheck4, &HFFarbinterpolationC000::ZeilenInterpolation_10_4,
               true, r, mo, re, gr, bl);
}

int HFFarbinterpolationC000::SetParameterA(int* values, double*)
{
    if (values != nullptr)
        highest = values[0];
    return 0;
}

int HFFarbinterpolationC000::GetParameterA(int* values, double*)
{
    if (values != nullptr)
        values[0] = highest;
    return 0;
}

int HFFarbinterpolationC000::SetParameter(int* values, double*)
{
    if (values != nullptr)
        borderFill = values[0] != 0 ? 1 : 0;
    return 0;
}

void HFFarbinterpolationC000::KeepRows(int first, int count)
{
    // Stored for the next run, which clamps the window to the plane rows.
    keepFirst = first;
    keepCount = count;
}

int HFFarbinterpolationC000::GetParameter(int* values, double*)
{
    if (values != nullptr)
        values[0] = borderFill ? 1 : 0;
    return 0;
}
