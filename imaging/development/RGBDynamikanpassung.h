#pragma once
// Dynamic-range adaptation of three 16-bit planes: the black offset ⌊level × p1 + 0.5⌋ is taken
// off and the range stretched back to the maximum, then each pixel's luminance is mapped
// linearly so that the stretched level lands on ⌊level × p0 + 0.5⌋ while the maximum stays, and
// the three channels are scaled by the ratio of new to old luminance (keeping the colour).
#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API RGBDynamikanpassungIfc {
public:
    virtual ~RGBDynamikanpassungIfc();
    // Adapts the planes in place (the red plane's size counts). 0; -1 when a plane is missing or
    // smaller than the red one.
    virtual int Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Anpassen, then *level becomes the black level the data has afterwards.
    virtual int AnpassenMitPegel(int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // values: p0, p1 and the luminance weights of red, green and blue; ints is not read.
    virtual int SetParameter(int* ints, const double* values) = 0;
    virtual int GetParameter(int* ints, double* values) = 0;
    // The largest grey value; doubles is not read.
    virtual int SetMaxWert(const int* value, double* doubles) = 0;
};

// Per pixel in single precision; the luminance is raised to at least 1 before its ratio is taken.
class GRAVIMUND_API RGBDynamikanpassung000 : public RGBDynamikanpassungIfc {
public:
    int Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int AnpassenMitPegel(int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int SetParameter(int* ints, const double* values) override;
    int GetParameter(int* ints, double* values) override;
    int SetMaxWert(const int* value, double* doubles) override;

    int maximum = 16383;
    double p0 = 0.125;  // share of the level that the level's luminance is mapped to
    double p1 = 0.5;    // share of the level taken off as black offset
    double wR = 0.2989;
    double wG = 0.5866;
    double wB = 0.1145;

protected:
    // The stretch, the level after it, the slope of the luminance map and the target level, or
    // false when the level leaves no range to map (the planes then stay as they are).
    struct Map {
        double stretch;
        double level;
        double slope;
        int black;
        int target;
    };
    bool Plan(int level, Map& map) const;
    // Anpassen of either variant: table selects the reciprocal table's gain.
    int Adapt(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, bool table) const;
    // The planes, or false when one is missing or smaller than the red one.
    static bool Planes(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, long long& count);
};

// As 000, but the gain is the mapped luminance times the reciprocal table's entry for the
// truncated luminance (clipped to 1 … maximum).
class GRAVIMUND_API RGBDynamikanpassung001 : public RGBDynamikanpassung000 {
public:
    int Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
};
