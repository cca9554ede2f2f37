/*
 * Filters three planes in place through the facade, after writing the step's values into set
 * 12001. The set is read, changed and written back as a whole, so doubles without a member, such
 * as 3 and 5 to 7, keep the facade's values. Double 8 is held relative to double 4, so changing
 * DeepValuePrm4 alone moves both.
 */
#include "imaging/facade/CCAP_ColorNoiseDeepValueFilter.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/CCAP_StepViews.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kDeepValueSet = 12001;

}  // namespace

CCAP_ColorNoiseDeepValueFilter::CCAP_ColorNoiseDeepValueFilter(ZaleqInterpolationsInterface* facade)
    : CCAP_Interface(facade)
{
}

CCAP_ColorNoiseDeepValueFilter::~CCAP_ColorNoiseDeepValueFilter() = default;

int CCAP_ColorNoiseDeepValueFilter::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet deepValue(*facade_, kDeepValueSet, 0, 9);
    std::copy_n(deepValue.doubles.begin(), 3, DeepValuePrm);
    DeepValuePrm4 = deepValue.doubles[4];
    // The test keeps a zero out of the division. With double 4 at 2.0 and double 8 at 3.0 the
    // ratio is 1.5.
    DeepValueRatio = DeepValuePrm4 > 0.0 ? deepValue.doubles[8] / DeepValuePrm4 : 1.0;
    return 0;
}

int CCAP_ColorNoiseDeepValueFilter::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet deepValue(*facade_, kDeepValueSet, 0, 9);
    std::copy_n(DeepValuePrm, 3, deepValue.doubles.begin());
    deepValue.doubles[4] = DeepValuePrm4;
    // Undoes the division made on reading: ratio 1.5 gives 3.0 for a DeepValuePrm4 of 2.0, and 6.0
    // once that is raised to 4.0.
    deepValue.doubles[8] = DeepValueRatio * DeepValuePrm4;
    deepValue.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_ColorNoiseDeepValueFilter::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g,
                                                        unsigned short* b, CBereich_Offset* region)
{
    gravimund::ViewPlanes(planes_, w, h, r, g, b);
    gravimund::CopyRegion(region_, w, h, region);
    return 0;
}

int CCAP_ColorNoiseDeepValueFilter::ColorNoiseDeepValueFilter(int w, int h, unsigned short* r, unsigned short* g,
                                                              unsigned short* b, CBereich_Offset* region)
{
    UpdateParameterToInterface();
    ParameterConversion(w, h, r, g, b, region);
    return facade_->FarbRauschTiefwertFilter(FilterCode, &region_, &planes_[0], &planes_[1], &planes_[2]);
}
