#pragma once
// Integer filters on the lattice of one Bayer colour: four pixel classes relative to the
// colour's sites (Zentrum on them, Waagerecht between two in a row, Senkrecht between two in a
// column, Zentriert amid four diagonal ones), each with its own kernel of up to 40 taps, a
// shift (arithmetic) and an addend; the low 16 bits of the result are stored, unclamped. Taps
// outside the image are reflected through the output pixel.
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API SchachbrettFilter002 {
public:
    // One class's kernel: the current (reflected) and template tap offsets, the linear offsets,
    // the tap count, the weights, the shift and the addend.
    struct Kern {
        int dx[40];
        int dy[40];
        int templateDx[40];
        int templateDy[40];
        int offsets[40];
        int count;
        int coefficients[40];
        int shift;
        int addend;
    };

    // Loads set 0 (colour minus green).
    SchachbrettFilter002();
    SchachbrettFilter002(const SchachbrettFilter002&) = default;
    SchachbrettFilter002& operator=(const SchachbrettFilter002&) = default;
    virtual ~SchachbrettFilter002();

    // Filters for the colour at Bayer position phase (0..3: column parity phase % 2, row parity
    // phase / 2). Returns 0, or 1 with nothing written when ParameterInitUndCheck refuses.
    virtual int Filterung(int phase, CI2Matrix* input, CI2Matrix* output);
    // Rows firstRow … endRow − 1 (within the image) of Filterung's result.
    int FilterungZeilen(int phase, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);
    // 0; 1 when the column counts differ or there are fewer than 7 columns, 2 when the row
    // counts differ or there are fewer than 7 rows.
    virtual int ParameterInitUndCheck(int phase, CI2Matrix* input, CI2Matrix* output);
    virtual int ParameterExit();
    // current = template over count taps, negated where position + offset >= size, or, in the
    // second form, where position + offset < 0. Return 0.
    virtual int UpdateOffset(int position, int size, int count, int* templ, int* current);
    virtual int UpdateOffset(int position, int count, int* templ, int* current);
    // linear = columns · dy + dx for count taps. Returns 0.
    virtual int UpdateOffsetP(int count, int* dx, int* dy, int* linear);
    // The value of one output pixel of the class from its input sample.
    virtual int FilterZentrum(const uint16_t* sample);
    virtual int FilterZentriert(const uint16_t* sample);
    virtual int FilterWaagerecht(const uint16_t* sample);
    virtual int FilterSenkrecht(const uint16_t* sample);
    // One row through the colour's sites (Zentrum and Waagerecht), or between them (Zentriert
    // and Senkrecht). Return 0.
    virtual int ZeilenFilterungZentrum(const uint16_t* inputRow, uint16_t* outputRow);
    virtual int ZeilenFilterungZentriert(const uint16_t* inputRow, uint16_t* outputRow);
    // Loads set 1 for 1, set 2 for 2 and set 0 for any other value. Returns 0.
    virtual int SetFilterKoeffizienten(int set);
    // Set 0: the colour minus an estimate of green, around 8192 (every kernel sums to 0).
    virtual int SetFilterKoeffizienten_FarbeMinusGruen();
    // Set 1: the colour's binomial averages (each kernel sums to 2 to the power of its shift).
    virtual int SetFilterKoeffizienten_FarbeMittelung();
    // Set 2: wider averages, every kernel summing to 16 with shift 4.
    virtual int SetFilterKoeffizienten_FarbeMittelung2();

    int rows = 0;
    int columns = 0;
    // Whether the current row starts with a Zentrum pixel (in a row between the colour's sites:
    // a Zentriert one), whether it ends with one, and whether row 0 and the last row pass
    // through the colour's sites.
    uint8_t firstIsSite = 0;
    uint8_t lastIsSite = 0;
    uint8_t firstRowHasSites = 0;
    uint8_t lastRowHasSites = 0;
    Kern zentrum = {};
    Kern zentriert = {};
    Kern senkrecht = {};
    Kern waagerecht = {};

private:
    void FilterRow(const uint16_t* inputRow, uint16_t* outputRow, bool hasSites);

    int row_ = 0;
};
