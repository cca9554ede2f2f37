#pragma once
// Which noise, sharpening or edge-smoothing filter serves an algorithm code of the facade. The
// facade's own ZALEQ and SUSAN filters, the colour-difference SUSAN and the diffusion denoiser
// have runs of their own; every other noise code makes one of the two filter families for the
// call, every sharpening code a sharpening or an edge-smoothing class.
#include <memory>
#include <variant>

#include "imaging/filters/KantenGlaettung000.h"
#include "imaging/filters/RauschfilterKrmGlt.h"
#include "imaging/filters/RauschfilterLM000.h"
#include "imaging/filters/SchaerfeFilter000.h"

namespace gravimund {

// The planes a noise operation filters: three colour planes, one plane or a Bayer mosaic.
enum class NoiseForm { ThreePlanes, OnePlane, Mosaic };

enum class NoiseRoute { HeldZaleq, HeldSusan, SusanColourDifferences, Diffusion, FilterClass };

NoiseRoute NoiseRouteOf(int code, NoiseForm form);

using NoiseFilter = std::variant<std::unique_ptr<RauschfilterLM000>, std::unique_ptr<RauschfilterKrmGlt000>>;
// The filter class of a code whose route is FilterClass.
NoiseFilter MakeNoiseFilter(int code);

using SharpeningFilter = std::variant<std::unique_ptr<SchaerfeFilter000>, std::unique_ptr<KantenGlaettung000>>;
// Any code outside 11002-11013 sharpens with SchaerfeFilter000.
SharpeningFilter MakeSharpeningFilter(int code);

inline constexpr int kNoiseColourDifferences = 6004;
inline constexpr int kNoiseUnsmoothedZqia = 6005;
inline constexpr int kSharpeningDamped = 11012;
inline constexpr int kSharpeningDampedRoots = 11013;

// The curvature filters keep their own largest grey value: they take no general set.
constexpr bool TakesGeneralSet(int code, NoiseForm form)
{
    if (code >= 6016 && code <= 6018)
        return false;
    return code != kNoiseUnsmoothedZqia || form == NoiseForm::ThreePlanes;
}

constexpr bool TakesRootTables(int code)
{
    return code >= 6020 && code <= 6022;
}

}  // namespace gravimund
