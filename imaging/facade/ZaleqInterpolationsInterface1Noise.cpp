// The noise operations: a code's filter on three colour planes, one plane or a Bayer mosaic, over
// a region of the caller's planes or over copies of whole planes, with the step entries of each
// operation and the monitor sized by the filter that runs.
#include <array>
#include <optional>
#include <type_traits>

#include "imaging/base/FarbDifferenzen.h"
#include "imaging/facade/ZaleqFilterChoice.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqPlaneCopies.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/RauschfilterLM003.h"

using namespace gravimund;

namespace {

// Red, green, blue; the one-plane and mosaic forms use the first only.
using Planes = std::array<CI2Matrix*, 3>;

int PlaneCount(NoiseForm form)
{
    return form == NoiseForm::ThreePlanes ? 3 : 1;
}

// Rows and columns of a region as the noise operations' entries give them: last minus first.
int Span(int first, int last)
{
    return static_cast<int>(static_cast<long long>(last) - first);
}

class NoiseRun {
public:
    NoiseRun(ZaleqInterpolationsInterface1& facade, int code, NoiseForm form, CBereich_Offset* region)
        : f_(facade), code_(code), form_(form), region_(region)
    {
    }

    int Run(const Planes& in, const Planes& out)
    {
        switch (NoiseRouteOf(code_, form_)) {
        case NoiseRoute::HeldZaleq:
        case NoiseRoute::HeldSusan:
            return Held(NoiseRouteOf(code_, form_) == NoiseRoute::HeldZaleq, in, out);
        case NoiseRoute::SusanColourDifferences:
            return ColourDifferences(in, out);
        case NoiseRoute::Diffusion:
            return Diffusion(in, out);
        case NoiseRoute::FilterClass:
            break;
        }
        return FilterClass(in, out);
    }

private:
    // The facade's filters take the region themselves, plane by plane. They report no progress:
    // the monitor counts one step per plane (per site of a mosaic).
    int Held(bool zaleq, const Planes& in, const Planes& out)
    {
        f_.ConfigureNoiseFilters();
        Reset(form_ == NoiseForm::Mosaic ? 4 : PlaneCount(form_));
        int result = 0;
        for (int i = 0; i < PlaneCount(form_) && result == 0; ++i) {
            if (zaleq) {
                result = form_ == NoiseForm::Mosaic ? f_.noisefilterZaleq.WorkBM(region_, in[i], out[i])
                                                    : f_.noisefilterZaleq.Work(region_, in[i], out[i]);
            } else {
                result = form_ == NoiseForm::Mosaic ? f_.noisefilterSusan.WorkBM(region_, in[i], out[i])
                                                    : f_.noisefilterSusan.WorkCI(region_, in[i], out[i]);
            }
        }
        f_.monitor.CompleteMonitoring();
        return result;
    }

    // Only green is filtered, between the colour differences to it and the sums on its result.
    int ColourDifferences(const Planes& in, const Planes& out)
    {
        WorkPlanesEmptied emptied(f_);
        Require(f_.SetArbeitsMatrixBereich(region_));
        CopyRegion(region_, in[0], out[0]);
        CopyRegion(region_, in[1], &f_.workPlane3);
        CopyRegion(region_, in[2], out[2]);
        const int maximum = f_.satz1999.ints[0];
        if (FarbDifferenzen(&f_.workRegion, out[0], &f_.workPlane3, out[2], maximum) < 0)
            throw kPlanesDiffer;
        f_.ConfigureNoiseFilters();
        Reset(1);
        const int result = f_.noisefilterSusan.WorkCI(&f_.workRegion, &f_.workPlane3, out[1]);
        if (FarbSummenMitGrenze(&f_.workRegion, out[0], out[1], out[2], maximum) < 0)
            throw kPlanesDiffer;
        f_.monitor.CompleteMonitoring();
        return result;
    }

    // The region of each input goes to its output, which is diffused in place. The denoiser
    // reports to the client's (count, total) callback itself.
    int Diffusion(const Planes& in, const Planes& out)
    {
        ADProcessing001 diffusion;
        diffusion.SetParameter(f_.satz6001.ints, f_.satz6001.doubles);
        diffusion.SetBayerMode(region_, f_.satz1999.ints[0]);
        Reset(diffusion.GetMaxSendCount(0, in[0]));
        for (int i = 0; i < PlaneCount(form_); ++i)
            CopyRegion(region_, in[i], out[i]);
        AblaufUeberwachung& monitor = f_.monitor;
        const ADProcessing001::Progress progress = monitor.callbackKind == 1 ? monitor.countMsg : nullptr;
        const int result = form_ == NoiseForm::ThreePlanes ? diffusion.ProcessRGB(out[0], out[1], out[2], progress)
                                                           : diffusion.ProcessBayer(out[0], progress);
        f_.monitor.CompleteMonitoring();
        return result;
    }

