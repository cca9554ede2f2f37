#pragma once
// The cell walker of the RGB moire filters. A run works on three demosaiced planes inside a
// region of the input and writes region-sized outputs; it walks the region in 2 × 2 Bayer cells
// that start on a red site, over a work area that each pass shrinks further by its border. Every
// cell routine sees the cell's red site and its blue site one row down and one column right.
// Progress is counted in processed pixels: after a cell row the pending pixels turn into counts
// at the pass's interval, and a callback that answers non-zero ends the run with the integer 3.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"

class CBereich_Offset;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API RGBMoireFilter000 {
public:
    static constexpr int kMaxPasses = 20;
    // The interval a run starts with, and the one every pass has until a constructor sets it.
    static constexpr int kStartInterval = 1000;
    // The abort code raised when the progress callback asks to stop.
    static constexpr int kAbortCode = 3;

    RGBMoireFilter000();
    // Members one by one; the copy gets its own time table with the same entries.
    RGBMoireFilter000(const RGBMoireFilter000& other);
    RGBMoireFilter000& operator=(const RGBMoireFilter000& other);
    virtual ~RGBMoireFilter000();

    // Stores the region and planes and sets up the work area: 0 or the parameter check's code.
    virtual int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    // The work area of the stored region and planes. 0, or 8 (nothing set up) when a plane is
    // missing, the inputs differ in size, the region does not lie inside them, or the outputs
    // are not of the region's size or cannot hold the walk.
    virtual int ParameterInitUndCheck();
    // Ends a run. Returns 1.
    virtual int ParameterExit();
    // Starts the next pass: moves the work area in by its border, then sets the row positions.
    virtual int InitPointerBereich();
    // The cell positions at the start of a cell row.
    virtual int UpdatePointerUndWerteZeilenanfang();
    // To the next cell, two pixels right.
    virtual int UpdatePointerBayerzelle();
    // To the next cell row, two rows down.
    virtual int UpdatePointerZeilenende();
    // Shrinks the work area by the border of the pass, rescales the pending pixels to its
    // interval and makes it current; the pass index advances. Returns 1.
    virtual int UpdateArbeitsbereich(int pass);
    // Copies the target-sized window of source at the region's first row and column. Returns 1.
    virtual int CopyMatrix(CI2Matrix* source, CI2Matrix* target);
    // Counts the pixels of a cell row; may call the callback and raise the abort code.
    virtual int UpdatePixelCounter();
    // Reporting with (count, maximum), or with the user value too; null switches it off. 0.
    virtual int SetCountMsg(AblaufUeberwachung::CountMsg callback);
    virtual int SetCountMsgmC(AblaufUeberwachung::CountMsgmC callback);
    // Stores the region and plane, sets up their work area and returns how many counts the
    // passes will report. Nothing is read from the plane's pixels.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* redIn);

    CTimeTable* GetZeitTabelle() { return timeTable.get(); }

    // The run's region and planes.
    CBereich_Offset* region = nullptr;
    CI2Matrix* redIn = nullptr;
    CI2Matrix* greenIn = nullptr;
    CI2Matrix* blueIn = nullptr;
    CI2Matrix* redOut = nullptr;
    CI2Matrix* greenOut = nullptr;
    CI2Matrix* blueOut = nullptr;
    int firstRow = 0;
    int firstCol = 0;
    int height = 0;
    int width = 0;

    // Passes: their number, the next one's index, each one's border and send-count interval.
    int passCount = 0;
    int nextPass = 0;
    int shrink[kMaxPasses] = {};
    int interval[kMaxPasses];

    int inRows = 0;
    int inCols = 0;
    int outRows = 0;
    int outCols = 0;
    int inRows2 = 0;
    int inCols2 = 0;
    int outRows2 = 0;
    int outCols2 = 0;

    // The work area in the input, where it lands in the outputs, and the copied extent.
    int walkRow = 0;
    int walkCol = 0;
    int walkRows = 0;
    int walkCols = 0;
    int outRow = 0;
    int outCol = 0;
    int copyRows = 0;
    int copyCols = 0;

    // Positions (sample offsets) of the current cell row and cell in the inputs and in the
    // outputs, which the mark plane of the corrections shares; the end of the cell row.
    ptrdiff_t rowIn = 0;
    ptrdiff_t rowOut = 0;
    ptrdiff_t cellIn = 0;
    ptrdiff_t cellOut = 0;
    ptrdiff_t cellEnd = 0;

    // Progress, as the raw-processing facade presets and reads it: the pending pixels, their
    // start value at each run, the count (which runs on over runs) and the maximum count.
    int sendCounter1 = 0;
    int sendCounter2 = 0;
    int sendCounter3 = 0;
    int sendCounterMax = 0;
    // The report step in counts, the current interval, and the callback kind (0 none, 1, 2).
    int callbackInterval = 1;
    int currentInterval = kStartInterval;
    int callbackKind = 0;
    AblaufUeberwachung::CountMsg countMsg = nullptr;
    AblaufUeberwachung::CountMsgmC countMsgmC = nullptr;
    intptr_t userValue = 0;

    std::unique_ptr<CTimeTable> timeTable;

protected:
    // The work area of the stored region against the input rows and columns; no plane is read
    // and the progress is left alone.
    void SetArbeitsbereich(int rows, int cols);
    // One pass over the work area: cell() on every cell (at cellIn, cellOut); a counted pass
    // counts every cell row's pixels.
    template <class Cell>
    void Walk(Cell cell, bool counted = false)
    {
        InitPointerBereich();
        if (walkCols <= 0)
            return;
        for (int row = 0; row < walkRows; row += 2) {
            UpdatePointerUndWerteZeilenanfang();
            while (cellIn < cellEnd) {
                cell();
                UpdatePointerBayerzelle();
            }
            UpdatePointerZeilenende();
            if (counted)
                UpdatePixelCounter();
        }
    }
};
