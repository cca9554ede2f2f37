#pragma once
// Box mean over (2r+1) × (2r+1) windows of a 16-bit image, borders mirrored without repeating
// the edge pixel, at a cost per pixel independent of r: line sums per row, a ring of the last
// 2r+2 row sums and one running window sum per column. The derived classes change what is
// written per pixel. Windows whose sums could leave 31 bits are summed in 64 bits.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/BoxSums.h"

class AblaufUeberwachung;
class CI2Matrix;

class GRAVIMUND_API KastenFilter000 {
public:
    KastenFilter000() = default;
    KastenFilter000(const KastenFilter000&) = default;
    KastenFilter000& operator=(const KastenFilter000&) = default;
    virtual ~KastenFilter000();

    // Filters the whole input into the output (of the same size). Returns 1; raises the int 8
    // (sizes differ), 7 (r < 1, or 2r+1 beyond columns - 2 or rows - 2) or 2 (memory), and the
    // monitor's abort code, with the buffers released.
    virtual int KastenMittelung(int radius, CI2Matrix* input, CI2Matrix* output);
    // Checks the stored arguments, allocates the zeroed sums, points at the first rows. Returns 1.
    virtual int ParameterInitUndCheck();
    // Releases the sums. Returns 1.
    virtual int ParameterExit();
    // One row of phase 0 (input rows 0..r-1), 1 (row r, writes output row 0), 2 (rows r+1..H-1,
    // writes output rows 1..H-1-r) and 3 (writes output rows H-r..H-1). Each returns 1.
    virtual int ZeilenFilter0();
    virtual int ZeilenFilter1();
    virtual int ZeilenFilter2();
    virtual int ZeilenFilter3();

protected:
    // Stores the arguments, then check, phases and release as in KastenMittelung.
    int Run(int radius, CI2Matrix* input, CI2Matrix* output);
    // The checks and the allocation of ParameterInitUndCheck, with the divisor image compared too
    // when it is given.
    void CheckAndStart(const CI2Matrix* divisorImage);
    // One row of the running sums of the phase; phases 0-2 take the next input row.
    void Accumulate(int phase);
    // Hands write(window sums, output row) the current output row, then steps to the next one;
    // after phases 2 and 3 it reports the row to the monitor.
    template <typename Write>
    void WriteRow(int phase, Write write)
    {
        if (wide_) {
            write(wideSums_.Sums(), outputRow);
        } else {
            write(narrowSums_.Sums(), outputRow);
        }
        outputRow += columns;
        if (phase >= 2) {
            ReportRow();
        }
    }
    void WriteMeans(int phase);

public:
    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int rows = 0;
    int columns = 0;
    const uint16_t* inputRow = nullptr;
    uint16_t* outputRow = nullptr;
    // Set by a caller that wants progress: one UpdatePixelCounter(columns) per output row after
    // the first.
    AblaufUeberwachung* monitor = nullptr;

protected:
    gravimund::box::ColumnSums<int32_t> narrowSums_;
    gravimund::box::ColumnSums<int64_t> wideSums_;
    bool wide_ = false;

public:
    int radius = 0;
    int window = 0;
    int divisor = 0;

private:
    void ReportRow();
};
