#include "imaging/demosaic/BMFarbinterpolationD000.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"
#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Saturate;

namespace {

constexpr int kDescriptionLineLength = 80;
constexpr char kDescription[2][kDescriptionLineLength] = {
    "Basisklasse der Farbinterpolation [BMFarbinterpolationD000]",
    "Algorithmenbeschreibung nicht vorhanden beschrieben",
};

// First row (or column) of the given parity at or after first; '%' keeps the dividend's sign.
int64_t AlignedStart(int64_t first, int parity)
{
    int64_t start = first - first % 2 + parity;
    if (start < first)
        start += 2;
    return start;
}

// Step 4 to 7 of the working area along one axis: the count of whole cells inside
// [first, last], moved inside [0, extent) with the parity of its ends kept.
void AlignAxis(int64_t first, int64_t last, int parity, int64_t extent, int64_t& start, int64_t& count)
{
    start = AlignedStart(first, parity);
    count = last - first + 1;
    count -= count % 2;
    while (start + count > last + 1)
        count -= 2;
    int64_t end = start + count - 1;
    if (start < 0)
        start += (1 - start) / 2 * 2;
    if (end >= extent)
        end -= 2 * ((end - extent) / 2) + 2;
    count = end - start + 1;
}

bool HoldsSamples(const CI2Matrix& plane)
{
    return plane.rows > 0 && plane.cols > 0 && plane.data != nullptr;
}

} // namespace

BMFarbinterpolationD000::BMFarbinterpolationD000() : timeTable(new CTimeTable) {}

BMFarbinterpolationD000::~BMFarbinterpolationD000()
{
    delete timeTable;
}

void BMFarbinterpolationD000::ComputeWorkingArea()
{
    mosaicRows = mosaic->rows;
    mosaicCols = mosaic->cols;
    mosaicRows2 = Saturate(int64_t{mosaicRows} * 2);
    mosaicCols2 = Saturate(int64_t{mosaicCols} * 2);
    int64_t row = 0, rows = 0, col = 0, cols = 0;
    AlignAxis(region->firstRow, region->lastRow, (region->bayerOffset >> 1) & 1, mosaicRows, row, rows);
    AlignAxis(region->firstCol, region->lastCol, region->bayerOffset & 1, mosaicCols, col, cols);
    areaRow = Saturate(row);
    areaCol = Saturate(col);
    areaRows = Saturate(rows);
    areaCols = Saturate(cols);
    planeAreaRow = Saturate(row - region->firstRow);
    planeAreaCol = Saturate(col - region->firstCol);
    planeAreaRows = areaRows;
    planeAreaCols = areaCols;
}

int BMFarbinterpolationD000::ParameterInitUndCheck()
{
    if (region == nullptr || mosaic == nullptr || red == nullptr || green == nullptr || blue == nullptr)
        return 1;
    if (mosaic->rows < 0 || mosaic->cols < 0 || (mosaic->rows > 0 && mosaic->cols > 0 && mosaic->data == nullptr))
        return 1;
    // Every plane is walked with the green plane's stride over the region's geometry.
    const int64_t regionRows = int64_t{region->lastRow} - region->firstRow + 1;
    const int64_t regionCols = int64_t{region->lastCol} - region->firstCol + 1;
    for (const CI2Matrix* plane : {red, blue})
        if (plane->rows != green->rows || plane->cols != green->cols)
            return 1;
    if (regionRows > 0 && regionCols > 0) {
        for (const CI2Matrix* plane : {red, green, blue})
            if (!HoldsSamples(*plane) || plane->rows < regionRows || plane->cols < regionCols)
                return 1;
    }
    ComputeWorkingArea();
    planeRows = green->rows;
    planeCols = green->cols;
    planeRows2 = Saturate(int64_t{planeRows} * 2);
    planeCols2 = Saturate(int64_t{planeCols} * 2);
    planeCols3 = Saturate(int64_t{planeCols} * 3);
    return 0;
}

int BMFarbinterpolationD000::ParameterExit()
{
    return 1;
}

int BMFarbinterpolationD000::UpdateArbeitsbereich()
{
    const int b = step >= 0 && step < kMaxSteps ? border[step] : 0;
    areaRow += b;
    areaCol += b;
    planeAreaRow += b;
    planeAreaCol += b;
    areaRows -= 2 * b;
    areaCols -= 2 * b;
    planeAreaRows -= 2 * b;
    planeAreaCols -= 2 * b;
    return 1;
}

void BMFarbinterpolationD000::PlaceGroup(PlaneGroup& group, CI2Matrix* plane, int row, int col) const
{
    group.row = plane->data + static_cast<std::ptrdiff_t>(row) * planeCols + col;
}

