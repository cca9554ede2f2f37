// The sharpening and edge-smoothing operations: a code's filter on three colour planes, over
// copies of whole planes or of a region, with the step entries of each operation.
#include <type_traits>

#include "imaging/facade/ZaleqFilterChoice.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqPlaneCopies.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"

using namespace gravimund;

namespace {

// Counts both ends, so 10 to 19 gives 10. The difference is formed in long long because it could
// overflow an int; a last value below the first gives zero or less.
int Extent(int first, int last)
{
    return static_cast<int>(static_cast<long long>(last) - first + 1);
}

}  // namespace

// A filter's failure is the result, so that a stage that relies on the planes does not take
// unfiltered ones for sharpened ones; ints raised inside pass to the caller.
int ZaleqInterpolationsInterface1::KantenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn,
                                                   CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                                   CI2Matrix* blueOut)
{
    if (!AllThere({redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    monitor.ResetCounter();
    // The filter chosen for the code belongs to one of two families with differently named
    // methods, so the calls are selected at compile time. The variant owns the filter, which lives
    // only for this run and needs its parameters and monitor set anew each time.
    const int result = std::visit(
        [&](auto&& owned) {
            auto& filter = *owned;
            using Filter = std::remove_reference_t<decltype(filter)>;
            filter.SetParameter(satz11001.ints, satz11001.doubles);
            filter.SetParameterZQIA(satz1999.ints, satz1999.doubles);
            if constexpr (std::is_same_v<Filter, SchaerfeFilter000>) {
                // Both the filter's type and the code must match before a table is handed over.
                // The code kSharpeningDampedRoots passes both conditions, so a filter that answers
                // both casts gets the damping table and the root tables.
                if (auto* damped = dynamic_cast<SchaerfeFilter004*>(&filter);
                    damped != nullptr && (code == kSharpeningDamped || code == kSharpeningDampedRoots))
                    damped->SetDaempfungsLut(&daempfungsLut);
                if (auto* rooted = dynamic_cast<SchaerfeFilter005*>(&filter);
                    rooted != nullptr && code == kSharpeningDampedRoots)
                    rooted->SetWurzelLuts(&wurzelLuts);
                filter.SetAblaufUeberwachungUndZeitTabelle(&monitor, collectingTable.get());
            } else {
                filter.SetAblaufUeberwachung(&monitor);
                filter.SetZeitTabelle(collectingTable.get());
            }
            monitor.ResetCounter();
            // The filter is asked for its number of progress counts once its parameters are set
            // and before it starts counting.
            monitor.maxCount = filter.GetMaxSendCount(&workRegion, redIn);
            if constexpr (std::is_same_v<Filter, SchaerfeFilter000>)
                return filter.Schaerfung(redIn, greenIn, blueIn, redOut, greenOut, blueOut);
            else
                return filter.Glaettung(redIn, greenIn, blueIn, redOut, greenOut, blueOut);
        },
        MakeSharpeningFilter(code));
    // Also reached when the filter returns a failure code, but not when an int is raised inside;
    // for that case SchaerfeFilter gives Guarded a completion of its own.
    monitor.CompleteMonitoring();
    return result;
}

int ZaleqInterpolationsInterface1::SchaerfeFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    CI2Matrix* const planes[3] = {red, green, blue};
    return WholePlaneRun(code, planes, WholePlaneInner::Sharpening);
}

int ZaleqInterpolationsInterface1::SchaerfeFilter(int code, CBereich_Offset* region, CI2Matrix* redIn,
                                                  CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                                                  CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (!AllThere({region, redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    const int rows = Extent(region->firstRow, region->lastRow);
    const int cols = Extent(region->firstCol, region->lastCol);
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, region->firstRow, region->firstCol);
    // Resolved before the run, so the closing step entry names the code really used, 11013 while
    // the defaults stand.
    if (code < 0)
        code = satz18001.ints[2];
    // Numbers the entries after "Start". A full run gives the copy 1 and the closing entry 2; if
    // sizing the work planes raises an error, the closing entry takes 1.
    int next = 1;
    const int result = Guarded(
        [&] {
            // Declared first so that it is destroyed only after the filter has finished with the
            // work planes, on a return as well as on a raised int.
            WorkPlanesEmptied emptied(*this);
            Require(SetArbeitsMatrizenBereich(region));
            CopyRegion(region, redIn, &workPlane2);
            CopyRegion(region, greenIn, &workPlane3);
            CopyRegion(region, blueIn, &workPlane4);
            AddStep(next++, "CopyMatrix", rows, cols, region->firstRow, region->firstCol);
            // The filter reads the copies, so an output plane may be the same matrix as an input.
            return KantenGlaettung(code, &workPlane2, &workPlane3, &workPlane4, redOut, greenOut, blueOut);
        },
        [&] { CompleteQuietly(); });
    AddStep(next, WithCode("SchaerfeFilter", code).c_str(), rows, cols, region->firstRow, region->firstCol);
    operationRunning = false;
    return result;
}
