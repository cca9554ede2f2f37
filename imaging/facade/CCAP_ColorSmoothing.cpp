/*
 * Smooths three planes into three output planes through the facade; the two public forms differ
 * only in the algorithm code. The step does not override the parameter updates, so the inherited
 * ones handle set 1999 alone and SmoothingPrm reaches the facade only when a run starts.
 */
#include "imaging/facade/CCAP_ColorSmoothing.h"

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

CCAP_ColorSmoothing::CCAP_ColorSmoothing(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_ColorSmoothing::~CCAP_ColorSmoothing() = default;

int CCAP_ColorSmoothing::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                             unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    views_.Set(w, h, r, g, b, outR, outG, outB);
    return 0;
}

int CCAP_ColorSmoothing::Smooth(int code, int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    // Only the maximum grey value is sent here; generalValue_ is not part of this write.
    gravimund::WriteMaxGrey(*facade_, maxGrey_);
    // Seven integers reach just to index 6, the last one changed. The set is shared with
    // CCAP_ColorInterpolation, whose DemosaicValues[0] and [2] mirror the same integers 4 and 6.
    gravimund::CCAP_ParameterSet interpolation(*facade_, 2000, 7, 0);
    interpolation.ints[4] = SmoothingPrm[0];
    interpolation.ints[6] = SmoothingPrm[1];
    interpolation.Write();
    ParameterConversion(w, h, r, g, b, outR, outG, outB);
    return facade_->FarbGlaettung(code, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2], &views_.outputs[0],
                                  &views_.outputs[1], &views_.outputs[2]);
}

int CCAP_ColorSmoothing::Smoothing(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                   unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    return Smooth(9002, w, h, r, g, b, outR, outG, outB);
}

int CCAP_ColorSmoothing::SmoothingMac(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                      unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    return Smooth(9003, w, h, r, g, b, outR, outG, outB);
}
