#pragma once
// Root of the region-mapped demosaicing: the working area is placed inside a larger image so
// that a margin of real neighbour samples exists around it in the mosaic and in the output
// planes, every pass runs over the same area, and the geometry used is reported as a region
// mapping. The output planes are of the region's size, or in image coordinates when the
// region's flag byte is set.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/demosaic/BMFarbinterpolationKern.h"

class GRAVIMUND_API BMFarbinterpolation {
public:
    using CellPointers = BMFarbinterpolationKern::CellPointers;
    // What a run answers for inputs it cannot serve, before anything is written.
    static constexpr int kRefused = -1;

    virtual ~BMFarbinterpolation();
    // The geometry with margins in the mosaic (top mt, left ml) and in the planes (pt, pl).
    // 0; kRefused for a missing mosaic or plane, output planes of unequal size, or planes or a
    // mosaic too small to hold any cell with its margins.
    virtual int ParameterInitUndCheck(int mt, int ml, int pt, int pl);
    // The walk over the working area from its first cell. Each returns 1.
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdatePointerBayerzelle();
    virtual int UpdatePointerZeilenende();
    // Fills the plane outside the valid area by half-sample mirroring. Returns 1.
    virtual int RandSpiegelung(CI2Matrix* plane);
    // Shrinks the valid area by the widths, then mirrors the three output planes. Returns 1.
    virtual int RandSpiegelung(int top, int left, int bottom, int right);

    CBereich_Offset* region = nullptr;
    CI2Matrix* mosaic = nullptr;
    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    uint16_t* mosaicRow = nullptr;
    uint16_t* mosaicEnd = nullptr;
    uint16_t* mosaicCell = nullptr;
    uint16_t* mosaicRowEnd = nullptr;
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
    // Mosaic top and left, plane top and left.
    int margins[4] = {};
    CBereichsAbbildung mapping;
    int minimum = 1;
    int maximum = 0x3FFF;

protected:
    void StoreInputs(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // The walk's pointers at the working area less inset samples on every side.
    void PlaceWalk(int inset);
    void StartRowWalk(int inset);
    // Pointers of a plane's walk at the target position, inset samples further.
    void PlaceRow(CellPointers& cell, const CI2Matrix* plane, int inset) const;
    // The final mirroring of a run, when the planes are of the region's size.
    void MirrorRegionPlanes();
    // The cells of a walk over the working area (gravimund::demosaic::WalkCells), without progress.
    template <class RowStart, class Steps, class NextCellOf, class NextRow>
    void WalkCells(RowStart rowStart, Steps steps, NextCellOf nextCell, NextRow nextRow)
    {
        gravimund::demosaic::WalkCells(*this, rowStart, steps, nextCell, [] {}, nextRow);
    }
};
