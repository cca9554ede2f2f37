#pragma once
// Point, column and row corrections of a colour image held as three full-size 16-bit planes (a
// first colour, green, a third colour; one row stride). 000 estimates green by a smoothness fit
// along several directions, mixes them by quality and derives the other two colours from green
// by their ratio along the best direction; 001 takes the best single direction for columns. 002
// serves four-shot scan images: a defective sensor pixel spoils a 2 x 2 block of the plane of its
// colour, which is re-estimated from a guide plane by the colour ratio along four lines. Offsets:
// int 0 row, int 1 column. Planes of different sizes are not corrected. One run at a time; the
// objects own neither planes nor map.
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

class RGBBlemishKorrektur000 {
public:
    RGBBlemishKorrektur000() = default;
    RGBBlemishKorrektur000(const RGBBlemishKorrektur000&) = default;
    RGBBlemishKorrektur000& operator=(const RGBBlemishKorrektur000&) = default;
    virtual ~RGBBlemishKorrektur000() = default;

    // Points, then columns, then rows of the map. 1, or 0 (nothing done) for a missing map or
    // plane, or planes of different sizes.
    virtual int Korrektur(CI2Matrix* firstPlane, CI2Matrix* greenPlane, CI2Matrix* thirdPlane, CBlemishPixel* map);
    virtual int ParameterInitUndCheck();
    virtual int InitPointer();
    // 1 when corrected, 0 when outside the correctable range.
    virtual int PunktdefektKorrektur(int index);
    virtual int ZeilendefektKorrektur(int index);
    virtual int SpaltendefektKorrektur(int index);
    // The green estimate along step at the green sample, its quality (at least 1) in quality.
    virtual int GruenRtgInterpolation(std::uint16_t* sample, int step, int& quality);
    // The colour at colourSample from its neighbours along step by their ratio to green (green
    // samples of 0 count as 1), scaled by the corrected green at greenSample.
    virtual int FarbRtgInterpolation(std::uint16_t* greenSample, std::uint16_t* colourSample, int step);
    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CBlemishPixel* map = nullptr;
    CI2Matrix* firstPlane = nullptr;
    CI2Matrix* greenPlane = nullptr;
    CI2Matrix* thirdPlane = nullptr;
    std::uint16_t* greenSample = nullptr;
    std::uint16_t* greenEnd = nullptr;
    std::uint16_t* firstSample = nullptr;
    std::uint16_t* thirdSample = nullptr;
    int rows = 0;
    int columns = 0;
    int lastRow = -1;
    int lastColumn = -1;
    int twoRows = 0;
    int threeRows = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int verticalBorder = 3;
    int horizontalBorder = 3;
    int pointCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    PunktDefektVektor* pointVector = nullptr;
    SpaltenDefektVektor* columnVector = nullptr;
    ZeilenDefektVektor* rowVector = nullptr;
    int lowerLimit = 1;
    int upperLimit = 16383;

protected:
    // The shifted point at index when it lies in the correctable range.
    bool PointAt(int index, int& r, int& c) const;
    // The shifted column segment at index cut to the correctable rows (false: nothing to do).
    bool ColumnSegment(int index, int& x, int& y0, int& y1) const;
    bool RowSegment(int index, int& y, int& x0, int& x1) const;
    // Green at offset i from the three directions steps (the first across the segment), mixed
    // by quality or the best one alone, and both colours along the best direction.
    void SegmentPixel(std::ptrdiff_t i, const int steps[3], bool mixed);
    // The column segment at index, each pixel from the three directions mixed or the best alone.
    int Columns(int index, bool mixed);
    // Writes green at i and both colours by ratio along step.
    void WriteColours(std::ptrdiff_t i, int green, int step);
    int Clamped(long long v) const { return static_cast<int>(v < lowerLimit ? lowerLimit : v > upperLimit ? upperLimit : v); }
};

class RGBBlemishKorrektur001 : public RGBBlemishKorrektur000 {
public:
    // Green and colours from the single best of the three directions.
    int SpaltendefektKorrektur(int index) override;
};

class RGBBlemishKorrektur002 : public RGBBlemishKorrektur000 {
public:
    // Each corrects its 2 x 2 blocks and returns 0.
    int PunktdefektKorrektur(int index) override;
    int ZeilendefektKorrektur(int index) override;
    int SpaltendefektKorrektur(int index) override;
    // The block at corrected (of the corrected plane) from the guide plane, along the lines of a
    // point, a column or a row. Return 0.
    virtual int PunktdefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected);
    virtual int SpaltendefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected);
    virtual int ZeilendefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected);
    // Both unknowns at corrected and corrected + step from the guide's ratios two steps around
    // them, with the line's roughness as quality. Returns 0.
    virtual int ZweiPixelKorrelation(std::uint16_t* guide, std::uint16_t* corrected, int step, int& first, int& second,
                                     float& quality);

    // (column parity) + 2 x (row parity) of the first plane's positions in image coordinates;
    // the caller sets it before Korrektur.
    int patternCode = 0;

private:
    // Lines as (start offset, step) in the block; choice[k] = {line, estimate, rival line,
    // rival estimate} for the block pixel k (0,0), (0,1), (1,0), (1,1).
    void Block(std::uint16_t* guide, std::uint16_t* corrected, const int lines[4][2], const int choice[4][4]);
    // The plane carrying the colour of image position (r, c): 0 first, 1 green, 2 third.
    int PlaneAt(int r, int c) const;
    std::uint16_t* Plane(int which) const;
};
