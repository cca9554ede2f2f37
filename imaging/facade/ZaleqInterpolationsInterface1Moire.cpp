// The moire filter operations: the held RGB (anti-sieve) moire filters by code, a band-pass
// moire filter made for the call inside the facade's start and end entries, and the held sigma
// moire filters, each with the monitor sized by the filter that runs.
#include <memory>

#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqPlaneCopies.h"
#include "imaging/filters/BPMoireFilterVarianten.h"

using namespace gravimund;

namespace {

RGBMoireFilter002& SieveFilter(ZaleqInterpolationsInterface1& f, int code)
{
    switch (code) {
    case 4003: return f.moireFilter002;
    case 4004: return f.moireFilter003;
    case 4006: return f.moireFilter005;
    case 4008: return f.moireFilter007;
    default: return f.moireFilter006;
    }
}

}  // namespace

// Inside an interpolation run the counters stay as the run handed them over.
int ZaleqInterpolationsInterface1::SiebMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn,
                                                   CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                                                   CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    return Guarded([&] {
        if (!interpolationRunning)
            Require(SetSendCounter(code, 0, 0, 0, GetMaxSendCount(code, region, redIn)));
        RGBMoireFilter002& filter = SieveFilter(*this, code);
        filter.maxGrey = satz1999.ints[0];
        return filter.Korrektur(region, redIn, greenIn, blueIn, redOut, greenOut, blueOut);
    });
}

int ZaleqInterpolationsInterface1::BPMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn,
                                                 CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                                                 CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (!AllThere({region, redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    const bool starts = !operationRunning;
    if (starts) {
        stepTable->Reset();
        collectingTable->Reset();
        RegionStep(0, "Start", *region);
        operationRunning = true;
    }
    if (code < 0)
        code = satz18001.ints[3];
    monitor.ResetCounter();
    const int result = Guarded([&] {
        std::unique_ptr<BPMoireFilter009> filter;
        if (code == 7002)
            filter = std::make_unique<BPMoireFilter011>();
        else
            filter = std::make_unique<BPMoireFilter013>();
        filter->SetParameter(satz7001.ints, satz7001.doubles);
        filter->SetParameterZQIA(satz1999.ints, satz1999.doubles);
        filter->SetAblaufUeberwachung(&monitor);
        if (code == 7003)
            filter->SetZeitTabelle(collectingTable.get());
        const int count = filter->GetMaxSendCount(region, redIn);
        monitor.maxCount = count;
        if (code != 7003)
            filter->SetZeitTabelle(collectingTable.get());
        const int corrected = filter->BPMoireFilter001::Korrektur(region, redIn, greenIn, blueIn, redOut, greenOut,
                                                                  blueOut);
        filter.reset();
        monitor.UpdatePixelCounter(count);
        return corrected;
    });
    RegionStep(starts ? 1 : 0, "Ende", *region);
    operationRunning = false;
    return result;
}

int ZaleqInterpolationsInterface1::SigmaMoireFilter(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                                    CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    return Guarded([&] {
        monitor.ResetCounter();
        SigmaMoireFilter000& filter =
            code == 8004 ? static_cast<SigmaMoireFilter000&>(sigmaMoireFilter003) : sigmaMoireFilter004;
        const int count = filter.GetMaxSendCount(nullptr, redIn);
        monitor.maxCount = count;
        const int result = filter.Korrektur(redIn, greenIn, blueIn, redOut, greenOut, blueOut);
        monitor.UpdatePixelCounter(count);
        return result;
    });
}