    // Inputs of the outputs' size are filtered directly; otherwise copies of their region in
    // work planes, which are emptied afterwards.
    int FilterClass(const Planes& in, const Planes& out)
    {
        std::optional<WorkPlanesEmptied> emptied;
        Planes sources = in;
        CBereich_Offset* region = region_;
        if (!SameSize(*in[0], *out[0])) {
            emptied.emplace(f_);
            sources = RegionCopies(in);
            region = &f_.workRegion;
        }
        CI2Matrix* counted = form_ == NoiseForm::ThreePlanes ? sources[0] : out[0];
        const int result = std::visit([&](auto&& filter) { return RunClass(*filter, region, counted, sources, out); },
                                      MakeNoiseFilter(code_));
        f_.monitor.CompleteMonitoring();
        return result;
    }

    Planes RegionCopies(const Planes& in)
    {
        if (form_ == NoiseForm::ThreePlanes) {
            Require(f_.SetArbeitsMatrizenBereich(region_));
            const Planes copies = {&f_.workPlane2, &f_.workPlane3, &f_.workPlane4};
            for (int i = 0; i < 3; ++i)
                CopyRegion(region_, in[i], copies[i]);
            return copies;
        }
        Require(f_.SetArbeitsMatrixBereich(region_));
        CopyRegion(region_, in[0], &f_.workPlane3);
        return {&f_.workPlane3, nullptr, nullptr};
    }

    template <class Filter>
    int RunClass(Filter& filter, CBereich_Offset* region, CI2Matrix* counted, const Planes& in, const Planes& out)
    {
        filter.SetParameter(f_.satz6001.ints, f_.satz6001.doubles);
        if constexpr (std::is_same_v<Filter, RauschfilterLM000>) {
            if (TakesGeneralSet(code_, form_))
                filter.SetParameterZQIA(f_.satz1999.ints, f_.satz1999.doubles);
            if (auto* rooted = dynamic_cast<RauschfilterLM003B*>(&filter); rooted != nullptr && TakesRootTables(code_))
                rooted->SetWurzelLuts(&f_.wurzelLuts);
        }
        filter.SetAblaufUeberwachung(&f_.monitor);
        filter.SetZeitTabelle(f_.collectingTable.get());
        switch (form_) {
        case NoiseForm::ThreePlanes:
            Reset(filter.GetMaxSendCount(region, counted));
            return filter.Filterung(in[0], in[1], in[2], out[0], out[1], out[2]);
        case NoiseForm::OnePlane:
            Reset(filter.GetMaxSendCount0(region, counted));
            return filter.Filterung(in[0], out[0]);
        case NoiseForm::Mosaic:
            break;
        }
        Reset(4 * filter.GetMaxSendCount0(region, counted));
        return filter.FilterungBayermask(in[0], out[0]);
    }

    void Reset(int maximum)
    {
        f_.monitor.ResetCounter();
        f_.monitor.maxCount = maximum;
    }

    ZaleqInterpolationsInterface1& f_;
    int code_;
    NoiseForm form_;
    CBereich_Offset* region_;
};

}  // namespace

void ZaleqInterpolationsInterface1::ConfigureNoiseFilters()
{
    noisefilterZaleq.SetParameter(satz1999.ints[0], satz6001.doubles[0], satz6001.ints[0], satz6001.ints[1] != 0,
                                  satz6001.doubles[1]);
    noisefilterSusan.SetParameter(satz1999.ints[0], satz6001.ints[2], satz6001.doubles[2], satz6001.ints[3]);
}

void ZaleqInterpolationsInterface1::RegionStep(int step, const char* name, const CBereich_Offset& region)
{
    AddStep(step, name, Span(region.firstRow, region.lastRow), Span(region.firstCol, region.lastCol), region.firstRow,
            region.firstCol);
}

// The region forms without nesting: fresh tables and the start entry every time, the end entry
// at 1.
int ZaleqInterpolationsInterface1::UnnestedNoise(int code, NoiseForm form, CBereich_Offset* region, CI2Matrix* input,
                                                 CI2Matrix* output, bool filterResult)
{
    if (!AllThere({region, input, output}))
        return kNotServed;
    stepTable->Reset();
    collectingTable->Reset();
    RegionStep(0, "Start", *region);
    operationRunning = true;
    const int result = Guarded([&] {
        const int filtered = NoiseRun(*this, code, form, region).Run({input}, {output});
        return filterResult ? filtered : 0;
    });
    RegionStep(1, "Ende", *region);
    operationRunning = false;
    return result;
}

