#pragma once
// The three passes of the row-doubling HighFrame classes, shared by the class with the fixed
// period and the B line. Every row pair of the working area gives output rows 0 and 2 of a block
// of four: pass 1 writes green at the sampled sites, pass 2 red and blue by colour differences
// against the finished green (the last row pair, and for the shortest period the last cell of a
// row, left out), pass 3 the odd output rows as the mean of their neighbours.
//
// Output (a, b) is relative to the cell's output (0,0); mosaic (a, b) to its red site. The
// object provides cellStep (half a period) and g (the green site's column offset).
#include <initializer_list>

#include "imaging/demosaic/HighFrameBase.h"

namespace gravimund::hfinterp {

template <class Object>
concept UpdatesCellValues = requires(Object& object) { object.UpdateWerteBayerzelle_Gruen1(); };

template <class Object>
int RunThreePasses(Object& object)
{
    object.InitPointerBereich_Gruen1();
    for (int row = 0; row < object.n; row += 2) {
        object.UpdatePointerUndWerteZeilenanfang_Gruen1();
        for (int col = 0; col < object.m; col += object.cellStep) {
            if constexpr (UpdatesCellValues<Object>)
                object.UpdateWerteBayerzelle_Gruen1();
            object.BayermaskenFarbuebernahme_Gruen1();
            object.GruenAufBlauInterpolation();
            object.GruenAufRotInterpolation();
            object.UpdatePointerBayerzelle_Gruen1();
        }
        object.UpdatePointerZeilenende_Gruen1();
    }
    object.InitPointerBereich_RotBlau();
    for (int row = 0; row < object.n - 2; row += 2) {
        object.UpdatePointerUndWerteZeilenanfang_RotBlau();
        for (int col = 0; col < object.m - 2; col += object.cellStep) {
            if constexpr (UpdatesCellValues<Object>)
                object.UpdateWerteBayerzelle_RotBlau();
            object.RotMitGruenInterpolation();
            object.BlauMitGruenInterpolation();
            object.UpdatePointerBayerzelle_RotBlau();
        }
        object.UpdatePointerZeilenende_RotBlau();
    }
    object.InitPointerBereich_Gruen2();
    for (int row = 1; row < object.nr; row += 2) {
        object.UpdatePointerUndWerteZeilenanfang_Gruen2();
        for (int col = 0; col < object.nc; ++col) {
            if constexpr (UpdatesCellValues<Object>)
                object.UpdateWertePixelzelle_Gruen2();
            object.GruenMittenInterpolation();
            object.UpdatePointerPixelzelle_Gruen2();
        }
        object.UpdatePointerZeilenende_Gruen2();
    }
    return 1;
}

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
    // How far a cell reads and writes around its red site and its output (0,0).
    static HighFrameBase::Reach CellReach(int cellStep, int g) { return {2, 3, 2, cellStep + g + 1, 0, 6, 0, 3}; }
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

}  // namespace gravimund::hfinterp
