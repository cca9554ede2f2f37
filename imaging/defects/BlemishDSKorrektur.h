#pragma once
// Double-column corrections of a 16-bit raw image or Bayer mosaic: the two samples of each row
// of a vertical segment in which two neighbouring columns are defective are estimated jointly.
// Along the row and both diagonals through the pair a fit makes the line as smooth as possible
// once the line's other colour is scaled by local colour ratios; the three directions are mixed
// by their quality. 004 uses narrower ratio windows, a first-difference penalty, the minimised
// sum as quality and favours the diagonals. Nine samples of margin stay unchanged at every edge.
// Offsets: int 0 row, int 1 column. One run at a time; the object owns neither image nor map.
#include <cstddef>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/SimdDispatch.h"
#include "imaging/defects/CBlemishPixel.h"

class BlemishDSKorrektur000 {
public:
    BlemishDSKorrektur000() = default;
    BlemishDSKorrektur000(const BlemishDSKorrektur000&) = default;
    BlemishDSKorrektur000& operator=(const BlemishDSKorrektur000&) = default;
    virtual ~BlemishDSKorrektur000() = default;

    // Every double column of the map in order. 1, or 0 (nothing done) without image, samples or map.
    virtual int Korrektur(CI2Matrix* image, CBlemishPixel2* map);
    virtual int ParameterInitUndCheck();
    virtual int InitPointer();
    // 1 when corrected, 0 when the pair lies too close to an edge.
    virtual int DoppelSpaltendefektKorrektur(int index);
    // The colour ratio of the window centred on centre along step: the other class relative to
    // the centre's (left ratio) or the centre's relative to the other (right ratio); 1 where the
    // denominator is 0. Return 1.
    virtual int AlfaLinksBerechnung(std::uint16_t* centre, int step);
    virtual int AlfaRechtsBerechnung(std::uint16_t* centre, int step);
    // Fits the two unknowns at firstUnknown and firstUnknown + step into the two estimates.
    // 1, or 0 when the right ratio is 0: the second estimate is undefined and the line is left
    // out of the mixing.
    virtual int RichtungsKorrektur(std::uint16_t* firstUnknown, int step);
    // The mix of the usable directions, truncated and clamped to the limits.
    virtual int RichtungsMittelung();
    // The quality (at least 1) of the current line's fit. Returns 1.
    virtual int RichtungsGuete(std::uint16_t* firstUnknown, int step);
    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CBlemishPixel2* map = nullptr;
    CI2Matrix* image = nullptr;
    std::uint16_t* first = nullptr;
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
    double leftRatio = 1.0;
    double rightRatio = 1.0;
    double firstEstimate = 0.0;
    double secondEstimate = 0.0;
    double quality = 1.0;
    double rowEstimate = 0.0;
    double rowQuality = 1.0;
    double downRightEstimate = 0.0;
    double downRightQuality = 1.0;
    double upRightEstimate = 0.0;
    double upRightQuality = 1.0;
    // Whether each direction takes part in the current pixel's mix.
    bool rowUsable = true;
    bool downRightUsable = true;
    bool upRightUsable = true;

protected:
    // The ratio over the first pairs of the window (000: five, 004: three).
    double Ratio(const std::uint16_t* centre, int step, int pairs, bool otherOverCentre) const;
    // The closed-form fit of both unknowns with the current ratios and first-difference weight.
    int Fit(const std::uint16_t* firstUnknown, int step, double lambda);
    // The six samples of the scaled line from s(-2) to s(3) with the current fit.
    void ScaledLine(const std::uint16_t* firstUnknown, int step, double line[6]) const;
    // The rows y0 .. y1 of the pair at column x (inside the margins), or false when it lies too
    // close to an edge.
    bool PairRows(int index, int& x, int& y0, int& y1) const;
    // Both samples of the pair whose left sample is left, through the virtual steps.
    void PairRow(std::uint16_t* left);

private:
    // Fits and rates one line, keeping its first or second estimate for the pixel's mix.
    void Direction(std::uint16_t* firstUnknown, int step, bool second, double& estimate, double& q, bool& usable);
};

class BlemishDSKorrektur004 : public BlemishDSKorrektur000 {
public:
    int AlfaLinksBerechnung(std::uint16_t* centre, int step) override;
    int AlfaRechtsBerechnung(std::uint16_t* centre, int step) override;
    int RichtungsKorrektur(std::uint16_t* firstUnknown, int step) override;
    int RichtungsMittelung() override;
    int RichtungsGuete(std::uint16_t* firstUnknown, int step) override;
    int DoppelSpaltendefektKorrektur(int index) override;
    // DoppelSpaltendefektKorrektur in the given form: the AVX2 form corrects four rows side by
    // side with the same arithmetic (the pair's own columns are read by none of its lines).
    int DoppelSpaltendefektKorrektur(gravimund::simd::Form form, int index);

    double lambda = 0.25;
    double weightThreshold = 0.2;
};
