#pragma once
// Inclusive rectangles of rows and columns that tell an algorithm which part of a matrix it
// works on. Init takes column before row, while the fields hold row before column; the field
// order is read and written directly by the camera access library.
// Regions are not clipped or ordered here: first > last is an empty region for the algorithms
// that test it.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CBereich {
public:
    // Stores the four corners. Returns 1.
    virtual int Init(int firstCol, int firstRow, int lastCol, int lastRow);
    // Copies the four corners. Returns 1.
    int Set(const CBereich& other);

    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
};

// The bounding rectangle of a round area: the same fields and operations as CBereich.
class GRAVIMUND_API CKreisBereich {
public:
    virtual int Init(int firstCol, int firstRow, int lastCol, int lastRow);
    int Set(const CKreisBereich& other);

    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
};

class GRAVIMUND_API CBereich1 : public CBereich {
public:
    uint8_t flag = 0;
};

// A region with the Bayer offset (0..3) of its first sample: bit 0 is the column parity and
// bit 1 the row parity of the red sample. The flag is kept 0 throughout the system.
class GRAVIMUND_API CBereich_Offset : public CBereich {
public:
    // As Init, plus the Bayer offset; the flag is not touched. Returns 1.
    virtual int Init2(int firstCol, int firstRow, int lastCol, int lastRow, int bayerOffset);

    uint8_t flag = 0;
    int32_t bayerOffset = 0;
};
