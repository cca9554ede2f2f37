#pragma once
// Root of the 000 demosaicing line: the shared cell walk of BMFarbinterpolationKern behind the
// line's virtual operations, progress reported through a plain or a context callback with an
// abort raised as int 3, and the description.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/demosaic/BMFarbinterpolationKern.h"

class GRAVIMUND_API BMFarbinterpolation000 : public BMFarbinterpolationKern {
public:
    virtual ~BMFarbinterpolation000();
    // 0, or the non-zero code of ParameterInitUndCheck (after ParameterExit).
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue) = 0;
    // Geometry of the stored inputs. 0, or 1 (nothing written) for inputs the run cannot serve:
    // a missing plane or mosaic, output planes smaller than the region or of unequal size, or a
    // working area the passes and the final mirroring shrink to nothing.
    virtual int ParameterInitUndCheck();
    // Returns 1.
    virtual int ParameterExit();
    // Enters the next pass. Returns 1.
    virtual int UpdateArbeitsbereich();
    // The base's walk over the mosaic and the target planes. Each returns 1.
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdatePointerBayerzelle();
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
    // Progress after one row of cells. Returns 1, or raises kAbortCode.
    virtual int UpdatePixelCounter();
    // Store the callbacks; a null function switches progress off. Return 0.
    virtual int SetCountMsg(void* function);
    virtual int SetCountMsgmC(void* function);
    // Stores region and mosaic; the progress units a run produces, plus 1.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic);
    // The base reads and writes nothing. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // Packs the description lines into text. Returns 0.
    virtual int GetBeschreibung(int size, int& length, char* text);

    intptr_t callbackContext = 0;
    int callbackMode = 0;
    AblaufUeberwachung::CountMsg countMsg = nullptr;
    AblaufUeberwachung::CountMsgmC countMsgmC = nullptr;

protected:
    // Stores the run's inputs and derives its geometry: 0, or the code of ParameterInitUndCheck
    // after ParameterExit.
    int BeginRun(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // Mirrors the final ring and frees the run's buffers. Returns 0.
    int EndRun();

    // The cells of one pass, after its InitPointerBereich: per row the row start, per cell the
    // steps and the move to the next cell, then (variants that report progress) the progress
    // and the move to the next row.
    template <class RowStart, class Steps, class NextCellOf, class NextRow>
    void WalkCells(RowStart rowStart, Steps steps, NextCellOf nextCell, bool progress, NextRow nextRow)
    {
        BMFarbinterpolationKern::WalkCells(rowStart, steps, nextCell, [this, progress] {
            if (progress)
                UpdatePixelCounter();
        }, nextRow);
    }
    // One row of such a walk.
    template <class RowStart, class Steps, class NextCellOf, class NextRow>
    void WalkRow(RowStart rowStart, Steps steps, NextCellOf nextCell, bool progress, NextRow nextRow)
    {
        gravimund::demosaic::WalkRow(*this, rowStart, steps, nextCell, [this, progress] {
            if (progress)
                UpdatePixelCounter();
        }, nextRow);
    }
};
