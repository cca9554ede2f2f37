/*
 * Fills the corner fields of rectangles of rows and columns. CBereich and CKreisBereich share no
 * base class, so both go through one template that relies on their equal field names. Values are
 * stored as they come, without ordering or clipping.
 */
#include "imaging/base/CBereich.h"

namespace {

template <class Region>
int StoreCorners(Region& region, int firstCol, int firstRow, int lastCol, int lastRow)
{
    // Callers pass column before row; assigning by name keeps the two from being swapped.
    region.firstRow = firstRow;
    region.firstCol = firstCol;
    region.lastRow = lastRow;
    region.lastCol = lastCol;
    return 1;
}

}  // namespace

int CBereich::Init(int firstColumn, int firstRowIndex, int lastColumn, int lastRowIndex)
{
    return StoreCorners(*this, firstColumn, firstRowIndex, lastColumn, lastRowIndex);
}

int CBereich::Set(const CBereich& other)
{
    return StoreCorners(*this, other.firstCol, other.firstRow, other.lastCol, other.lastRow);
}

int CKreisBereich::Init(int firstColumn, int firstRowIndex, int lastColumn, int lastRowIndex)
{
    return StoreCorners(*this, firstColumn, firstRowIndex, lastColumn, lastRowIndex);
}

int CKreisBereich::Set(const CKreisBereich& other)
{
    return StoreCorners(*this, other.firstCol, other.firstRow, other.lastCol, other.lastRow);
}

int CBereich_Offset::Init2(int firstColumn, int firstRowIndex, int lastColumn, int lastRowIndex, int offset)
{
    // The offset is stored without a range check.
    bayerOffset = offset;
    return Init(firstColumn, firstRowIndex, lastColumn, lastRowIndex);
}
