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
// rest one by one, and the odd output rows as whole rows.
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

    // Where a pass stands, so that passes may take turns.
    struct Cursor {
        int cellRow, cellCol, outRow, outCol;
        bool cellInside;
        static Cursor Of(const HighFrameBase& o) { return {o.cellRow, o.cellCol, o.outRow, o.outCol, o.cellInside}; }
        void To(HighFrameBase& o) const
        {
            o.cellRow = cellRow;
            o.cellCol = cellCol;
            o.outRow = outRow;
            o.outCol = outCol;
            o.cellInside = cellInside;
        }
    };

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
    static void NextCell(HighFrameBase& o, int cellStep) { SkipCells(o, cellStep, 1); }
    static void SkipCells(HighFrameBase& o, int cellStep, int cells)
    {
        o.cellCol += cells * cellStep;
        o.outCol += 2 * cells;
        o.MarkCell();
    }
    // How many of the next `cells` cells from the current one lie inside the buffers: none when
    // the current one does not, else as many as the right-hand edges of the mosaic and the planes
    // leave room for (the other edges do not move along a row).
    static int InsideRun(const HighFrameBase& o, int cellStep, int cells)
    {
        if (!o.cellInside || cells <= 0)
            return 0;
        const HighFrameBase::Reach& reach = o.cellReach;
        const int byMosaic = (o.mosaicCols - 1 - reach.right - o.cellCol) / cellStep + 1;
        const int byPlanes = (o.planeCols - 1 - reach.outRight - o.outCol) / 2 + 1;
        return std::min({cells, byMosaic, byPlanes});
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

// Cells inside the buffers run in whole runs of them (their value-update steps do nothing where
// a class has them); the other cells, and every cell on the checked path, one by one.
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
    // The cells of a run from the current one, 0 for the one-by-one steps.
    const auto runFrom = [&](int col, int end) {
        return path == CellPath::Checked ? 0 : ThreePassSteps::InsideRun(object, step, (end - col + step - 1) / step);
    };
    // One row of a pass: the inside runs through run, every other cell through cell, each followed
    // by the pass's move to the next cell.
    const auto passRow = [&](int end, auto run, auto cell, auto next) {
        for (int col = 0; col < end; col += step) {
            if (const int cells = runFrom(col, end); cells > 0) {
                run(ThreePassSteps::Run(object, cells, step, object.g));
                ThreePassSteps::SkipCells(object, step, cells - 1);
                col += (cells - 1) * step;
            } else {
                cell();
            }
            next();
        }
    };
    // Each pass marks its cells with its own reach.
    const HighFrameBase::Reach cellReach = object.cellReach;
    const HighFrameBase::Reach greenReach = ThreePassSteps::GreenReach(object.g);
    const auto greenRow = [&] {
        object.cellReach = greenReach;
        object.UpdatePointerUndWerteZeilenanfang_Gruen1();
        passRow(
            object.m, [&](const auto& cells) { GreenCells(form, rule, cells); },
            [&] {
                if constexpr (UpdatesCellValues<Object>)
                    object.UpdateWerteBayerzelle_Gruen1();
                object.BayermaskenFarbuebernahme_Gruen1();
                object.GruenAufBlauInterpolation();
                object.GruenAufRotInterpolation();
            },
            [&] { object.UpdatePointerBayerzelle_Gruen1(); });
        object.UpdatePointerZeilenende_Gruen1();
    };
    const auto colourRow = [&] {
        object.cellReach = cellReach;
        object.UpdatePointerUndWerteZeilenanfang_RotBlau();
        passRow(
            object.m - 2, [&](const auto& cells) { ColourCells(form, rule, cells); },
            [&] {
                if constexpr (UpdatesCellValues<Object>)
                    object.UpdateWerteBayerzelle_RotBlau();
                object.RotMitGruenInterpolation();
                object.BlauMitGruenInterpolation();
            },
            [&] { object.UpdatePointerBayerzelle_RotBlau(); });
        object.UpdatePointerZeilenende_RotBlau();
    };
    const auto middleRow = [&] {
        object.UpdatePointerUndWerteZeilenanfang_Gruen2();
        if (path != CellPath::Checked) {
            ThreePassSteps::MiddleRow(object, form, {object.green, object.red, object.blue});
        } else {
            for (int col = 0; col < object.nc; ++col) {
                if constexpr (UpdatesCellValues<Object>)
                    object.UpdateWertePixelzelle_Gruen2();
                object.GruenMittenInterpolation();
                object.UpdatePointerPixelzelle_Gruen2();
            }
        }
        object.UpdatePointerZeilenende_Gruen2();
    };
    const auto repeat = [](int count, const auto& row) {
        for (int i = 0; i < count; ++i)
            row();
    };
    const int first = object.pass;
    const bool fixedArea = first >= 0 && first + 3 <= HighFrameBase::kMaxPasses &&
                           std::all_of(object.insets + first, object.insets + first + 3, [](int k) { return k == 0; });
    if (path == CellPath::Checked || !fixedArea) {
        object.InitPointerBereich_Gruen1();
        repeat(RowsOf(0, object.n), greenRow);
        object.InitPointerBereich_RotBlau();
        repeat(RowsOf(0, object.n - 2), colourRow);
        object.InitPointerBereich_Gruen2();
        repeat(RowsOf(1, object.nr), middleRow);
        object.cellReach = cellReach;
        return 1;
    }
    using Cursor = ThreePassSteps::Cursor;
    object.InitPointerBereich_Gruen1();
    Cursor green = Cursor::Of(object);
    object.InitPointerBereich_RotBlau();
    Cursor colour = Cursor::Of(object);
    object.InitPointerBereich_Gruen2();
    Cursor middle = Cursor::Of(object);
    const int greenRows = RowsOf(0, object.n), colourRows = RowsOf(0, object.n - 2);
    const int middleRows = RowsOf(1, object.nr);
    // Runs row on the pass's own cursor.
    const auto on = [&](Cursor& cursor, int count, const auto& row) {
        if (count <= 0)
            return;
        cursor.To(object);
        repeat(count, row);
        cursor = Cursor::Of(object);
    };
    int middleDone = 0;
    for (int i = 0; i < greenRows || i <= colourRows; ++i) {
        on(green, i < greenRows ? 1 : 0, greenRow);
        const int j = i - 1;
        on(colour, j >= 0 && j < colourRows ? 1 : 0, colourRow);
        // Even rows up to 4j + 2 of the area are final: the odd rows up to 4j + 1.
        const int ready = std::min(middleRows, 2 * j + 1);
        on(middle, ready - middleDone, middleRow);
        middleDone = std::max(middleDone, ready);
    }
    on(middle, middleRows - middleDone, middleRow);
    object.cellReach = cellReach;
    return 1;
}

}  // namespace gravimund::hfinterp
