#pragma once
// Four-column HighFrame interpolation: twice the mosaic's rows and four output columns per period
// of mosaic columns (10 by default). A cell of P columns from a red site x yields output columns
// 0..3 from its mosaic columns 0, q, h and h + q (h = P/2, q = P/4 plus 1 when even); in output
// row 0 (the pair's first mosaic row) even columns are red sites and odd ones green, in row 2
// even columns green and odd ones blue. Four passes: green at the red and blue sites, red and
// blue at the green sites, red at blue and blue at red sites, the odd output rows.
//
// The positions GruenAufFarbeInterpolation takes are relative to the cell, packed as
// row × kRowStep + column (so that each can be checked against the buffers).
#include "gravimund_export.h"
#include "imaging/base/SimdDispatch.h"
#include "imaging/demosaic/HFFarbinterpolationA000.h"
#include "imaging/demosaic/HighFrameGreen.h"

class GRAVIMUND_API HFFarbinterpolationD001 : public HFFarbinterpolationA000 {
public:
    static constexpr int kRowShift = 12;
    static constexpr int kRowStep = 1 << kRowShift;

    explicit HFFarbinterpolationD001(int period = 10);

    // Runs the four passes over the stored geometry; the caller fills the borders. Returns 1.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue);
    virtual int InitPointerBereich_Gruen1();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen1();
    virtual int UpdatePointerBayerzelle_Gruen1();
    virtual int UpdatePointerZeilenende_Gruen1();
    virtual int InitPointerBereich_RotBlau();
    virtual int UpdatePointerUndWerteZeilenanfang_RotBlau();
    virtual int UpdatePointerBayerzelle_RotBlau();
    virtual int UpdatePointerZeilenende_RotBlau();
    virtual int InitPointerBereich_Gruen2();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen2();
    virtual int UpdatePointerPixelzelle_Gruen2();
    virtual int UpdatePointerZeilenende_Gruen2();
    virtual int BayermaskenFarbuebernahme_Gruen1();
    // Green at the red or blue site at mosaicOffset, written at outputOffset (both packed).
    virtual int GruenAufFarbeInterpolation(int mosaicOffset, int outputOffset);
    // The mean of the rows above and below in all three planes (the green plane alone). Return 0.
    virtual int GruenMittenInterpolation();
    virtual int GrauMittenInterpolation();
    virtual int RotAufGruenInterpolation();
    virtual int BlauAufGruenInterpolation();
    virtual int RotAufBlauInterpolation();
    virtual int BlauAufRotInterpolation();
    int GetMaxRand() override;

    // The cell's four mosaic columns, set from the period by a run.
    int sites[4] = {};
    // With AVX2, the cells of a row that lie inside the buffers run eight at a time; the cells
    // near the edges, the plain form and classes that override a step run cell by cell.
    gravimund::simd::Form form = gravimund::simd::BestForm();

protected:
    // How many cells from the current one on (at most count) lie inside the buffers.
    int CellsInside(int count) const;
    // Green at a site by the class's rule (a callable on the cross), through the reads.
    template <class Rule>
    int GreenAt(Rule rule, bool wide, int mosaicOffset, int outputOffset)
    {
        int row, col, outR, outC;
        Unpack(mosaicOffset, row, col);
        Unpack(outputOffset, outR, outC);
        int written = 1;
        WithCellReads([&]<class R>(std::type_identity<R>) {
            R reads(*this);
            const int v = rule(gravimund::hfinterp::ReadCross(reads, cellRow + row, cellCol + col, wide));
            written = Put(green, outRow + outR, outCol + outC, v, reads);
        });
        return written;
    }
    static int Packed(int row, int col) { return row * kRowStep + col; }
    // The row rounded to the nearest (arithmetic shift: the floor also for negative offsets).
    static void Unpack(int offset, int& row, int& col)
    {
        row = (offset + kRowStep / 2) >> kRowShift;
        col = offset - row * kRowStep;
    }
};
