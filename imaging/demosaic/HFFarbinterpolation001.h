#pragma once
// Single-pass HighFrame interpolation with the period fixed at 12. Each cell works from sixteen
// cached samples: the columns (a', a) on its left and (b, b') on its right, in the four rows
// around its row pair. The first cell of a row takes (x - 3, x) on its left, every later cell
// the previous cell's right pair (x - 9, x - 6); the right pair is always (x + 3, x + 6).
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolation000.h"
#include "imaging/demosaic/HighFrameSinglePassRows.h"

class GRAVIMUND_API HFFarbinterpolation001 : public HFFarbinterpolation000 {
public:
    HFFarbinterpolation001();

    // Runs the cells of the stored geometry; the caller mirrors the borders. Returns 1.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue);
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdateWerteBayerzelle();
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

    // Rows r - 1 .. r + 2 of the pair, columns a' and a (left) and b and b' (right).
    int left[4][2] = {};
    int right[4][2] = {};

    // How the cells inside the buffers run; Checked takes every cell through the steps.
    gravimund::hfinterp::CellPath cellPath = gravimund::hfinterp::CellPath::Avx2;
    // Whether the cells' columns lie inside the buffers, found once per call.
    void PlanInteriorCells(int cells);
    // The whole row pair when its cells lie inside the buffers, else none. The whole row leaves
    // the cached columns as the row start set them.
    gravimund::hfinterp::CellSpan InteriorCells(int cells) const;
    // Runs count cells from the current one as a whole row and moves past them.
    void RunInteriorCells(int count);

private:
    int A(int row) const { return left[row + 1][1]; }
    int A2(int row) const { return left[row + 1][0]; }
    int B(int row) const { return right[row + 1][0]; }
    int B2(int row) const { return right[row + 1][1]; }
    void ReadRight(int firstCol);

    bool columnsInside_ = false;
};
