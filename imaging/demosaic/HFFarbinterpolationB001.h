#pragma once
// Row-doubling HighFrame interpolation of a chosen period (12 by default): cells of half a period
// of mosaic columns, the green site g columns right of the red one (g = P/4, less 1 when that is
// even), the directional-mean green; twice the processed rows and one output column per quarter
// period. InterpolateGrau runs the same walk over a grey image. The subclasses change the green
// rule (and B004 the red and blue between two cells) through Rule, which the per-cell steps and
// the runs of whole cells share.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationA000.h"
#include "imaging/demosaic/HighFrameThreePassRows.h"

class GRAVIMUND_API HFFarbinterpolationB001 : public HFFarbinterpolationA000 {
public:
    explicit HFFarbinterpolationB001(int period = 12);

    // Run the passes over the stored geometry; the caller mirrors the borders. Return 1.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue);
    // The raw samples to the even output rows of the grey plane, the odd rows as the mean of
    // their neighbours; no colour is interpolated.
    virtual int InterpolateGrau(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey);
    virtual int InitPointerBereich_Gruen1();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen1();
    virtual int UpdatePointerBayerzelle_Gruen1();
    virtual int UpdatePointerZeilenende_Gruen1();
    virtual int InitPointerBereich_RotBlau();
    virtual int UpdatePointerUndWerteZeilenanfang_RotBlau();
    virtual int UpdatePointerBayerzelle_RotBlau();
    virtual int UpdatePointerZeilenende_RotBlau();
    virtual int InitPointerBereich_Gruen2();
    virtual int InitPointerBereich_Grau2();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen2();
    virtual int UpdatePointerUndWerteZeilenanfang_Grau2();
    virtual int UpdatePointerPixelzelle_Gruen2();
    virtual int UpdatePointerZeilenende_Gruen2();
    virtual int BayermaskenFarbuebernahme_Gruen1();
    virtual int BayermaskenFarbuebernahme_Grau1();
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int GruenMittenInterpolation();
    virtual int GrauMittenInterpolation();
    virtual int RotMitGruenInterpolation();
    virtual int BlauMitGruenInterpolation();
    int GetMaxRand() override;
    // The green rule and the red and blue between two cells.
    virtual gravimund::hfinterp::CellRule Rule() const;
    // Whether the cells inside the buffers may run in whole runs: not for classes derived from
    // the row-doubling ones, which may change a step, nor for buffers that share samples.
    bool RunsWholeCells() const;

    // How the cells inside the buffers run; every path gives the same planes.
    gravimund::hfinterp::CellPath cellPath = gravimund::hfinterp::CellPath::Avx2;
    // Mosaic columns per cell and the green site's column offset, set from the period by a run.
    int cellStep = 6;
    int g = 3;

protected:
    // The row-doubling walk of another geometry (the fixed-period class).
    HFFarbinterpolationB001(int period, Output output, int firstColumnBound, const char* firstDescriptionLine);
    // Keeps the call's arguments and aligns the working area for the period.
    void Prepare(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);

private:
    // Green by the class's rule at a site of the current cell, written to an output position.
    int GreenAt(int row, int col, int outputRow, int outputCol);
};
