#pragma once
// The cells of one row pair that lie inside the buffers, run as a whole row: the values of the
// single-pass classes' per-cell steps, read and written through row pointers without checks.
// The caller guarantees that every cell's reach lies inside the mosaic and the planes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/HighFrameBase.h"
#include "imaging/demosaic/HighFrameGreen.h"
#include "imaging/demosaic/HighFrameThreePassRows.h"

namespace gravimund::hfinterp {

// Cells first .. first + count - 1 of a row pair run as a whole row.
struct CellSpan {
    int first = 0;
    int count = 0;
};

struct RowCells {
    // The first cell's red site, and its output (0,0) in each plane.
    const uint16_t* mosaic = nullptr;
    std::ptrdiff_t mosaicStride = 0;
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    std::ptrdiff_t planeStride = 0;
    // Cells of one period of mosaic columns and two output columns each.
    int count = 0;
    int period = 12;
    // The green site's column offset from the red site.
    int s = 0;
    int lowest = 1;
    int highest = 16383;
    // Plane rows above the outputs, up to the two that the late colour differences read and
    // write; with fewer, the values that need them stay unwritten, as the checked steps leave them.
    int rowsAbove = 2;
};

// The cells of the chosen-period classes: green by the directional or the gradient-weighted rule;
// red and blue by plain means of the nearest samples, or by colour differences against the
// finished green, produced one cell or one row pair late and limited to [lowest, highest].
void RunPeriodCells(CellPath path, const CellRule& rule, const RowCells& cells);

// The cells of the period-12 class with cached columns, from the first cell of a row: it takes
// its left pair at (x - 3, x), every later cell at (x - 9, x - 6).
void RunCachedCells(CellPath path, const RowCells& cells);

// The row of count cells from the object's current cell on: pointers and strides, its period,
// limits and the plane rows above it (the green site's offset s is the caller's).
RowCells CellsFromCurrent(const HighFrameBase& object, int count);

// Whether the buffers occupy separate memory: whole rows read and write in another order than
// the cells do, which gives the same values only then.
bool SeparateBuffers(std::initializer_list<const CI2Matrix*> buffers);

}  // namespace gravimund::hfinterp
