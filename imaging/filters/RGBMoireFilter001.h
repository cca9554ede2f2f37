#pragma once
// The moire classification of the RGB moire filters. At a red or blue site the green curvature
// in four directions (horizontal, vertical, both diagonals) is looked up in an orthogonal and a
// diagonal fuzzy set and classified; a pattern table over the combined classes gives the moire
// weight (a saddle: a valley across one axis, a peak across the other, flat diagonals) and a
// second weight, each 0 .. 128. The run of this class marks instead of correcting: green is
// copied, red output gets the moire weight and blue output the second weight around each site.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/filters/CFuzzySet2.h"
#include "imaging/filters/CIPPxlKls.h"
#include "imaging/filters/RGBMoireFilter000.h"

class GRAVIMUND_API RGBMoireFilter001 : public RGBMoireFilter000 {
public:
    // The fuzzy sets cover curvatures −16384 .. 16383.
    static constexpr int kSetSize = 16384;
    // Pattern values: a moire saddle, and the second pattern.
    static constexpr int kMoire = 2;
    static constexpr int kSecond = 1;

    RGBMoireFilter001();
    RGBMoireFilter001(const RGBMoireFilter001& other);
    RGBMoireFilter001& operator=(const RGBMoireFilter001& other);
    ~RGBMoireFilter001() override;

    // The marking run. 0 or the parameter check's code (then nothing written).
    int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    // The work area, then both fuzzy sets from the four limits and the pattern table.
    int ParameterInitUndCheck() override;

    // Classification and marking at the current cell's blue or red site. Return 1.
    virtual int GruenAufBlauKorrektur();
    virtual int GruenAufRotKorrektur();
    // At the current cell: green input to output at all four samples, red and blue output 0 at
    // the two green sites. Returns 1.
    virtual int FarbOutIniAufBayermaske();
    // The curvature at centre along ±k: (p + q) >> 1 − g.
    virtual int GruenKruemmung(const uint16_t* centre, int k);
    // Classifies the site whose green input is at green into moireWeight and secondWeight.
    // Returns 1.
    virtual int PixelKlassifizierung(const uint16_t* green);
    // The marking at an output position: 4 × weight at the site and the weight at its diagonal
    // neighbours, the moire weight into red output, the second weight into blue. Returns 1.
    virtual int PixelKorrektur(ptrdiff_t out);
    // The limits orthogonal inner, orthogonal outer, diagonal inner, diagonal outer at ints
    // 0 .. 3, taken as they are; they act from the next parameter check. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CFuzzySet2 orthogonalSet{kSetSize};
    CFuzzySet2 diagonalSet{kSetSize};
    int orthogonalInner = 200;
    int orthogonalOuter = 400;
    int diagonalInner = 4000;
    int diagonalOuter = 5000;
    CIPPxlKls orthogonal;
    CIPPxlKls diagonal;
    int pattern[256] = {};
    // The weights of the last classified site.
    int moireWeight = 0;
    int secondWeight = 0;

protected:
    // A curvature held to the fuzzy sets' range.
    static int InRange(int curvature);
    // The site's fuzzy index of a curvature in a set.
    static int Fuzzy(const CFuzzySet2& set, int curvature) { return set.table[set.size + InRange(curvature)]; }
};
