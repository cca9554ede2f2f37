#pragma once
// Colour smoothing of three demosaiced planes. Red and blue become chromaticities relative to the
// pixel's brightness (scale K); on a checkerboard of pixels the chromaticity is re-estimated from
// its four neighbours with green as the guide, then red and blue are formed back. 001 first
// flattens isolated chromaticity peaks along the diagonals in a few iterations, marking in the
// work plane which sites are still to be looked at; 002 re-estimates in integer arithmetic for
// data of at most 14 bits.
//
// Planes of Glaettung: red, green and blue in; red out (first the red chromaticity), the work
// plane (marks, then green out), blue out (first the blue chromaticity). Rows and columns 0-3 and
// the last four only take the conversion there and back. The steps are logged into the object's
// own table and counted on the monitor (interval 100, 100 per step); an int the monitor raises
// ends the run and is returned. One call at a time.
#include <cstdint>
#include <functional>
#include <memory>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

class GRAVIMUND_API FarbGlaettung000 {
public:
    static constexpr int K = 32767;

    FarbGlaettung000();
    // The object owns its table.
    FarbGlaettung000(const FarbGlaettung000&) = delete;
    FarbGlaettung000& operator=(const FarbGlaettung000&) = delete;
    virtual ~FarbGlaettung000();

    // 0; 1 (nothing written) for missing planes, planes of unequal size or below 9 × 9; or the
    // int raised by the monitor.
    virtual int Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut, CI2Matrix* work,
                          CI2Matrix* blueOut);
    // Geometry from the red input: 0, or 1 for planes the run cannot take.
    virtual int ParameterInitUndCheck();
    // Red and blue chromaticities of every pixel into the red and blue outputs. Return 1.
    virtual int FarbtonBerechnung();
    virtual int FarbtonInterpolation();
    // Red and blue from the chromaticities and the work plane's green. Returns 1.
    virtual int FarbBerechnung();
    // Both chromaticities at one site, in single precision or in integers. Return 1.
    virtual int FarbtonInterpolationFloat(uint16_t* redChroma, uint16_t* blueChroma, uint16_t* green);
    virtual int FarbtonInterpolationInt(uint16_t* redChroma, uint16_t* blueChroma, uint16_t* green);
    // The progress messages one run sends.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    // "name : rows columns 0 0 " under the next step number. Returns 1.
    virtual int UpdateZeitTabelle(const char* name);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // The base takes and reports nothing. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return timeTable_.get(); }

    // Upper limit of red and blue out.
    int highest = 16383;

protected:
    // The run: steps 1-3, then between (the peak smoothing), then the copy, the re-estimation
    // given and the conversion back.
    int Run(CI2Matrix* const planes[6], const std::function<void()>& between,
            const std::function<void()>& interpolation);
    // One of the planes' re-estimations over the other parity.
    void OverOtherParity(int (FarbGlaettung000::*site)(uint16_t*, uint16_t*, uint16_t*));
    // The monitor's count of one step.
    void Count();
    void Step(const char* name);

    CI2Matrix* red_ = nullptr;
    CI2Matrix* green_ = nullptr;
    CI2Matrix* blue_ = nullptr;
    CI2Matrix* redOut_ = nullptr;
    CI2Matrix* work_ = nullptr;
    CI2Matrix* blueOut_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
    int rows2_ = 0;
    int cols2_ = 0;
    int cols3_ = 0;
    int cols4_ = 0;
    int stepNumber_ = 0;
    std::unique_ptr<CTimeTable> timeTable_;
    AblaufUeberwachung* monitor_ = nullptr;
};

class GRAVIMUND_API FarbGlaettung001 : public FarbGlaettung000 {
public:
    FarbGlaettung001() = default;
    int Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut, CI2Matrix* work,
                  CI2Matrix* blueOut) override;
    int ParameterInitUndCheck() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // ints[4] iterations (held to 0 … 10), ints[6] peak threshold (at least 0). Return 1.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    // Parks the peak-smoothed chromaticity of every marked site one column right of it. Returns 1.
    virtual int GlaettungsMarkierung();
    // Takes the parked values into the sites and marks their diagonal neighbours. Returns 1.
    virtual int GlaettungsIteration();
    // The parked value of a site (32768 added when the dp diagonal was chosen); 0 and the mark
    // cleared when the site is no peak.
    virtual int FarbtonGlaettungM(uint16_t* chroma, uint16_t* green, uint16_t* mark);
    virtual int FarbtonGlaettung1M(uint16_t* parked, uint16_t* chroma, uint16_t* mark);
    // How far the value sticks out of its two neighbours offset apart.
    virtual int PikDetektion(uint16_t* value, int offset);
    // The green-weighted mean of the two neighbours offset apart.
    virtual int FarbtonGlaettung(uint16_t* chroma, uint16_t* green, int offset);

    int Iterations() const { return iterations_; }
    int Threshold() const { return threshold_; }

protected:
    // The peak smoothing between the chromaticities and the copy of green.
    void PeakSmoothing();

    int diagonalMinus_ = 0;
    int diagonalPlus_ = 0;
    int iterations_ = 2;
    int threshold_ = 100;
};

class GRAVIMUND_API FarbGlaettung002 : public FarbGlaettung001 {
public:
    FarbGlaettung002() = default;
    // As 001, re-estimating in integers while the highest value is below 16384.
    int Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut, CI2Matrix* work,
                  CI2Matrix* blueOut) override;
    // The integer re-estimation over the other parity. Returns 1.
    virtual int FarbtonInterpolation1();
};
