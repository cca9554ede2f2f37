// The green-only interpolation runs a BMFarbinterpolationD018 made for the call with its own
// defaults; until that variant is built, the green forms answer "not served".
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

int ZaleqInterpolationsInterface1::RunGreenD018(CBereich_Offset*, CI2Matrix*, CI2Matrix*)
{
    return gravimund::kNotServed;
}
