#pragma once
// Single-pass HighFrame interpolation of a chosen period: per cell the red site x, the green site
// s columns to its right (s = P/2, plus 1 when P/2 is even) and the row below them; green by the
// directional mean, red and blue by plain means of their nearest samples.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationA000.h"
#include "imaging/demosaic/HighFrameSinglePassRows.h"

class GRAVIMUND_API HFFarbinterpolationA001 : public HFFarbinterpolationA000 {
public:
    explicit HFFarbinterpolationA001(int period = 12);

    // Runs the cells of the stored geometry; the caller mirrors the borders. Returns 1.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue);
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdatePointerBayerzelle();
    virtual int UpdatePointerZeilenende();
    virtual int BayermaskenFarbuebernahme();
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int RotAufHellgruenInterpolation();
    virtual int RotAufDunkelgruenInterpolation();
    virtual int RotAufBlauInterpolation();
    virtual int BlauAufHellgruenInterpolation();
    virtual int BlauAufDunkelgruenInterpolation();
    virtual int BlauAufRotInterpolation();

    // The green site's column offset, set from the period by InitPointerBereich.
    int s = 0;

    // How the cells inside the buffers run; Checked takes every cell through the steps.
    gravimund::hfinterp::CellPath cellPath = gravimund::hfinterp::CellPath::Avx2;
    // The run of cells of every row pair whose reach lies inside the buffers in its columns,
    // found once per call: the columns a cell reaches do not change from row pair to row pair.
    void PlanInteriorCells(int cells);
    // The planned run for the current row pair when its rows lie inside the buffers, else none.
    // Cells whose outputs have fewer plane rows above them than the late values use run too:
    // the whole-row form leaves those values unwritten as the steps do.
    gravimund::hfinterp::CellSpan InteriorCells(int cells) const;
    // Runs count cells from the current one as a whole row and moves past them.
    void RunInteriorCells(int count);

protected:
    // The rule of this class's steps for the whole-row form (directional or gradient-weighted
    // green; means or colour differences): a class that changes a step changes its rule with it.
    virtual gravimund::hfinterp::CellRule InteriorRule() const;

    // The value at output (row, col) from the cell's (0,0) in a plane, through the reads.
    int G(Reads& reads, int row, int col) const { return reads.Of(green, outRow + row, outCol + col); }
    int In(Reads& reads, int row, int col) const { return reads.In(cellRow + row, cellCol + col); }

private:
    gravimund::hfinterp::CellSpan interiorColumns_;
};
