#include "imaging/demosaic/HighFrameBase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"

namespace {

constexpr int kDescriptionLineLength = 80;
constexpr char kSecondLine[] = "Algorithmenbeschreibung nicht vorhanden beschrieben";

// Hostile regions reach far outside any mosaic: the alignment works in 64 bits and in closed
// form, so it neither wraps nor loops for long.
using Wide = std::int64_t;

Wide RaiseTo(Wide value, Wide bound, Wide step)
{
    return value < bound ? value + (bound - value + step - 1) / step * step : value;
}

// value reduced by whole steps until value + base <= limit (never below what that needs).
Wide ReduceTo(Wide value, Wide base, Wide limit, Wide step)
{
    const Wide excess = base + value - limit;
    return excess > 0 ? value - (excess + step - 1) / step * step : value;
}

int Narrow(Wide value)
{
    return static_cast<int>(std::clamp<Wide>(value, -(Wide{1} << 30), Wide{1} << 30));
}

bool Usable(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr && plane->rows > 0 && plane->cols > 0;
}

bool SameGeometry(const CI2Matrix* plane, const CI2Matrix& sizes)
{
    return plane == nullptr || (plane->data != nullptr && plane->rows == sizes.rows && plane->cols == sizes.cols);
}

}  // namespace

HighFrameBase::HighFrameBase(int period, int firstColumnBound, Output output, const char* firstDescriptionLine)
    : period(period), firstColumnBound_(firstColumnBound), output_(output), firstLine_(firstDescriptionLine)
{
}

HighFrameBase::~HighFrameBase() = default;

int HighFrameBase::ParameterInitUndCheck()
{
    n = m = nr = nc = 0;
    oy = ox = 0;
    const CI2Matrix* sizes = output_ == Output::SameRows || output_ == Output::DoubledRowsRedSized ? red : green;
    const int P = period;
    const bool doubled = output_ != Output::SameRows;
    // Columns per output column: half a period (two per period), a quarter (four per period).
    const int perOutput = output_ == Output::SameRows ? P / 2 : P / 4;
    const bool usablePeriod = P >= 4 && P % 2 == 0 && P <= 4096;
    if (region == nullptr || !Usable(mosaic) || !Usable(sizes) || !SameGeometry(red, *sizes) ||
        !SameGeometry(green, *sizes) || !SameGeometry(blue, *sizes) || !usablePeriod) {
        mosaicRows = mosaicCols = planeRows = planeCols = 0;
        return 1;
    }
    mosaicRows = mosaic->rows;
    mosaicCols = mosaic->cols;
    planeRows = sizes->rows;
    planeCols = sizes->cols;

    const Wide y0 = region->firstRow, x0 = region->firstCol;
    const int offset = region->bayerOffset;
    Wide y = (y0 & ~Wide{1}) | ((offset >> 1) & 1);
    Wide x = (x0 & ~Wide{1}) | (offset & 1);
    if (y < y0)
        y += 2;
    if (x < x0)
        x += 2;
    y = RaiseTo(y, 2, 2);
    x = RaiseTo(x, firstColumnBound_, P);
    Wide rows = std::max<Wide>(0, Wide{region->lastRow} - y0 + 1);
    Wide cols = std::max<Wide>(0, Wide{region->lastCol} - x0 + 1);
    rows -= rows % 2;
    cols -= cols % P;
    rows = ReduceTo(rows, y, mosaicRows - 2, 2);
    cols = ReduceTo(cols, x, mosaicCols - 1, P);

    Wide outRow, outCol, outRows, outCols;
    if (!doubled) {
        outRow = y - y0;
        outCol = (x - x0) / perOutput;
        outRows = ReduceTo(rows, outRow, planeRows, 2);
        outCols = ReduceTo(cols / perOutput, outCol, planeCols, 2);
        rows = outRows;
        cols = outCols * perOutput;
    } else {
        const bool four = output_ == Output::FourColumns;
        outRow = 2 * (y - y0);
        outCol = four ? (x - x0) * 4 / P : (x - x0) / perOutput;
        outRows = ReduceTo(2 * rows, outRow, planeRows, 4);
        outCols = ReduceTo(four ? cols * 4 / P : cols / perOutput, outCol, planeCols, 2);
        rows = outRows / 2;
        cols = four ? P * outCols / 4 : outCols * perOutput;
    }
    ys = Narrow(y);
    xs = Narrow(x);
    oy = Narrow(outRow);
    ox = Narrow(outCol);
    if (rows <= 0 || cols <= 0 || outRows <= 0 || outCols <= 0)
        return 1;
    n = Narrow(rows);
    m = Narrow(cols);
    nr = Narrow(outRows);
    nc = Narrow(outCols);
    return 1;
}