int ZaleqInterpolationsInterface1::RauschFilter(int code, CBereich_Offset* region, CI2Matrix* redIn,
                                                CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                                                CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (!AllThere({region, redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    if (code < 0)
        code = satz18001.ints[1];
    const bool starts = !operationRunning;
    if (starts) {
        stepTable->Reset();
        collectingTable->Reset();
        RegionStep(0, "Start", *region);
        operationRunning = true;
    }
    const int result = Guarded([&] {
        return NoiseRun(*this, code, NoiseForm::ThreePlanes, region)
            .Run({redIn, greenIn, blueIn}, {redOut, greenOut, blueOut});
    });
    RegionStep(starts ? 1 : 0, "Ende", *region);
    operationRunning = false;
    return result;
}

// The filter's own result is not passed on: callers take 0 for a finished run.
int ZaleqInterpolationsInterface1::RauschFilter2(int code, CBereich_Offset* region, CI2Matrix* input,
                                                 CI2Matrix* output)
{
    return UnnestedNoise(code, NoiseForm::OnePlane, region, input, output, false);
}

int ZaleqInterpolationsInterface1::RauschFilterBayermask(int code, CBereich_Offset* region, CI2Matrix* input,
                                                         CI2Matrix* output)
{
    return UnnestedNoise(code, NoiseForm::Mosaic, region, input, output, true);
}

// The whole-plane forms of the noise, sharpening, tone-mapping and lens operations: copies of the
// planes in work planes 2-4 are filtered into the planes, and the last entry is "RauschFilter"
// (or "SchaerfeFilter") with the code. A sharpening run inside another operation keeps that
// operation's tables.
int ZaleqInterpolationsInterface1::WholePlaneRun(int code, std::span<CI2Matrix* const> planes, WholePlaneInner inner)
{
    for (const CI2Matrix* plane : planes)
        if (plane == nullptr)
            return kNotServed;
    const bool sharpening = inner == WholePlaneInner::Sharpening;
    const int rows = planes[0]->rows;
    const int cols = planes[0]->cols;
    int next = 0;
    if (!sharpening || !operationRunning) {
        stepTable->Reset();
        AddStep(next++, "Start", rows, cols, 0, 0);
        operationRunning = true;
    }
    if (code < 0) {
        constexpr int kDefaultIndex[] = {1, 2, 10, 8};
        code = satz18001.ints[kDefaultIndex[static_cast<int>(inner)]];
    }
    const int result = Guarded(
        [&] {
            Require(SetArbeitsMatrizenGroesse(cols, rows));
            CI2Matrix* copies[3] = {&workPlane2, &workPlane3, &workPlane4};
            for (size_t i = 0; i < planes.size(); ++i)
                CopyWhole(planes[i], copies[i]);
            AddStep(next++, "CopyMatrix", rows, cols, 0, 0);
            const bool one = planes.size() == 1;
            switch (inner) {
            case WholePlaneInner::Sharpening:
                return KantenGlaettung(code, &workPlane2, &workPlane3, &workPlane4, planes[0], planes[1], planes[2]);
            case WholePlaneInner::ToneMapping:
                if (one)
                    return ToneMapping2(code, &workRegion, &workPlane2, planes[0]);
                return ToneMapping(code, &workRegion, &workPlane2, &workPlane3, &workPlane4, planes[0], planes[1],
                                   planes[2]);
            case WholePlaneInner::LensCorrection:
                return KameraVerzeichnungskorrektur(code, &workPlane2, &workPlane3, &workPlane4, planes[0], planes[1],
                                                    planes[2]);
            case WholePlaneInner::Noise:
                break;
            }
            if (one)
                return RauschFilter2(code, &workRegion, &workPlane2, planes[0]);
            return RauschFilter(code, &workRegion, &workPlane2, &workPlane3, &workPlane4, planes[0], planes[1],
                                planes[2]);
        },
        [&] { CompleteQuietly(); });
    AddStep(next, WithCode(sharpening ? "SchaerfeFilter" : "RauschFilter", code).c_str(), rows, cols, 0, 0);
    operationRunning = false;
    return result;
}

int ZaleqInterpolationsInterface1::RauschFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    CI2Matrix* const planes[3] = {red, green, blue};
    return WholePlaneRun(code, planes, WholePlaneInner::Noise);
}

int ZaleqInterpolationsInterface1::RauschFilterEinzel(int code, CI2Matrix* plane)
{
    CI2Matrix* const planes[1] = {plane};
    return WholePlaneRun(code, planes, WholePlaneInner::Noise);
}

// After a failed run the monitor stands at its maximum; a callback that aborts once more while
// it is raised there changes nothing.
void ZaleqInterpolationsInterface1::CompleteQuietly()
{
    try {
        monitor.CompleteMonitoring();
    } catch (int) {
    }
}
