#pragma once
// The three passes of the row-doubling HighFrame classes, shared by the class with the fixed
// period and the B line. Every row pair of the working area gives output rows 0 and 2 of a block
// of four: pass 1 writes green at the sampled sites, pass 2 red and blue by colour differences
// against the finished green (the last row pair, and for the shortest period the last cell of a
// row, left out), pass 3 the odd output rows as the mean of their neighbours.
//
// Output (a, b) is relative to the cell's output (0,0); mosaic (a, b) to its red site. The
// object provides cellStep (half a period), g (the green site's column offset), its Rule and the
// cell path: the cells inside the buffers may run in whole runs (HighFrameThreePassRows.h), the
// last cells of a row at the right-hand edges in its edge forms, the rest one by one, and the odd
// output rows as whole rows.
#include <algorithm>
#include <initializer_list>

#include "imaging/base/MeanKernels.h"
#include "imaging/demosaic/HighFrameBase.h"
#include "imaging/demosaic/HighFrameThreePassRows.h"

namespace gravimund::hfinterp {

// The step bodies. Each returns 1.
class ThreePassSteps {
public:
    using Reads = HighFrameBase::Reads;

    // Pass starts: the pass's inset, then the first cell (passes 1, 2) or the first odd output
    // row (pass 3).
    static void StartCells(HighFrameBase& o)
    {
        o.UpdateArbeitsbereich();
        o.cellRow = o.ys;
        o.cellCol = o.xs;
        o.outRow = o.oy;
        o.outCol = o.ox;
    }
    static void StartMiddleRows(HighFrameBase& o)
    {
        o.UpdateArbeitsbereich();
        o.outRow = o.oy + 1;
        o.outCol = o.ox;
    }
    static void RowStart(HighFrameBase& o)
    {
        o.cellCol = o.xs;
        o.outCol = o.ox;
        o.MarkCell();
    }
    static void NextCell(HighFrameBase& o, int cellStep)
    {
        o.cellCol += cellStep;
        o.outCol += 2;
        o.MarkCell();
    }
    // The current cell and the cells after it, for the whole-run forms.
    static CellRun Run(const HighFrameBase& o, int cells, int cellStep, int g)
    {
        const long at = static_cast<long>(o.outRow) * o.planeCols + o.outCol;
        return {o.mosaic->data + static_cast<long>(o.cellRow) * o.mosaicCols + o.cellCol,
                o.mosaicCols,
                o.red->data + at,
                o.green->data + at,
                o.blue->data + at,
                o.planeCols,
                cells,
                cellStep,
                g,
                o.lowest,
                o.highest};
    }
    // How far a cell reads and writes around its red site and its output (0,0).
    static HighFrameBase::Reach CellReach(int cellStep, int g) { return {2, 3, 2, cellStep + g + 1, 0, 6, 0, 3}; }
    // The same for the first pass alone: the crosses around the two sites (the whole-run forms
    // read each sample with the one to its right) and output rows 0 and 2. Narrower than the
    // reach of a whole cell, so that the last row pair and the last cells of a row run whole.
    static HighFrameBase::Reach GreenReach(int g) { return {2, 3, 2, g + 3, 0, 2, 0, 1}; }
    static void NextRowPair(HighFrameBase& o)
    {
        o.cellRow += 2;
        o.outRow += 4;
    }
    static void NextPixel(HighFrameBase& o) { ++o.outCol; }
    static void NextMiddleRow(HighFrameBase& o) { o.outRow += 2; }

    // G(0,1) and G(2,0): the green samples of the cell.
    static void CopyGreen(HighFrameBase& o, int g);
    // The raw samples of the cell into the grey plane: (0,0), (0,1), (2,0), (2,1).
    static void CopyGrey(HighFrameBase& o, int g);
    // R(0,0), R(0,1), R(2,0), R(2,1); with colourDifferences R(0,1) against the greens of this
    // cell and the next, else the mean of its red neighbours.
    static void Red(HighFrameBase& o, int cellStep, int g, bool colourDifferences);
    // B(2,1), B(2,2), B(4,1), B(4,2), likewise.
    static void Blue(HighFrameBase& o, int cellStep, int g, bool colourDifferences);
    // Middle over the whole current output row, and past it.
    static void MiddleRow(HighFrameBase& o, simd::Form form, std::initializer_list<CI2Matrix*> planes)
    {
        const int row = o.outRow, first = std::max(o.outCol, 0), end = std::min(o.outCol + o.nc, o.planeCols);
        if (row >= 1 && row + 1 < o.planeRows && first < end) {
            const long at = static_cast<long>(row) * o.planeCols + first;
            for (CI2Matrix* plane : planes)
                mean::AveragePass(form, plane->data + at - o.planeCols, plane->data + at + o.planeCols,
                                  plane->data + at, end - first);
        }
        o.outCol += std::max(o.nc, 0);
    }
    // The mean of the rows above and below in each of the planes given (none of them null).
    static void Middle(HighFrameBase& o, std::initializer_list<CI2Matrix*> planes)
    {
        const int row = o.outRow, col = o.outCol, stride = o.planeCols;
        if (row < 1 || row + 1 >= o.planeRows || !o.InPlanes(row, col))
            return;
        const long at = static_cast<long>(row) * stride + col;
        for (CI2Matrix* plane : planes)
            plane->data[at] = static_cast<uint16_t>((plane->data[at - stride] + plane->data[at + stride]) >> 1);
    }
};

template <class Object>
concept UpdatesCellValues = requires(Object& object)
{
    object.UpdateWerteBayerzelle_Gruen1();
};

// Rows of a pass from first while below end, two apart.
inline int RowsOf(int first, int end)
{
    return end > first ? (end - first + 1) / 2 : 0;
}

// Cells of step columns from the first column of a row while below end.
inline int CellsOf(int end, int step)
{
    return end > 0 ? (end + step - 1) / step : 0;
}

// Where the rows of one pass lie and which of their cells run whole, found once per pass: the
// rows lie inside the buffers or not as a whole, and the inside cells of a row form one run of
// columns, the same in every row.
struct PassRows {
    // The first row's first cell: its red site and its output (0,0).
    int cellRow = 0, cellCol = 0, outRow = 0, outCol = 0;
    int rows = 0, cells = 0;
    // The run of cells whose columns lie inside (first == cells: none).
    int first = 0, count = 0;
    HighFrameBase::Reach reach{};

