// The operations whose algorithms are still to come answer "not served".
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

#include "imaging/facade/ZaleqResults.h"

using gravimund::kNotServed;

// None of the seven operations reads its arguments, so null matrices bring the same answer as real
// ones, and output planes keep whatever the caller had in them. The returned code is the only sign
// that nothing was done, so a caller must test it before using an output plane.
int ZaleqInterpolationsInterface1::BinningInterpolate(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) { return kNotServed; }
int ZaleqInterpolationsInterface1::BinningInterpolateOhneUnterabtastung(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) { return kNotServed; }
int ZaleqInterpolationsInterface1::BinningReconstruction(int, int, CI2Matrix*, CI2Matrix*) { return kNotServed; }
int ZaleqInterpolationsInterface1::BinningCreate(int, CI2Matrix*, CI2Matrix*) { return kNotServed; }
int ZaleqInterpolationsInterface1::BinningThinning(int, CI2Matrix*, CI2Matrix*) { return kNotServed; }
int ZaleqInterpolationsInterface1::SetRowDefect(CBlemishPixel2*) { return kNotServed; }
int ZaleqInterpolationsInterface1::FarbGlaettung(int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) { return kNotServed; }
