/*
 * Mirrors five doubles between DynamicPrm and the facade and runs the adaptation on views of the
 * caller's planes. RGBDynamicAdaption first pushes the member values and then hands over to
 * RGBDynamicAdaptionOP, which skips that push and so suits repeated runs with unchanged settings.
 */
#include "imaging/facade/CCAP_RGBDynamicAdaption.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/CCAP_StepViews.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kDynamicSet = 14001;

}  // namespace

CCAP_RGBDynamicAdaption::CCAP_RGBDynamicAdaption(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_RGBDynamicAdaption::~CCAP_RGBDynamicAdaption() = default;

int CCAP_RGBDynamicAdaption::UpdateParameterFromInterface()
{
    // The base values are refreshed before the facade test; the base's result is dropped.
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet dynamic(*facade_, kDynamicSet, 0, 5);
    std::copy_n(dynamic.doubles.begin(), 5, DynamicPrm);
    return 0;
}

int CCAP_RGBDynamicAdaption::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    // Reading the set before changing it keeps whatever it holds beyond the five mirrored doubles.
    gravimund::CCAP_ParameterSet dynamic(*facade_, kDynamicSet, 0, 5);
    std::copy_n(DynamicPrm, 5, dynamic.doubles.begin());
    dynamic.Write();
    // The base's values go out last, and its result becomes the result of the whole update.
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_RGBDynamicAdaption::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b)
{
    gravimund::ViewPlanes(planes_, w, h, r, g, b);
    return 0;
}

int CCAP_RGBDynamicAdaption::RGBDynamicAdaption(int w, int h, int level, unsigned short* r, unsigned short* g,
                                                unsigned short* b)
{
    UpdateParameterToInterface();
    return RGBDynamicAdaptionOP(w, h, level, r, g, b);
}

int CCAP_RGBDynamicAdaption::RGBDynamicAdaptionOP(int w, int h, int level, unsigned short* r, unsigned short* g,
                                                  unsigned short* b)
{
    ParameterConversion(w, h, r, g, b);
    // The same three views serve as source and destination, so the caller's original pixels are
    // overwritten.
    return facade_->RGBDynamikanpassung(FilterCode, level, &planes_[0], &planes_[1], &planes_[2]);
}
