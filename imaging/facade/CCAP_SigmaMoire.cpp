/*
 * Runs the sigma moire filter from three input planes to three output planes, writing its settings
 * inside Filter itself, so edits to SigmaPrm apply to the next run.
 */
#include "imaging/facade/CCAP_SigmaMoire.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

CCAP_SigmaMoire::CCAP_SigmaMoire(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_SigmaMoire::~CCAP_SigmaMoire() = default;

int CCAP_SigmaMoire::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                         unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    views_.Set(w, h, r, g, b, outR, outG, outB);
    return 0;
}

int CCAP_SigmaMoire::Filter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    // Writes the single grey limit instead of the whole general set, which leaves the general
    // values other steps have put into the facade untouched.
    gravimund::WriteMaxGrey(*facade_, maxGrey_);
    // Read before the change so that values after the first two survive the write.
    gravimund::CCAP_ParameterSet sigma(*facade_, 8001, 2, 0);
    std::copy_n(SigmaPrm, 2, sigma.ints.begin());
    sigma.Write();
    ParameterConversion(w, h, r, g, b, outR, outG, outB);
    return facade_->SigmaMoireFilter(8005, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2], &views_.outputs[0],
                                     &views_.outputs[1], &views_.outputs[2]);
}
