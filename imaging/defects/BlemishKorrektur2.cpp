/*
 * Two separate routes lead to the base's line corrections. Korrektur hands the whole map to
 * RunLists, whereas BinningKorrektur fills the geometry fields itself and walks a bare column
 * vector, translating sensor coordinates to binned ones. The methods that take an index rely on
 * fields set beforehand, so they belong inside a run or after an initialisation.
 */
#include "imaging/defects/BlemishKorrektur2.h"

#include <algorithm>

#include "imaging/defects/KorrekturHilfen.h"

int BlemishKorrektur2::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int BlemishKorrektur2::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}

int BlemishKorrektur2::Korrektur(CI2Matrix* newImage, CBlemishPixel* newMap)
{
    return RunLists(*this, newImage, newMap);
}

int BlemishKorrektur2::ParameterInitUndCheck()
{
    TakeRun();
    return 1;
}

// Returns 1 even without an image or column vector; the fields then keep their previous values.
int BlemishKorrektur2::ParameterInitUndCheck2()
{
    if (image == nullptr || columnVector == nullptr)
        return 1;
    verticalBorder = 3;
    horizontalBorder = 3;
    rows = image->rows;
    columns = image->cols;
    first = image->data;
    columnCount = columnVector->count;
    return 1;
}

int BlemishKorrektur2::InitPointer()
{
    RefreshFirst();
    return 1;
}

int BlemishKorrektur2::PunktdefektKorrektur(int index)
{
    return PointCorrection(index, lowerLimit, upperLimit);
}

int BlemishKorrektur2::SpaltendefektKorrektur(int index)
{
    int c = 0, r0 = 0, r1 = 0;
    return ColumnSegment(index, c, r0, r1) ? ColumnRun(c, r0, r1, false, lowerLimit, upperLimit) : 0;
}

int BlemishKorrektur2::ZeilendefektKorrektur(int index)
{
    int r = 0, c0 = 0, c1 = 0;
    return RowSegment(index, r, c0, c1) ? RowRun(r, c0, c1, false, lowerLimit, upperLimit) : 0;
}

int BlemishKorrektur2::SpaltendefektKorrektur2(int index, int binning)
{
    return SpaltendefektKorrektur2(index, binning, binning);
}

// With factors 2 x 2 and offsets 0, a defect on column 10, rows 20 to 25 covers binned rows 10 to
// 12 of binned column 5, and the margin widens that to 9 to 13.
int BlemishKorrektur2::SpaltendefektKorrektur2(int index, int columnBinning, int rowBinning)
{
    if (columnBinning < 1 || rowBinning < 1 || columnVector == nullptr)
        return 0;
    const SpaltenDefekt& d = (*columnVector)[index];
    const int x = d.column - columnOffset;
    // Column 11 at factor 2 leaves remainder 1 and is skipped, which still counts as success.
    if (x % columnBinning != 0)
        return 1;
    const int xb = x / columnBinning;
    int y0 = (d.firstRow - rowOffset) / rowBinning - 1;
    int y1 = (d.lastRow - rowOffset) / rowBinning + 1;
    // Tested before clamping, because afterwards a segment wholly outside could pass for one at
    // the edge.
    if (xb < 0 || xb >= columns || y1 < 0 || y0 >= rows)
        return 0;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, rows - 1);
    return ColumnRun(xb, y0, y1, false, lowerLimit, upperLimit);
}

int BlemishKorrektur2::BinningKorrektur(CI2Matrix* binned, SpaltenDefektVektor* defects, int binning)
{
    return BinningKorrektur(binned, defects, binning, binning);
}

int BlemishKorrektur2::BinningKorrektur(CI2Matrix* binned, SpaltenDefektVektor* defects, int columnBinning,
                                        int rowBinning)
{
    // Checked before any field is assigned, so a refused call leaves the object's state as it was.
    if (!gravimund::defects::Korrigierbar(binned, defects) || columnBinning < 1 || rowBinning < 1)
        return 0;
    image = binned;
    columnVector = defects;
    verticalBorder = 3;
    horizontalBorder = 3;
    rows = binned->rows;
    columns = binned->cols;
    first = binned->data;
    lastColumn = columns - 1;
    columnCount = defects->count;
    for (int i = 0; i < columnCount; ++i)
        SpaltendefektKorrektur2(i, columnBinning, rowBinning);
    return 0;
}
