/*
 * Runs the facade's band-pass moire filter over three colour planes. Filter writes maxGrey_ and
 * BandpassPrm to the facade before the run, because the filter call itself is given only a code,
 * the region and the planes held in views_.
 */
#include "imaging/facade/CCAP_BandpassAntiMoire.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

CCAP_BandpassAntiMoire::CCAP_BandpassAntiMoire(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_BandpassAntiMoire::~CCAP_BandpassAntiMoire() = default;

int CCAP_BandpassAntiMoire::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g,
                                                unsigned short* b, CBereich_Offset* region, unsigned short* outR,
                                                unsigned short* outG, unsigned short* outB)
{
    views_.Set(w, h, r, g, b, region, outR, outG, outB);
    return 0;
}

int CCAP_BandpassAntiMoire::Filter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                   CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                   unsigned short* outB)
{
    gravimund::WriteMaxGrey(*facade_, maxGrey_);
    gravimund::CCAP_ParameterSet bandpass(*facade_, 7001, 4, 0);
    // BandpassPrm replaces all four integers of the set, so values put into set 7001 by other
    // means are overwritten at each call.
    std::copy_n(BandpassPrm, 4, bandpass.ints.begin());
    bandpass.Write();
    ParameterConversion(w, h, r, g, b, region, outR, outG, outB);
    return facade_->BPMoireFilter(7003, &views_.region, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2],
                                  &views_.outputs[0], &views_.outputs[1], &views_.outputs[2]);
}
