#pragma once
// The column defects of a defect list as three arrays of 16-bit numbers (column, first row, row
// count), inside a window (first column, first row, column count, row count). Holds nothing; the
// operations forward to the defect subsystem's column-defect functions.
#include "gravimund_export.h"

class CBlemishPixel2;

class GRAVIMUND_API CCSF_Interface {
public:
    CCSF_Interface() = default;
    CCSF_Interface(const CCSF_Interface&) = default;
    CCSF_Interface& operator=(const CCSF_Interface&) = default;
    virtual ~CCSF_Interface();
    // 1.1.1; returns 1.
    virtual int GetVersion(int& major, int& minor, int& build);
    // Returns 1.
    virtual int GetLastError();

    // The column defects whose column lies in the window and whose rows meet it.
    int GetColumnBlemishCount(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list);
    // Up to capacity of them in list order, their rows cut to the window; absolute coordinates.
    int GetColumnBlemish(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list,
                         int capacity, unsigned short* columns, unsigned short* firstRows, unsigned short* rowCounts);
    // Appends count column defects; returns the new number of column defects.
    int SetColumnBlemish(int count, unsigned short* columns, unsigned short* firstRows, unsigned short* rowCounts,
                         CBlemishPixel2* list);
};
