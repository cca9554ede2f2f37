#pragma once
// What both roots of the cell-walking demosaicing lines share: the run's inputs, the working
// area (the region aligned to whole Bayer cells of its offset and clipped to the mosaic), passes
// that each shrink it by their border, the walk over 2 × 2 cells, the half-sample mirroring that
// fills what no pass reached, progress counted against a divisor per pass, and the time table.
// The roots put their own virtual operations and progress callbacks on top.
//
// The walk's row pointers point at the first sample of a plane row, so the end pointer is at
// most one past the plane; cell pointers add the working column and are not moved past a row's
// last cell.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GeometryRecords.h"

namespace gravimund::demosaic {

// The cells of one pass over a walk's mosaic pointers (mosaicRow to mosaicEnd, mosaicCell to
// mosaicRowEnd): per row the row start, per cell the steps and the move to the next cell, then
// the progress and the move to the next row. Cell pointers never move past a row's last cell,
// where the bottom-right pointers would leave the plane.
// One row of cells of such a walk.
template <class Walk, class RowStart, class Steps, class NextCellOf, class Progress, class NextRow>
void WalkRow(Walk& walk, RowStart rowStart, Steps steps, NextCellOf nextCell, Progress progress, NextRow nextRow)
{
    rowStart();
    while (walk.mosaicCell < walk.mosaicRowEnd) {
        steps();
        if (walk.mosaicRowEnd - walk.mosaicCell <= 2)
            break;
        nextCell();
    }
    progress();
    nextRow();
}

template <class Walk, class RowStart, class Steps, class NextCellOf, class Progress, class NextRow>
void WalkCells(Walk& walk, RowStart rowStart, Steps steps, NextCellOf nextCell, Progress progress, NextRow nextRow)
{
    while (walk.mosaicRow < walk.mosaicEnd)
        WalkRow(walk, rowStart, steps, nextCell, progress, nextRow);
}

} // namespace gravimund::demosaic

class GRAVIMUND_API BMFarbinterpolationKern {
public:
    static constexpr int kMaxPasses = 20;
    // Code of the int exception a non-zero progress callback raises.
    static constexpr int kAbortCode = 3;

    // A plane's pointers at the current cell: top-left, top-right, bottom-left, bottom-right.
    struct CellPointers {
        uint16_t* row = nullptr;
        uint16_t* tl = nullptr;
        uint16_t* tr = nullptr;
        uint16_t* bl = nullptr;
        uint16_t* br = nullptr;
    };

    BMFarbinterpolationKern();
    // The object owns its time table; a member-wise copy would free it twice.
    BMFarbinterpolationKern(const BMFarbinterpolationKern&) = delete;
    BMFarbinterpolationKern& operator=(const BMFarbinterpolationKern&) = delete;
    ~BMFarbinterpolationKern();

    // Cell pointers of a plane group at the start of a row, moved by a cell.
    static void StartRow(CellPointers& cell, int col, int stride)
    {
        cell.tl = cell.row + col;
        cell.tr = cell.tl + 1;
        cell.bl = cell.tl + stride;
        cell.br = cell.bl + 1;
    }
    static void NextCell(CellPointers& cell)
    {
        cell.tl += 2;
        cell.tr += 2;
        cell.bl += 2;
        cell.br += 2;
    }

    // Fills the plane outside the rectangle of vr × vc samples at (tr, tc) by half-sample
    // mirroring; a rectangle outside the plane leaves it as it is.
    static void MirrorOutside(CI2Matrix* plane, int tr, int tc, int vr, int vc);

    CBereich_Offset* region = nullptr;
    CI2Matrix* mosaic = nullptr;
    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    uint8_t workBufferFlag = 0;
    CI2Matrix workRed;
    CI2Matrix workGreen;
    CI2Matrix workBlue;
    // First row, first column, rows, columns.
    CGBereich regionRect;
    int passCount = 0;
    int pass = 0;
    int border[kMaxPasses] = {};

    int pixelRemainder = 0;
    int startRemainder = 0;
    int divisor[kMaxPasses] = {};
    int currentDivisor = 0;
    int messagesSent = 0;
    int totalMessages = 0;
    int sendStep = 1;

    uint16_t* mosaicRow = nullptr;
    uint16_t* mosaicEnd = nullptr;
    uint16_t* mosaicCell = nullptr;
    uint16_t* mosaicRowEnd = nullptr;
    CI2Matrix* target[3] = {};
    CellPointers targetCell[3];

    int mosaicRows = 0;
    int mosaicCols = 0;
    int mosaicRows2 = 0;
    int mosaicCols2 = 0;
    int workFirstRow = 0;
    int workFirstCol = 0;
    int workRows = 0;
    int workCols = 0;
    int targetRows = 0;
    int targetCols = 0;
    int targetRows2 = 0;
    int targetCols2 = 0;
    int targetRow = 0;
    int targetCol = 0;
    int validRows = 0;
    int validCols = 0;
    int minimum = 1;
    int maximum = 0x3FFF;
    CTimeTable* timeTable;

protected:
    // Width of the ring that the final mirroring recomputes, beyond the pass borders; variants
    // whose last cells stay unfinished widen it.
    int finalRing = 1;

    // The cells of one pass, after its pointers are placed (gravimund::demosaic::WalkCells).
    template <class RowStart, class Steps, class NextCellOf, class Progress, class NextRow>
    void WalkCells(RowStart rowStart, Steps steps, NextCellOf nextCell, Progress progress, NextRow nextRow)
    {
        gravimund::demosaic::WalkCells(*this, rowStart, steps, nextCell, progress, nextRow);
    }

    void StoreInputs(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // Geometry of the stored inputs. 0, or 1 (nothing written) for inputs the run cannot serve:
    // a missing plane or mosaic, output planes smaller than the region or of unequal size, or a
    // working area the passes and the final mirroring shrink to nothing.
    int DeriveGeometry();
    // The next pass's border taken off the working and valid areas, its divisor made current.
    void EnterPass();
    // Row pointers of the mosaic and the target planes at the working area.
    void PlaceWalk();
    // Pointers of a plane's walk at the target offset.
    void PlaceRow(CellPointers& cell, CI2Matrix* plane) const;
    void StartRowWalk();
    void NextCellWalk();
    void NextRowWalk();
    // Shrinks the valid area by the widths.
    void ShrinkValid(int top, int left, int bottom, int right);
    // The valid area of a work plane into an output plane, the rest mirrored.
    void CopyValid(CI2Matrix* work, CI2Matrix* output) const;
    // First pass border plus the sum of all pass borders.
    int PassBorders() const;
    // Counts one row of cells; the progress units it completed.
    int CountRow();
    // Whether units just counted reach a message: a callback is set and the count is a
    // multiple of the send step.
    bool MessageDue(int units, bool callbackSet) const;
    // Stores region and mosaic; the progress units a run produces, plus 1. The mosaic's size
    // is all it reads, so a header without samples serves.
    int TotalProgress(CBereich_Offset* region, CI2Matrix* mosaic);

private:
    // The working area of the stored region and mosaic's size, in 64 bits; false for a missing
    // input.
    bool DeriveWorkingArea(int64_t& firstRow, int64_t& firstCol, int64_t& rows, int64_t& cols) const;
    bool PlanesServeTheRegion() const;
};
