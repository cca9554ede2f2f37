#pragma once
// Local activity on a checkerboard: the weighted mean of absolute diagonal Laplacians of the
// white lattice around each pixel (five groups with weights 1, 1, 4, 1, 1 at white pixels, four
// of weight 1 at black ones). Taps outside the image are reflected through the output pixel.
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API SchachbrettFilter001 {
public:
    // Loads its coefficient set.
    SchachbrettFilter001();
    SchachbrettFilter001(const SchachbrettFilter001&) = default;
    SchachbrettFilter001& operator=(const SchachbrettFilter001&) = default;
    virtual ~SchachbrettFilter001();

    // Phase 0: pixel (0, 0) is white. Returns 0, or 1 with nothing written when
    // ParameterInitUndCheck refuses.
    virtual int Filterung(int phase, CI2Matrix* input, CI2Matrix* output);
    // 0; 1 when the column counts differ or there are fewer than 5 columns, 2 when the row
    // counts differ or there are fewer than 4 rows.
    virtual int ParameterInitUndCheck(int phase, CI2Matrix* input, CI2Matrix* output);
    virtual int ParameterExit();
    // current = template over count taps, negated where position + offset >= size, or, in the
    // second form, where position + offset < 0. Return 0.
    virtual int UpdateOffset(int position, int size, int count, int* templ, int* current);
    virtual int UpdateOffset(int position, int count, int* templ, int* current);
    // linear = columns · dy + dx for count taps. Returns 0.
    virtual int UpdateOffsetP(int count, int* dx, int* dy, int* linear);
    virtual int FilterWeiss(const uint16_t* sample);
    virtual int FilterSchwarz(const uint16_t* sample);
    virtual int ZeilenFilterung(const uint16_t* inputRow, uint16_t* outputRow);
    // Loads the one set for 0; other values change nothing. Returns 0.
    virtual int SetFilterKoeffizienten(int set);

    int rows = 0;
    int columns = 0;
    uint8_t rowStartsWhite = 0;
    uint8_t secondLastWhite = 0;
    int whiteDx[40] = {};
    int whiteDy[40] = {};
    int whiteTemplateDx[40] = {};
    int whiteTemplateDy[40] = {};
    int whiteOffsets[40] = {};
    int blackDx[40] = {};
    int blackDy[40] = {};
    int blackTemplateDx[40] = {};
    int blackTemplateDy[40] = {};
    int blackOffsets[40] = {};
    int whiteTapCount = 0;
    int blackTapCount = 0;
    int groupTaps = 0;
    int groupCoefficients[20] = {};
    int groupShift = 0;
    int whiteGroups = 0;
    int whiteWeights[8] = {};
    int whiteShift = 0;
    int blackGroups = 0;
    int blackWeights[8] = {};
    int blackShift = 0;

private:
    int Activity(const uint16_t* p, const int* offsets, int groups, const int* weights, int shift) const;

    int row_ = 0;
};
