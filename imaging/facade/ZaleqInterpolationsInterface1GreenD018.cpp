// The green-only interpolation runs a BMFarbinterpolationD018 made for the call with its own
// defaults.
#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

int ZaleqInterpolationsInterface1::RunGreenD018(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green)
{
    BMFarbinterpolationD018 run;
    return run.InterpolateGruen(region, mosaic, green);
}
