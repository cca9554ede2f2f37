#pragma once
// 13-tap integer filters on the two lattices of a checkerboard: white pixels (the green sites of
// a Bayer mosaic) from white samples, black pixels from the white samples around them. Each
// class has a centre weight, 12 tap weights, a shift (arithmetic) and an addend; results below
// 1 become 0. Taps outside the image are reflected through the output pixel.
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API SchachbrettFilter000 {
public:
    // Loads the default table (green interpolation with sums 8 and 4).
    SchachbrettFilter000();
    SchachbrettFilter000(const SchachbrettFilter000&) = default;
    SchachbrettFilter000& operator=(const SchachbrettFilter000&) = default;
    virtual ~SchachbrettFilter000();

    // Phase 0: pixel (0, 0) is white; any other value: black. Returns 0, or 1 with nothing
    // written when ParameterInitUndCheck refuses.
    virtual int Filterung(int phase, CI2Matrix* input, CI2Matrix* output);
    // Rows firstRow … endRow − 1 (within the image) of Filterung's result, so that a run of
    // steps can filter a few rows behind the step that writes its input.
    int FilterungZeilen(int phase, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);
    // 0; 1 when the output's column count differs or the image has fewer than 5 columns, 2 when
    // the row count differs or it has fewer than 4 rows.
    virtual int ParameterInitUndCheck(int phase);
    // Nothing is held between calls. Returns 0.
    virtual int ParameterExit();
    // current = template over the 12 taps, negated where position + offset >= size, or, in the
    // second form, where position + offset < 0. Return 0.
    virtual int UpdateOffset(int position, int size, int* templ, int* current);
    virtual int UpdateOffset(int position, int* templ, int* current);
    // The linear offsets of the white, and of the black, class. Return 0.
    virtual int UpdatePOffset();
    virtual int UpdateP2Offset();
    // The value of one white or black output pixel from its input sample.
    virtual int FilterWeiss(const uint16_t* sample);
    virtual int FilterSchwarz(const uint16_t* sample);
    // One row. Returns 0.
    virtual int ZeilenFilterung(const uint16_t* inputRow, uint16_t* outputRow);
    // Loads coefficient set 0 (green interpolation, sums 64 and 32), 1 (high-pass around 8192),
    // 2 (averaging) or 3 (set 0 minus the pixel, around 8192); other values change nothing.
    // Returns 0.
    virtual int SetFilterKoeffizienten(int set);

    static constexpr int kTaps = 12;

    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int rows = 0;
    int columns = 0;
    // Whether the current row starts white, and whether its pixel at columns - 2 is white.
    uint8_t rowStartsWhite = 0;
    uint8_t secondLastWhite = 0;
    int tapCount = kTaps;
    int whiteDx[20] = {};
    int whiteDy[20] = {};
    int blackDx[20] = {};
    int blackDy[20] = {};
    int whiteTemplateDx[20] = {};
    int whiteTemplateDy[20] = {};
    int blackTemplateDx[20] = {};
    int blackTemplateDy[20] = {};
    int whiteOffsets[kTaps] = {};
    int blackOffsets[kTaps] = {};
    int whiteCentre = 0;
    int whiteCoefficients[kTaps] = {};
    int whiteShift = 0;
    int whiteAddend = 0;
    int blackCentre = 0;
    int blackCoefficients[kTaps] = {};
    int blackShift = 0;
    int blackAddend = 0;

private:
    int row_ = 0;
};