    // From the object's current cell, the start of the pass.
    static PassRows Plan(const HighFrameBase& o, const HighFrameBase::Reach& reach, int rows, int cells, int step)
    {
        PassRows p{o.cellRow, o.cellCol, o.outRow, o.outCol, std::max(rows, 0), std::max(cells, 0), 0, 0, reach};
        // The cells' bounds grow with the column.
        const auto leftInside = [&](int k) {
            return p.cellCol + k * step - reach.left >= 0 && p.outCol + 2 * k - reach.outLeft >= 0;
        };
        while (p.first < p.cells && !leftInside(p.first))
            ++p.first;
        if (p.first < p.cells) {
            const int byMosaic = o.mosaicCols - 1 - reach.right - (p.cellCol + p.first * step);
            const int byPlanes = o.planeCols - 1 - reach.outRight - (p.outCol + 2 * p.first);
            p.count =
                byMosaic < 0 || byPlanes < 0 ? 0 : std::min({p.cells - p.first, byMosaic / step + 1, byPlanes / 2 + 1});
        }
        return p;
    }
    // Whether the rows of row pair i lie inside the buffers.
    bool RowInside(const HighFrameBase& o, int i) const
    {
        const int row = cellRow + 2 * i, out = outRow + 4 * i;
        return row - reach.up >= 0 && row + reach.down < o.mosaicRows && out - reach.outUp >= 0 &&
               out + reach.outDown < o.planeRows;
    }
    // Row pair i: the cells outside one by one through cell (the object at each), the run inside
    // through whole and the cells after it, whose reach passes the right-hand edges, through
    // edge with the columns left to those edges.
    template <class Cell, class Whole, class Edge>
    void Row(HighFrameBase& o, int i, int step, int g, const Cell& cell, const Whole& whole, const Edge& edge) const
    {
        o.cellReach = reach;
        o.cellRow = cellRow + 2 * i;
        o.outRow = outRow + 4 * i;
        const auto at = [&](int k) {
            o.cellCol = cellCol + k * step;
            o.outCol = outCol + 2 * k;
        };
        const bool inside = count > 0 && o.red != nullptr && o.green != nullptr && o.blue != nullptr && RowInside(o, i);
        for (int k = 0; k < (inside ? first : cells); ++k) {
            at(k);
            o.MarkCell();
            cell();
        }
        if (!inside)
            return;
        at(first);
        whole(ThreePassSteps::Run(o, count, step, g));
        if (const int rest = first + count; rest < cells) {
            at(rest);
            edge(ThreePassSteps::Run(o, cells - rest, step, g), o.mosaicCols - o.cellCol, o.planeCols - o.outCol);
        }
    }
};

// Cells inside the buffers run in whole runs of them (their value-update steps do nothing where
// a class has them), the cells whose reach passes the right-hand edges in the edge forms, the
// other cells one by one through the steps; the checked path takes every cell through the steps
// and the object's own walk (a derived class may change either).
//
// Off the checked path, and when no pass moves the area, the passes follow each other a row
// pair apart while the rows they share are still in the cache: red and blue of row pair j need
// the green of row pairs j and j + 1, and an odd output row its even neighbours, which are final
// once the first two passes have done the row pair of each. The checked path keeps the plain
// order of whole passes, so comparing the two also checks this order.
template <class Object> int RunThreePasses(Object& object)
{
    const CellRule rule = object.Rule();
    const CellPath path = object.RunsWholeCells() ? object.cellPath : CellPath::Checked;
    const simd::Form form = FormOf(path);
    const int step = object.cellStep;
    const auto greenCell = [&] {
        if constexpr (UpdatesCellValues<Object>)
            object.UpdateWerteBayerzelle_Gruen1();
        object.BayermaskenFarbuebernahme_Gruen1();
        object.GruenAufBlauInterpolation();
        object.GruenAufRotInterpolation();
    };
    const auto colourCell = [&] {
        if constexpr (UpdatesCellValues<Object>)
            object.UpdateWerteBayerzelle_RotBlau();
        object.RotMitGruenInterpolation();
        object.BlauMitGruenInterpolation();
    };
    const auto repeat = [](int count, const auto& row) {
        for (int i = 0; i < count; ++i)
            row(i);
    };
    // Each pass marks its cells with its own reach.
    const HighFrameBase::Reach cellReach = object.cellReach;
    const HighFrameBase::Reach greenReach = ThreePassSteps::GreenReach(object.g);
    if (path == CellPath::Checked) {
        const auto cells = [&](int end, const auto& cell, const auto& next) {
            for (int col = 0; col < end; col += step) {
                cell();
                next();
            }
        };
        object.cellReach = greenReach;
        object.InitPointerBereich_Gruen1();
        repeat(RowsOf(0, object.n), [&](int) {
            object.UpdatePointerUndWerteZeilenanfang_Gruen1();
            cells(object.m, greenCell, [&] { object.UpdatePointerBayerzelle_Gruen1(); });
            object.UpdatePointerZeilenende_Gruen1();
        });
        object.cellReach = cellReach;
        object.InitPointerBereich_RotBlau();
        repeat(RowsOf(0, object.n - 2), [&](int) {
            object.UpdatePointerUndWerteZeilenanfang_RotBlau();
            cells(object.m - 2, colourCell, [&] { object.UpdatePointerBayerzelle_RotBlau(); });
            object.UpdatePointerZeilenende_RotBlau();
        });
        object.InitPointerBereich_Gruen2();
        repeat(RowsOf(1, object.nr), [&](int) {
            object.UpdatePointerUndWerteZeilenanfang_Gruen2();
            for (int col = 0; col < object.nc; ++col) {
                if constexpr (UpdatesCellValues<Object>)
                    object.UpdateWertePixelzelle_Gruen2();
                object.GruenMittenInterpolation();
                object.UpdatePointerPixelzelle_Gruen2();
            }
            object.UpdatePointerZeilenende_Gruen2();
        });
        return 1;
    }
    // The classes of this path keep the walk of the row-doubling base: each pass's rows and cells
    // follow from its start.
    const int firstPass = object.pass;
    object.InitPointerBereich_Gruen1();
    const PassRows green = PassRows::Plan(object, greenReach, RowsOf(0, object.n), CellsOf(object.m, step), step);
    object.InitPointerBereich_RotBlau();
    const PassRows colour =
        PassRows::Plan(object, cellReach, RowsOf(0, object.n - 2), CellsOf(object.m - 2, step), step);
    object.InitPointerBereich_Gruen2();
    const int middleRow0 = object.outRow, middleCol0 = object.outCol, middleRows = RowsOf(1, object.nr);
    const auto greenRow = [&](int i) {
        green.Row(
            object, i, step, object.g, greenCell, [&](const CellRun& run) { GreenCells(form, rule, run); },
            [&](const CellRun& run, int mosaicCols, int planeCols) {
                GreenEdgeCells(rule, run, mosaicCols, planeCols);
            });
    };
    const auto colourRow = [&](int i) {
        colour.Row(
            object, i, step, object.g, colourCell, [&](const CellRun& run) { ColourCells(form, rule, run); },
            [&](const CellRun& run, int mosaicCols, int planeCols) {
                ColourEdgeCells(rule, run, mosaicCols, planeCols);
            });
    };
    const auto middleRow = [&](int i) {
        object.outRow = middleRow0 + 2 * i;
        object.outCol = middleCol0;
        ThreePassSteps::MiddleRow(object, form, {object.green, object.red, object.blue});
    };
    const bool fixedArea = firstPass >= 0 && firstPass + 3 <= HighFrameBase::kMaxPasses &&
                           std::all_of(object.insets + firstPass, object.insets + firstPass + 3,
                                       [](int k) { return k == 0; });
    if (!fixedArea) {
        repeat(green.rows, greenRow);
        repeat(colour.rows, colourRow);
        repeat(middleRows, middleRow);
        object.cellReach = cellReach;
        return 1;
    }
    int middleDone = 0;
    for (int i = 0; i < green.rows || i <= colour.rows; ++i) {
        if (i < green.rows)
            greenRow(i);
        const int j = i - 1;
        if (j >= 0 && j < colour.rows)
            colourRow(j);
        // Even rows up to 4j + 2 of the area are final: the odd rows up to 4j + 1.
        const int ready = std::min(middleRows, 2 * j + 1);
        for (; middleDone < ready; ++middleDone)
            middleRow(middleDone);
    }
    for (; middleDone < middleRows; ++middleDone)
        middleRow(middleDone);
    object.cellReach = cellReach;
    return 1;
}

}  // namespace gravimund::hfinterp
