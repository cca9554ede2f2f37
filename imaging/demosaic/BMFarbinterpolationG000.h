#pragma once
// Root of the checkerboard green line: whole mosaic planes demosaiced in plane-wide steps, a
// green plane from the green checkerboard first, then the colour differences of the colour
// rows spread over the plane and added back to green. Progress goes to an AblaufUeberwachung
// (an abort it raises leaves the run as its integer exception); each step leaves an entry in
// the time table, whose entry number keeps counting across runs.
#include <cstdint>
#include <initializer_list>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

class GRAVIMUND_API BMFarbinterpolationG000 {
public:
    BMFarbinterpolationG000();
    // The object owns its time table; a member-wise copy would free it twice.
    BMFarbinterpolationG000(const BMFarbinterpolationG000&) = delete;
    BMFarbinterpolationG000& operator=(const BMFarbinterpolationG000&) = delete;

    virtual ~BMFarbinterpolationG000();
    // The mosaic of Bayer offset a (bit 0 the red pixel's column parity, bit 1 its row parity)
    // into three planes of the mosaic's size. 0; 1 with nothing written when a plane is missing
    // or of another size than the mosaic, or the mosaic is smaller than 2 × 2.
    virtual int Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Adds "text : rows columns 0 0 " of the last mosaic under the running entry number. Returns 1.
    virtual int UpdateZeitTabelle(const char* text);
    // Stores the monitor (null: no progress). Returns 1.
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // The progress steps of a run.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic);
    virtual int GetMaxRand();
    // The line reads and writes nothing. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // Packs the description lines into text. Returns 0.
    virtual int GetBeschreibung(int size, int& length, char* text);

    // The green checkerboard phase of Bayer offset a: 1 when the red pixel's row and column
    // parities are equal (greens where row + column is odd), else 0.
    static int GreenPhase(int a) { return (a & 1) == ((a >> 1) & 1) ? 1 : 0; }

    AblaufUeberwachung* monitor = nullptr;
    int32_t block[40] = {};
    int rows = 0;
    int cols = 0;
    int minimum = 1;
    int maximum = 16383;
    int entryNumber = 0;
    CTimeTable* timeTable;

protected:
    // Checks the planes, remembers the mosaic's size, resets the time table and adds "Start".
    // False when the planes cannot serve a run.
    bool BeginRun(const CI2Matrix* mosaic, std::initializer_list<const CI2Matrix*> planes);
    // One monitor step, when a monitor is set.
    void MonitorStep() const;
    // The monitor's interval set to 1, when a monitor is set.
    void MonitorPerStep() const;
    // The description lines of 80 characters into text.
    static int Describe(int size, int& length, char* text, std::initializer_list<const char*> lines);
};
