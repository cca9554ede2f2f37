#pragma once
// Colour-tone variant number 18 (code 2119): variant 16 with the tone re-interpolated at the red
// and blue positions instead of smoothed, in single precision. It also runs the green part alone
// (InterpolateGruen), for the facade's green-only operation. Only the facade creates it, so it
// is not exported.
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMToneReinterpolation.h"

class BMFarbinterpolationD018 : public BMToneReinterpolation<BMFarbinterpolationD016> {
public:
    // Writes the green plane of the region inside the area of the last refinement pass; two
    // scratch planes of the green plane's geometry stand in for red and blue, so the caller's
    // red and blue planes are never touched. 0, or the code of ParameterInitUndCheck; raises 2
    // when a scratch plane cannot be allocated and passes the monitor's abort on, in both cases
    // with the work and scratch planes freed.
    virtual int InterpolateGruen(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green);
    // The progress messages of InterpolateGruen: refinement passes + 3 steps, plus 1 when the
    // smoothing passes are above 0.
    virtual int GetMaxSendCountGruen(CBereich_Offset* region, CI2Matrix* mosaic);
};
