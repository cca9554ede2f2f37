#pragma once
// Double-column corrections of a colour image held as three full-size 16-bit planes (first colour,
// green, third colour; one row stride): green is fitted jointly for the two defective samples of
// each row along the row and both diagonals (the double-column fit with both colour ratios 1) and
// mixed by quality; the other two colours follow from the corrected green by their ratio to green
// along the direction of largest weight. 003 adds the first-difference penalty and the weight
// threshold. Nine samples of margin stay unchanged at every edge. Offsets: int 0 row, int 1
// column. Planes of different sizes are not corrected. One run at a time.
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

class RGBBlemishDSKorrektur000 {
public:
    RGBBlemishDSKorrektur000() = default;
    RGBBlemishDSKorrektur000(const RGBBlemishDSKorrektur000&) = default;
    RGBBlemishDSKorrektur000& operator=(const RGBBlemishDSKorrektur000&) = default;
    virtual ~RGBBlemishDSKorrektur000() = default;

    // Every double column of the map in order. 1, or 0 (nothing done) for a missing map or
    // plane, or planes of different sizes.
    virtual int Korrektur(CI2Matrix* firstPlane, CI2Matrix* greenPlane, CI2Matrix* thirdPlane, CBlemishPixel2* map);
    virtual int ParameterInitUndCheck();
    virtual int InitPointer();
    // 1 when corrected, 0 when the pair lies too close to an edge.
    virtual int DoppelSpaltendefektKorrektur(int index);
    // Fits both green unknowns at firstUnknown and firstUnknown + step. Returns 1.
    virtual int GruenRtgInterpolation(std::uint16_t* firstUnknown, int step);
    // The quality (at least 1) of the current fit. Returns 1.
    virtual int GruenRtgGuete(std::uint16_t* firstUnknown, int step);
    // The colour at colourSample from the samples back and forward steps away by their ratio to
    // green (0 counts as 1), scaled by the corrected green at greenSample, clamped.
    virtual int FarbRtgInterpolation(std::uint16_t* greenSample, std::uint16_t* colourSample, int back, int forward);
    // The mixed, clamped green of the three directions; sets bestStep.
    virtual int RichtungsMittelung();
    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CBlemishPixel2* map = nullptr;
    CI2Matrix* firstPlane = nullptr;
    CI2Matrix* greenPlane = nullptr;
    CI2Matrix* thirdPlane = nullptr;
    std::uint16_t* greenSample = nullptr;
    std::uint16_t* firstSample = nullptr;
    std::uint16_t* thirdSample = nullptr;
    int rows = 0;
    int columns = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int verticalBorder = 9;
    int horizontalBorder = 9;
    int doubleColumnCount = 0;
    DoppelSpaltenDefektVektor* doubleColumnVector = nullptr;
    int lowerLimit = 1;
    int upperLimit = 16383;
    double firstEstimate = 0.0;
    double secondEstimate = 0.0;
    double quality = 1.0;
    double rowEstimate = 0.0;
    double rowQuality = 1.0;
    double downRightEstimate = 0.0;
    double downRightQuality = 1.0;
    double upRightEstimate = 0.0;
    double upRightQuality = 1.0;
    int bestStep = 1;

protected:
    int Fit(const std::uint16_t* firstUnknown, int step, double lambda);
    // The weights q2 q3, q1 q3, q1 q2 and the best step from them.
    void Weights(double w[3]);
    // Fits and rates the three lines of one sample, mixes green and writes the three planes.
    void Sample(std::ptrdiff_t at, const std::ptrdiff_t starts[3], bool second);
};

class RGBBlemishDSKorrektur003 : public RGBBlemishDSKorrektur000 {
public:
    int GruenRtgInterpolation(std::uint16_t* firstUnknown, int step) override;
    int GruenRtgGuete(std::uint16_t* firstUnknown, int step) override;
    int RichtungsMittelung() override;

    double lambda = 0.25;
    double weightThreshold = 0.2;
};
