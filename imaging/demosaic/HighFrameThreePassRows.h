#pragma once
// The first two passes of the row-doubling HighFrame classes over a run of whole cells that lie
// inside the buffers: row pointers, no per-value checks. The per-cell steps stay the reference
// and serve the cells near the edges; every form here writes the same values as they do.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"
#include "imaging/demosaic/HighFrameGreen.h"

namespace gravimund::hfinterp {

// How the cells inside the buffers run: one by one through the per-cell steps and their checks
// (the reference), or as whole runs in the plain form or the AVX2 form (the plain one on
// processors without AVX2).
enum class CellPath { Checked, Plain, Avx2 };

// The form of a whole-run path.
constexpr simd::Form FormOf(CellPath path)
{
    return path == CellPath::Avx2 ? simd::Form::Avx2 : simd::Form::Plain;
}

// What a class computes: its green rule (with the shift table of the table-blended rule), and
// whether red and blue between two cells are colour differences rather than plain means.
struct CellRule {
    GreenRule green = GreenRule::Directional;
    bool colourDifferences = false;
    const int* table = nullptr;
};

// Cells side by side, cellStep mosaic columns and two output columns apart. mosaic points at the
// first cell's red site, the planes at its output (0,0); every read and write of every cell lies
// inside the buffers (but for the edge forms below).
struct CellRun {
    const uint16_t* mosaic;
    long mosaicStride;
    uint16_t* red;
    uint16_t* green;
    uint16_t* blue;
    long planeStride;
    int cells;
    int cellStep;
    int g;
    int lowest;
    int highest;
};

// The first pass: green at the four output sites of each cell.
void GreenCells(simd::Form form, const CellRule& rule, const CellRun& run);
// The second pass: red and blue of each cell against the finished green.
void ColourCells(simd::Form form, const CellRule& rule, const CellRun& run);

// The same passes over cells that end a row, whose reach passes the right-hand edge of the
// mosaic or the planes (a tile's copy ends there): each value is written only when the samples
// it reads and its position lie inside, as the checked steps leave them. mosaicCols and
// planeCols count the columns from the first cell's red site and output (0,0) to the edges; the
// rows and the left-hand side of the cells' reach lie inside.
void GreenEdgeCells(const CellRule& rule, const CellRun& run, int mosaicCols, int planeCols);
void ColourEdgeCells(const CellRule& rule, const CellRun& run, int mosaicCols, int planeCols);

}  // namespace gravimund::hfinterp
