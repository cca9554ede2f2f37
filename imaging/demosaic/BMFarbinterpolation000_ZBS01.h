#pragma once
// Second root of the cell-walking demosaicing: the members and shared operations of the 000
// line's root with one plain progress callback (count, total) in place of its two kinds, and no
// description. Its variants are built for a single call; the walk prepares each row of cells in
// the operation that reaches it, so a run loop calls no row-start operation.
#include "gravimund_export.h"
#include "imaging/demosaic/BMFarbinterpolationKern.h"

class GRAVIMUND_API BMFarbinterpolation000_ZBS01 : public BMFarbinterpolationKern {
public:
    using CountMsg = int (*)(int count, int total);

    virtual ~BMFarbinterpolation000_ZBS01();
    // Geometry of the stored inputs: 0, or 1 (nothing written) for inputs a run cannot serve.
    virtual int ParameterInitUndCheck();
    // Returns 1.
    virtual int ParameterExit();
    // Enters the next pass. Returns 1.
    virtual int UpdateArbeitsbereich();
    // Enters the next pass and places the walk at the first row of cells, that row prepared.
    // Returns 1.
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdatePointerBayerzelle();
    // Moves to the next row of cells and prepares it. Returns 1.
    virtual int UpdatePointerZeilenende();
    // Fills the plane outside the valid area by half-sample mirroring. Returns 1.
    virtual int RandSpiegelung(CI2Matrix* plane);
    // Shrinks the valid area by the widths, then mirrors the three target planes. Returns 1.
    virtual int RandSpiegelung(int top, int left, int bottom, int right);
    // Copies the valid area of a work plane into an output plane and mirrors the rest. Returns 1.
    virtual int CopyZB(CI2Matrix* work, CI2Matrix* output);
    virtual int CopyZB();
    // First pass border plus the sum of all pass borders.
    virtual int GetMaxRand();
    // Progress after one row of cells; a non-zero callback answer raises kAbortCode after
    // ParameterExit. Returns 1.
    virtual int UpdatePixelCounter();
    // Stores region and mosaic; the progress units a run produces, plus 1.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic);
    // The root reads and writes nothing. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CountMsg countMsg = nullptr;
};
