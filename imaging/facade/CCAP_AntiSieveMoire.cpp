/*
 * Runs the facade's sieve-moire filter over three colour planes. FilterAbsolut and FilterRelativ
 * differ only in the ranges, the half of set 4001 and the code that they pass to the shared
 * Filter. Filter first writes maxGrey_ and the ranges to the facade, then sets views_ from the
 * caller's buffers and starts the run, whose result it returns.
 */
#include "imaging/facade/CCAP_AntiSieveMoire.h"

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

CCAP_AntiSieveMoire::CCAP_AntiSieveMoire(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_AntiSieveMoire::~CCAP_AntiSieveMoire() = default;

int CCAP_AntiSieveMoire::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                             CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                             unsigned short* outB)
{
    views_.Set(w, h, r, g, b, region, outR, outG, outB);
    return 0;
}

int CCAP_AntiSieveMoire::Filter(int first, const CCAP_Range (&ranges)[2], int code, int w, int h, unsigned short* r,
                                unsigned short* g, unsigned short* b, CBereich_Offset* region, unsigned short* outR,
                                unsigned short* outG, unsigned short* outB)
{
    gravimund::WriteMaxGrey(*facade_, maxGrey_);
    // The set is loaded with its present eight integers, so the four that this form does not fill
    // go back unchanged in Write.
    gravimund::CCAP_ParameterSet sieve(*facade_, 4001, 8, 0);
    for (int i = 0; i < 2; ++i) {
        // With first = 4 the two ranges land in integers 4, 5 and 6, 7, each with Lo before Hi.
        sieve.ints[first + 2 * i] = ranges[i].Lo();
        sieve.ints[first + 2 * i + 1] = ranges[i].Hi();
    }
    sieve.Write();
    ParameterConversion(w, h, r, g, b, region, outR, outG, outB);
    return facade_->SiebMoireFilter(code, &views_.region, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2],
                                    &views_.outputs[0], &views_.outputs[1], &views_.outputs[2]);
}

int CCAP_AntiSieveMoire::FilterAbsolut(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                       CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                       unsigned short* outB)
{
    return Filter(0, AbsoluteRanges, 4007, w, h, r, g, b, region, outR, outG, outB);
}

int CCAP_AntiSieveMoire::FilterRelativ(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                       CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                       unsigned short* outB)
{
    return Filter(4, RelativeRanges, 4008, w, h, r, g, b, region, outR, outG, outB);
}
