/*
 * Runs the facade's destitch filter on a single plane, which serves as both input and output.
 * Destitch first writes the members into set 16001 and the general set, then points image_ at the
 * caller's buffer and starts the filter named by FilterCode. Changes to the public members
 * therefore take effect at the next run.
 */
#include "imaging/facade/CCAP_Destitch.h"

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kDestitchSet = 16001;

}  // namespace

CCAP_Destitch::CCAP_Destitch(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_Destitch::~CCAP_Destitch() = default;

int CCAP_Destitch::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet destitch(*facade_, kDestitchSet, 3, 1);
    DestitchPrm0 = destitch.ints[0];
    DestitchPrm1 = destitch.ints[1];
    DestitchFactor = destitch.doubles[0];
    DestitchPrm2 = destitch.ints[2];
    return 0;
}

int CCAP_Destitch::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet destitch(*facade_, kDestitchSet, 3, 1);
    destitch.ints[0] = DestitchPrm0;
    destitch.ints[1] = DestitchPrm1;
    destitch.doubles[0] = DestitchFactor;
    destitch.ints[2] = DestitchPrm2;
    destitch.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_Destitch::ParameterConversion(int w, int h, unsigned short* image)
{
    // Height comes first in Init, although the callers pass the width first.
    image_.Init(h, w, image);
    return 0;
}

int CCAP_Destitch::Destitch(int w, int h, unsigned short* image)
{
    UpdateParameterToInterface();
    ParameterConversion(w, h, image);
    return facade_->Destitch(FilterCode, &image_);
}
