#pragma once
// HighFrame row resampling: every group of 10 mosaic columns gives 2, 4 or 8 output columns and
// every mosaic row one or two output rows, over whole planes and without borders. Each operation
// resamples the rows (green smoothed along the row), smooths green across the rows, fills red
// and blue by colour differences, doubles the rows where it gives two per input row, and fills
// the planes' unfilled columns and rows by mirroring when the border fill is on.
//
// The check refuses what the planes cannot hold (fewer than two rows or one group of ten, planes
// missing, not distinct, of unequal size or smaller than the filled part): the operation then
// writes nothing and answers 1. The vertical smoothing keeps its one-row delay in output rows
// that are still empty, so a run over all rows allocates nothing.
//
// The passes run as a row wavefront: after each mosaic row pair, every later pass goes as far as
// the rows before it allow, so a run streams its rows through the caches once. A run may keep
// only some output rows (KeepRows): the others it needs go to rows of the object's own, so that
// pieces of one image can run at once into the shared planes.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

class GRAVIMUND_API HFFarbinterpolationC000 {
public:
    HFFarbinterpolationC000();
    HFFarbinterpolationC000(const HFFarbinterpolationC000&) = default;
    HFFarbinterpolationC000& operator=(const HFFarbinterpolationC000&) = default;
    virtual ~HFFarbinterpolationC000();

    // The shared check and the variant parts (10_4 1_1, 10_8 1_2, 10_2 1_1, 10_4 1_2): 0, or 1
    // when the run cannot be done.
    virtual int ParameterInitUndCheck();
    virtual int ParameterInitUndCheck2();
    virtual int ParameterInitUndCheck3();
    virtual int ParameterInitUndCheck4();
    virtual int GetMaxRand();
    // One input row into two output rows (first: red or green, second: green or blue).
    virtual int ZeilenInterpolation_10_2(const uint16_t* input, uint16_t* first, uint16_t* second);
    virtual int ZeilenInterpolation_10_4(const uint16_t* input, uint16_t* first, uint16_t* second);
    virtual int ZeilenInterpolation_10_8(const uint16_t* input, uint16_t* first, uint16_t* second);
    // The colour-difference steps: red at row k + d and blue at row k + 2d from the rows d above
    // and below (d = 1 for the one-row variants, 2 for the two-row variants).
    virtual int MittenInterpolation(int k, int d);
    virtual int RandObenInterpolation();
    virtual int RandUntenInterpolation();
    virtual int MittenInterpolation2();
    virtual int RandObenInterpolation2();
    virtual int RandUntenInterpolation2();
    virtual int InitPointerBereich_ZeilenInterpolation();
    virtual int InitPointerBereich_MittenInterpolation();
    virtual int InitPointerBereich_MittenInterpolation2();
    virtual int Interpolate_10_4__1_1(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                      CI2Matrix* blue);
    virtual int Interpolate_10_8__1_2(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                      CI2Matrix* blue);
    virtual int Interpolate_10_2__1_1(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                      CI2Matrix* blue);
    virtual int Interpolate_10_4__1_2(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                      CI2Matrix* blue);
    // Smooths the filled columns of a green row but its first and last, left to right from the
    // unfiltered left neighbour.
    virtual int Zeilenfilterung_Gauss3x1(uint16_t* row);
    // row = (above + 2 row + below) / 4 over the smoothed width.
    virtual int Spaltenfilterung_Gauss1x3(const uint16_t* above, uint16_t* row, const uint16_t* below);
    // values[0]: the highest output value / the border fill flag. Return 0.
    virtual int SetParameterA(int* values, double* doubles);
    virtual int GetParameterA(int* values, double* doubles);
    virtual int SetParameter(int* values, double* doubles);
    virtual int GetParameter(int* values, double* doubles);
    // Output rows [first, first + count) of the next runs go to the planes (count < 0: to the
    // planes' last row); every other row is left as it is.
    void KeepRows(int first, int count);

    CBereich_Offset* region = nullptr;
    CI2Matrix* mosaic = nullptr;
    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    int mosaicRows = 0;
    int mosaicCols = 0;
    int ys = 0;
    int xs = 0;
    int n = 0;
    int m = 0;
    int planeRows = 0;
    int planeCols = 0;
    // Output columns and rows that receive values.
    int U = 0;
    int V = 0;
    int lowest = 1;
    int highest = 16383;
    uint8_t horizontalSmoothing = 1;
    uint8_t verticalSmoothing = 1;
    uint8_t borderFill = 1;
    // Off: each pass over the whole planes before the next starts (the same values).
    uint8_t wavefront = 1;

private:
    using Kernel = int (HFFarbinterpolationC000::*)(const uint16_t*, uint16_t*, uint16_t*);
    int Run(int (HFFarbinterpolationC000::*check)(), Kernel kernel, bool twoRows, CBereich_Offset* region,
            CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // The shared first part of the checks; false when the mosaic has no room.
    bool CheckCommon();
    // The variant's filled size, and whether the planes hold it.
    int CheckPlanes(int columnsPerGroup, bool twoRows);
    // A plane's row: in the planes inside the kept rows, else in the object's own rows.
    uint16_t* Row(CI2Matrix* plane, int row);
    int Width() const { return borderFill ? planeCols : U; }
    void FillColumns(uint16_t* row) const;
    // How far each pass after the row resampling has come.
    struct Progress {
        int smoothed;
        int differenced = 0;
        int odd = 1;
        bool top = false;
    };
    // Runs every pass after the row resampling as far as its first `rowsDone` output rows allow
    // (all of them when rowsDone is V).
    void Advance(Progress& progress, int rowsDone, bool twoRows);
    // Green row k from its unfiltered neighbours, its own copy first put in a still empty row.
    void SmoothRow(int k, bool twoRows);
    // Odd row k of every plane as the mean of its neighbours, not limited.
    void OddRow(int k);
    void FillRows();
    // Row `row` of a plane from its colour difference to green at rows a and b (the mean of the
    // two differences) or at row a alone (b < 0), limited.
    void Difference(CI2Matrix* plane, int row, int a, int b);

    int keepFirst = 0;
    int keepCount = -1;
    // This run's kept rows and its own rows for the others: red, green, blue, spareRows each.
    int keptBegin = 0;
    int keptEnd = 0;
    int spareRows = 0;
    std::vector<uint16_t> spare;
};
