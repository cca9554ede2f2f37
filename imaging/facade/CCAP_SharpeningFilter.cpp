/*
 * Mirrors ten integers between SharpeningPrm and the facade and runs the sharpening from three
 * input planes to three output planes. Both SharpeningFilter forms end in the one that takes a
 * code, which writes the parameters, points the views at the buffers and then calls the facade.
 * Changes to SharpeningPrm therefore take effect with the next run, without a separate update
 * call.
 */
#include "imaging/facade/CCAP_SharpeningFilter.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kSharpeningSet = 11001;

}  // namespace

CCAP_SharpeningFilter::CCAP_SharpeningFilter(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_SharpeningFilter::~CCAP_SharpeningFilter() = default;

int CCAP_SharpeningFilter::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    // The minimum of 10 guarantees that the copy below stays inside the array even if the facade
    // reports a shorter set.
    gravimund::CCAP_ParameterSet sharpening(*facade_, kSharpeningSet, 10, 0);
    std::copy_n(sharpening.ints.begin(), 10, SharpeningPrm);
    return 0;
}

int CCAP_SharpeningFilter::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    // Loaded first so that integers from position 10 on and the doubles go back with the values
    // they had.
    gravimund::CCAP_ParameterSet sharpening(*facade_, kSharpeningSet, 10, 0);
    std::copy_n(SharpeningPrm, 10, sharpening.ints.begin());
    sharpening.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_SharpeningFilter::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                               CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                               unsigned short* outB)
{
    views_.Set(w, h, r, g, b, region, outR, outG, outB);
    return 0;
}

int CCAP_SharpeningFilter::SharpeningFilter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                            CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                            unsigned short* outB)
{
    return SharpeningFilter(FilterCode, w, h, r, g, b, region, outR, outG, outB);
}

int CCAP_SharpeningFilter::SharpeningFilter(int code, int w, int h, unsigned short* r, unsigned short* g,
                                            unsigned short* b, CBereich_Offset* region, unsigned short* outR,
                                            unsigned short* outG, unsigned short* outB)
{
    // This overwrites what the facade held in the mirrored positions, so values set there directly
    // are lost unless UpdateParameterFromInterface fetched them before.
    UpdateParameterToInterface();
    ParameterConversion(w, h, r, g, b, region, outR, outG, outB);
    // The facade gets the step's own region copy, whose size also fixed the output views, so
    // region and outputs agree.
    return facade_->SchaerfeFilter(code, &views_.region, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2],
                                   &views_.outputs[0], &views_.outputs[1], &views_.outputs[2]);
}