bool HighFrameBase::BuffersApart() const
{
    const auto from = [](const CI2Matrix* p) { return reinterpret_cast<std::uintptr_t>(p->data); };
    const auto to = [&](const CI2Matrix* p) {
        return from(p) + static_cast<std::uintptr_t>(std::max(p->rows, 0)) * std::max(p->cols, 0) * sizeof(uint16_t);
    };
    const CI2Matrix* const buffers[] = {mosaic, red, green, blue};
    for (size_t i = 0; i < std::size(buffers); ++i)
        for (size_t j = i + 1; j < std::size(buffers); ++j)
            if (buffers[i] != nullptr && buffers[j] != nullptr && buffers[i]->data != nullptr &&
                buffers[j]->data != nullptr && to(buffers[i]) > from(buffers[j]) && to(buffers[j]) > from(buffers[i]))
                return false;
    return true;
}

int HighFrameBase::UpdateArbeitsbereich()
{
    const int k = pass >= 0 && pass < kMaxPasses ? insets[pass] : 0;
    ys += k;
    xs += k;
    oy += k;
    ox += k;
    n -= 2 * k;
    m -= 2 * k;
    nr -= 2 * k;
    nc -= 2 * k;
    ++pass;
    return 1;
}

void HighFrameBase::MirrorPlane(CI2Matrix& plane) const
{
    const int rows = plane.rows, cols = plane.cols;
    const int top = std::max(oy, 0), left = std::max(ox, 0);
    const int bottom = std::min(oy + nr, rows), right = std::min(ox + nc, cols);
    if (plane.data == nullptr || top >= bottom || left >= right)
        return;
    const auto row = [&](int r) { return plane.data + static_cast<long>(r) * cols; };
    const auto copyRow = [&](int to, int from) {
        if (from >= 0 && from < rows)
            std::copy(row(from) + left, row(from) + right, row(to) + left);
    };
    for (int j = 0; top - 1 - j >= 0; ++j)
        copyRow(top - 1 - j, top + j);
    for (int j = 0; bottom + j < rows; ++j)
        copyRow(bottom + j, bottom - 1 - j);
    for (int r = 0; r < rows; ++r) {
        uint16_t* line = row(r);
        for (int j = 0; left - 1 - j >= 0 && left + j < cols; ++j)
            line[left - 1 - j] = line[left + j];
        for (int j = 0; right + j < cols && right - 1 - j >= 0; ++j)
            line[right + j] = line[right - 1 - j];
    }
}

int HighFrameBase::RandSpiegelung(CI2Matrix* plane)
{
    if (plane != nullptr)
        MirrorPlane(*plane);
    return 1;
}

int HighFrameBase::RandSpiegelung(int top, int left, int bottom, int right)
{
    oy += top;
    ox += left;
    nr -= top + bottom;
    nc -= left + right;
    for (CI2Matrix* plane : {red, green, blue})
        RandSpiegelung(plane);
    return 1;
}

int HighFrameBase::GetMaxRand()
{
    return 8;
}

int HighFrameBase::GetBeschreibung(int capacity, int& length, char* text)
{
    char lines[2][kDescriptionLineLength] = {};
    std::strncpy(lines[0], firstLine_, kDescriptionLineLength - 1);
    std::strncpy(lines[1], kSecondLine, kDescriptionLineLength - 1);
    return BeschreibungsZeilenKopieren(capacity, &length, text, 2, kDescriptionLineLength, &lines[0][0]);
}
