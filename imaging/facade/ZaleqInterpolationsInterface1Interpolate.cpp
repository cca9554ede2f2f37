// The colour interpolation operations: one algorithm over one region, the raw form with its own
// sieve-moire handling, the full run with borders, monitor and the optional sieve-moire stage,
// and the green-only forms.
#include "imaging/demosaic/BMFarbinterpolationD001.h"
#include "imaging/facade/ZaleqCallFrame.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

using namespace gravimund;

namespace {

// The 000-line objects that InterpolateRoh filters through a moire filter when the sieve-moire
// switch is on; codes 2032 and 2034 take RGBMoireFilter002, the others RGBMoireFilter003.
bool IsRawSieveCode(int code)
{
    return code == 2032 || InCodeRange(code, 2034, 2038) || code == 2041;
}

}  // namespace

int ZaleqInterpolationsInterface1::RunInterpolation(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    if (IsCallVariant(code))
        return OnCallVariant(code, [&](auto& object) { return object.Interpolate(region, mosaic, red, green, blue); });
    if (IsLineG(code))
        return RunLineG(code, region, mosaic, red, green, blue);
    if (!IsLine000(code, false) && !IsLineD(code))
        code = kCodeBayerMask;
    return OnLineObject(code, [&](auto& object) { return object.Interpolate(region, mosaic, red, green, blue); });
}

int ZaleqInterpolationsInterface1::InterpolateEinfach(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Guarded([&] {
        // The row stop goes to a D-line object for this run only.
        BMFarbinterpolationD001* const wavefront = rowStop != nullptr && IsLineD(code) && CreateLineObject(code) == 0
                                                       ? dynamic_cast<BMFarbinterpolationD001*>(objectD.get())
                                                       : nullptr;
        struct Hold {
            BMFarbinterpolationD001* object;
            ~Hold()
            {
                if (object != nullptr)
                    object->rowStop = nullptr;
            }
        } hold{wavefront};
        if (wavefront != nullptr)
            wavefront->rowStop = rowStop;
        return RunInterpolation(code, region, mosaic, red, green, blue);
    });
}

int ZaleqInterpolationsInterface1::InterpolateRoh(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                  CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* extra1,
                                                  CI2Matrix* extra2, CBereichsAbbildung* mapping)
{
    if (code == kCodeRegionMapped) {
        regionMapped14.maximum = satz1999.ints[0];
        return regionMapped14.Interpolate(region, mosaic, red, green, blue, extra1, extra2, mapping);
    }
    const bool lineCode = IsLine000(code, false) || IsLineD(code);
    const int object = lineCode ? code : kCodeCurvature;
    const int result = Guarded([&] {
        if (!sieveMoire || !IsRawSieveCode(code))
            return OnLineObject(object, [&](auto& o) { return o.Interpolate(region, mosaic, red, green, blue); });
        Require(AllocArbeitsMatrizen(region, red));
        Require(OnLineObject(object, [&](auto& o) {
            return o.Interpolate(region, mosaic, &workPlane2, &workPlane3, &workPlane4);
        }));
        RGBMoireFilter002& filter = code == 2032 || code == 2034 ? moireFilter002 : moireFilter003;
        filter.maxGrey = satz1999.ints[0];
        return filter.Korrektur(&workRegion, &workPlane2, &workPlane3, &workPlane4, red, green, blue);
    });
    // The sieve-moire planes hold buffers only inside the run.
    if (sieveMoire && IsRawSieveCode(code))
        ClearArbeitsMatrizen();
    return result;
}

int ZaleqInterpolationsInterface1::Interpolate(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                               CI2Matrix* green, CI2Matrix* blue)
{
    if (region == nullptr || mosaic == nullptr || red == nullptr || green == nullptr || blue == nullptr)
        return kNotServed;
    if (code < 0)
        code = satz18001.ints[0];
    ZaleqCallFrame::Run run;
    run.kind = ZaleqCallFrame::Kind::Interpolation;
    run.code = code;
    run.region = region;
    run.plane = mosaic;
    run.clearsInterpolationSet = true;
    return ZaleqCallFrame(*this, run).Execute([&] {
        // A failed run is raised, so that the monitor is completed only after a success and
        // an aborting callback cannot turn the run's own result into 5.
        if (!sieveMoire || code == kCodeBayerMask || code >= kSieveMoireCodeLimit) {
            Require(InterpolateMitRandspiegelung(code, region, mosaic, red, green, blue));
            return 0;
        }
        const int stage = relativeMode ? kStageSieveRelative : kStageSieveAbsolute;
        Require(AllocArbeitsMatrizen(region, red));
        const int total = monitor.maxCount + GetMaxSendCount(stage, &workRegion, &workPlane2);
        Require(SetSendCounter(code, 0, 0, 0, total));
        Require(InterpolateMitRandspiegelung(code, region, mosaic, &workPlane2, &workPlane3, &workPlane4));
        int a = 0, b = 0, c = 0;
        GetSendCounter(code, &a, &b, &c);
        Require(SetSendCounter(stage, a, b, c, total));
        Require(SiebMoireFilter(stage, &workRegion, &workPlane2, &workPlane3, &workPlane4, red, green, blue));
        GetSendCounter(stage, &a, &b, &c);
        AddStep(6, "Siebmoire", workRegion.lastRow + 1, workRegion.lastCol + 1, a, c);
        AddStep(7, "SendCounter", 1, 1, c, total);
        ClearArbeitsMatrizen();
        return 0;
    });
}

int ZaleqInterpolationsInterface1::InterpolateMitZaehler(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                         CI2Matrix* green)
{
    if (region == nullptr || mosaic == nullptr || green == nullptr)
        return kNotServed;
    ZaleqCallFrame::Run run;
    run.kind = ZaleqCallFrame::Kind::Interpolation;
    run.code = code;
    run.region = region;
    run.plane = mosaic;
    run.completion = ZaleqCallFrame::Completion::CountTotalAsPixels;
    return ZaleqCallFrame(*this, run).Execute([&] { return InterpolateMitRand(code, region, mosaic, green); });
}

int ZaleqInterpolationsInterface1::InterpolateGruenD018(int, CBereich_Offset* region, CI2Matrix* mosaic,
                                                        CI2Matrix* green)
{
    return Guarded([&] { return RunGreenD018(region, mosaic, green); });
}
