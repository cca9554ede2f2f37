/*
 * Maps an algorithm code of the facade to the run or filter object that serves it. For noise, the
 * route is chosen first from code and plane form, and a filter object is made only for codes
 * routed to FilterClass; sharpening codes go straight to their object. Nothing is kept between
 * calls: each Make call returns a new object that the caller owns.
 */
#include "imaging/facade/ZaleqFilterChoice.h"

#include "imaging/filters/KantenGlaettungVarianten.h"
#include "imaging/filters/RauschfilterLM001.h"
#include "imaging/filters/RauschfilterLM002.h"
#include "imaging/filters/RauschfilterLM003.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/RauschfilterLM013.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"

namespace gravimund {

NoiseRoute NoiseRouteOf(int code, NoiseForm form)
{
    const bool threePlanes = form == NoiseForm::ThreePlanes;
    switch (code) {
    case 6002:
        return NoiseRoute::HeldZaleq;
    case kNoiseColourDifferences:
        return threePlanes ? NoiseRoute::SusanColourDifferences : NoiseRoute::HeldSusan;
    case 6006:
        // Unlike the other form-dependent codes, a mosaic goes with three planes here: 6006 gives
        // Diffusion for both and HeldSusan only for OnePlane.
        return form == NoiseForm::OnePlane ? NoiseRoute::HeldSusan : NoiseRoute::Diffusion;
    case 6022:
        // 6022 on one plane or a mosaic never reaches MakeNoiseFilter.
        return threePlanes ? NoiseRoute::FilterClass : NoiseRoute::HeldSusan;
    case 6005:
    case 6007:
    case 6008:
    case 6009:
    case 6010:
    case 6011:
    case 6016:
    case 6017:
    case 6018:
    case 6019:
    case 6020:
    case 6021:
        return NoiseRoute::FilterClass;
    default:
        // 6003, 6012-6015 and every other code, negative ones included.
        return NoiseRoute::HeldSusan;
    }
}

// Each derived pointer converts to the variant alternative of its base, so 6016 to 6018 yield the
// KrmGlt000 alternative and the other codes the LM000 one.
NoiseFilter MakeNoiseFilter(int code)
{
    switch (code) {
    case 6005: return std::make_unique<RauschfilterLM000>();
    case 6007: return std::make_unique<RauschfilterLM001>();
    case 6008: return std::make_unique<RauschfilterLM002>();
    case 6009: return std::make_unique<RauschfilterLM003>();
    case 6010: return std::make_unique<RauschfilterLM010>();
    case 6011: return std::make_unique<RauschfilterLM013>();
    case 6016: return std::make_unique<RauschfilterKrmGlt000>();
    case 6017: return std::make_unique<RauschfilterKrmGlt001>();
    case 6018: return std::make_unique<RauschfilterKrmGlt002>();
    case 6019: return std::make_unique<RauschfilterLM003A>();
    case 6020: return std::make_unique<RauschfilterLM003B>();
    case 6021: return std::make_unique<RauschfilterLM003C>();
    // 6022 lands here, having no case of its own. A code newly routed to FilterClass needs a case
    // above, or it silently gets this filter too.
    default: return std::make_unique<RauschfilterLM003D>();
    }
}

SharpeningFilter MakeSharpeningFilter(int code)
{
    switch (code) {
    case 11003: return std::make_unique<SchaerfeFilter001>();
    case 11004: return std::make_unique<SchaerfeFilter002>();
    case 11005: return std::make_unique<SchaerfeFilter003>();
    case 11006: return std::make_unique<KantenGlaettung000>();
    case 11007: return std::make_unique<KantenGlaettung001>();
    case 11008: return std::make_unique<KantenGlaettung002>();
    case 11009: return std::make_unique<KantenGlaettung003>();
    case 11010: return std::make_unique<KantenGlaettung004>();
    case 11011: return std::make_unique<KantenGlaettung005>();
    case kSharpeningDamped: return std::make_unique<SchaerfeFilter004>();
    case kSharpeningDampedRoots: return std::make_unique<SchaerfeFilter005>();
    // Serves 11002 as well as unknown codes, so the result is never a null pointer.
    default: return std::make_unique<SchaerfeFilter000>();
    }
}

}  // namespace gravimund
