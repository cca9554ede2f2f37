#pragma once
// Mean over 2r+1 samples along each row or each column of a 16-bit image, with running sums and
// borders mirrored without repeating the edge sample. The derived classes change what is
// summed and written.
#include <cstddef>
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API ZeilenFilter000 {
public:
    ZeilenFilter000() = default;
    ZeilenFilter000(const ZeilenFilter000&) = default;
    ZeilenFilter000& operator=(const ZeilenFilter000&) = default;
    virtual ~ZeilenFilter000();

    // Filter every row, or every column, of the input into the output. Return 1; raise the int
    // 8 (sizes differ) or 7 (r < 1, or 2r+1 beyond columns - 2 or rows - 2, in either direction).
    virtual int ZeilenMittelung(int radius, CI2Matrix* input, CI2Matrix* output);
    virtual int SpaltenMittelung(int radius, CI2Matrix* input, CI2Matrix* output);
    // Checks the stored arguments and points at the first row and column. Returns 1.
    virtual int ParameterInitUndCheck();
    // Nothing to release. Returns 1.
    virtual int ParameterExit();
    // The current row, or the current column. Return 1.
    virtual int ZeilenFilter();
    virtual int SpaltenFilter();

    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int rows = 0;
    int columns = 0;
    const uint16_t* inputScan = nullptr;
    uint16_t* outputScan = nullptr;
    const uint16_t* inputRow = nullptr;
    uint16_t* outputRow = nullptr;
    const uint16_t* inputColumn = nullptr;
    uint16_t* outputColumn = nullptr;
    int radius = 0;
    int window = 0;

protected:
    // A line of the input and the output: its first samples, length and sample step.
    struct Line {
        const uint16_t* input;
        uint16_t* output;
        int length;
        std::ptrdiff_t step;
        std::ptrdiff_t offset;  // of the line's first sample within the image
    };
    // Stores the arguments, checks, then runs ZeilenFilter over every row or SpaltenFilter over
    // every column.
    int Run(int radius, CI2Matrix* input, CI2Matrix* output, bool columnsOnly);
    Line CurrentRow() const;
    Line CurrentColumn() const;
    // The checks of ParameterInitUndCheck.
    void Check();
    void Means(const Line& line) const;
};