bool BMFarbinterpolationD000::PlaceArea(unsigned groups)
{
    UpdateArbeitsbereich();
    const bool holdsCell = areaRows >= 2 && areaCols >= 2;
    cellRows = holdsCell ? areaRows / 2 : 0;
    cellCols = holdsCell ? areaCols / 2 : 0;
    if (!holdsCell)
        return false;
    if (groups & kMosaicGroup)
        mosaicRow = mosaic->data + static_cast<std::ptrdiff_t>(areaRow) * mosaicCols + areaCol;
    if (groups & kRedGroup)
        PlaceGroup(redGroup, red, planeAreaRow, planeAreaCol);
    if (groups & kGreenGroup)
        PlaceGroup(greenGroup, green, planeAreaRow, planeAreaCol);
    if (groups & kBlueGroup)
        PlaceGroup(blueGroup, blue, planeAreaRow, planeAreaCol);
    return true;
}

void BMFarbinterpolationD000::StartRow(unsigned groups)
{
    if (groups & kMosaicGroup)
        mosaicCell = mosaicRow;
    for (auto [bit, group] : {std::pair{kRedGroup, &redGroup}, {kGreenGroup, &greenGroup}, {kBlueGroup, &blueGroup}}) {
        if (groups & bit) {
            group->p00 = group->row;
            group->p01 = group->row + 1;
            group->p10 = group->row + planeCols;
            group->p11 = group->row + planeCols + 1;
        }
    }
}

void BMFarbinterpolationD000::AdvanceCell(unsigned groups)
{
    if (groups & kMosaicGroup)
        mosaicCell += 2;
    for (auto [bit, group] : {std::pair{kRedGroup, &redGroup}, {kGreenGroup, &greenGroup}, {kBlueGroup, &blueGroup}}) {
        if (groups & bit) {
            group->p00 += 2;
            group->p01 += 2;
            group->p10 += 2;
            group->p11 += 2;
        }
    }
}

void BMFarbinterpolationD000::AdvanceRow(unsigned groups)
{
    if (groups & kMosaicGroup)
        mosaicRow += 2 * static_cast<std::ptrdiff_t>(mosaicCols);
    for (auto [bit, group] : {std::pair{kRedGroup, &redGroup}, {kGreenGroup, &greenGroup}, {kBlueGroup, &blueGroup}})
        if (groups & bit)
            group->row += 2 * static_cast<std::ptrdiff_t>(planeCols);
}

int BMFarbinterpolationD000::InitPointerBereich()
{
    PlaceArea(kMosaicGroup | kRedGroup | kGreenGroup | kBlueGroup);
    return 1;
}

int BMFarbinterpolationD000::UpdatePointerUndWerteZeilenanfang()
{
    StartRow(kMosaicGroup | kRedGroup | kGreenGroup | kBlueGroup);
    return 1;
}

int BMFarbinterpolationD000::UpdatePointerBayerzelle()
{
    AdvanceCell(kMosaicGroup | kRedGroup | kGreenGroup | kBlueGroup);
    return 1;
}

int BMFarbinterpolationD000::UpdatePointerZeilenende()
{
    AdvanceRow(kMosaicGroup | kRedGroup | kGreenGroup | kBlueGroup);
    return 1;
}

int BMFarbinterpolationD000::UpdateZeitTabelle(const char* name)
{
    char entry[CTimeTable::kNameLength];
    std::snprintf(entry, sizeof entry, "%s : %d %d %d %d ", name, planeRows, planeCols, 0, 0);
    timeTable->AddEintrag(entryCounter++, entry);
    return 1;
}

int BMFarbinterpolationD000::GetMaxRand()
{
    return 20;
}

int BMFarbinterpolationD000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int BMFarbinterpolationD000::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    region = newRegion;
    mosaic = newMosaic;
    if (region == nullptr || mosaic == nullptr || stepCount < 1)
        return 1;
    ComputeWorkingArea();
    // An interval below 1 counts as 1, as the monitor takes it.
    auto interval = [this](int k) { return int64_t{sendInterval[k] > 0 ? sendInterval[k] : 1}; };
    int64_t rows = areaRows, cols = areaCols, acc = 0, sends = 0;
    for (int k = 0; k < stepCount && k < kMaxSteps; ++k) {
        rows -= 2 * border[k];
        cols -= 2 * border[k];
        acc = acc * interval(k) / interval(0) + rows * cols;
        sends += acc / interval(k);
        acc %= interval(k);
    }
    return Saturate(sends / 2 + 1);
}

int BMFarbinterpolationD000::SetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolationD000::GetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolationD000::GetBeschreibung(int size, int& length, char* text)
{
    return BeschreibungsZeilenKopieren(size, &length, text, 2, kDescriptionLineLength, &kDescription[0][0]);
}
