/*
 * Smooths planes by mixing each pixel with its low-pass value, guided by how much a second
 * low-pass still changes. The Filterung methods pass the object itself to shared run templates,
 * which work with its public members. FilterA and FilterB both end in Stage, which leaves the once
 * smoothed plane in out and the structure map in work for StageMix. Planes, region, step counter
 * and work planes are shared state, so one object must not serve two runs at once.
 */
#include "imaging/filters/RauschfilterLM100.h"

#include "imaging/base/BildArithmetik.h"
#include "imaging/filters/NoiseRuns.h"

using namespace gravimund::filters;

RauschfilterLM100::~RauschfilterLM100() = default;

int RauschfilterLM100::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return StagedRunOnePlane(*this, in, out);
}

int RauschfilterLM100::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return StagedRunThreePlanes(*this, r, g, b, rOut, gOut, bOut);
}

int RauschfilterLM100::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return StagedRunBayer(*this, in, out);
}

int RauschfilterLM100::FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1,
                               int sizeTP1, int typeTP2, int sizeTP2)
{
    // The order is type, size, type, size: Stage reads entries 0 and 1 for the first low-pass, 2
    // and 3 for the second.
    const int lp[4] = {typeTP1, sizeTP1, typeTP2, sizeTP2};
    Stage(false, orig, out, work, threshold, 0, lp);
    return 0;
}

int RauschfilterLM100::FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int typeTP3, int sizeTP3, int typeTP4, int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    Stage(true, orig, out, work, thresholdA, thresholdB, lp);
    return 0;
}

void RauschfilterLM100::Stage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA,
                              int thresholdB, const int* lp)
{
    const StageNames names = NamesOf(colour);
    TPFilter(lp[0], lp[1], orig, out);
    UpdateUeberwachung(names.first, lp[0], lp[1]);
    // Reads out, not orig, so the second low-pass smooths the already smoothed plane and must
    // follow the first.
    TPFilter(lp[2], lp[3], out, work);
    UpdateUeberwachung(names.second, lp[2], lp[3]);
    // A pixel of 500 after the first and 480 after the second low-pass leaves 20 in work; a flat
    // area leaves 0. The once smoothed value stays in out.
    BildDifferenzAbsolut(out, work);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    StageMix(*this, colour, orig, out, work, thresholdA, thresholdB, "WichtungsFilterA", "WichtungsFilterB");
}

int RauschfilterLM100::ParameterInitUndCheck()
{
    // The region is taken from inRed, so that member has to be set beforehand, also when a single
    // plane is filtered.
    SetRegion(region, inRed);
    return 0;
}

int RauschfilterLM100::ParameterExit()
{
    ClearWorkPlanes(*this);
    return 0;
}

// The count is fixed and ignores both arguments; it has to be kept in line with the progress steps
// if stages are added or removed.
int RauschfilterLM100::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 15; }

int RauschfilterLM100::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return 4; }

int RauschfilterLM100::UpdateUeberwachung(const char* name, int a, int b)
{
    return NoiseProgressStep(*this, name, a, b);
}

int RauschfilterLM100::UpdateZeitTabelle(const char* text)
{
    // The step member numbers the entries across the whole run, and each entry carries the row
    // count of the current region.
    AddStep(timeTable, step, text, RegionRows(region));
    return 1;
}

int RauschfilterLM100::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    // Only the pointer is kept and the destructor does not delete it, so the caller owns the
    // monitor and must keep it alive during runs.
    monitor = newMonitor;
    return 1;
}

int RauschfilterLM100::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

int RauschfilterLM100::SetParameter(int* ints, double*)
{
    StoreNoiseParameters(*this, ints);
    return 1;
}

int RauschfilterLM100::GetParameter(int* ints, double*)
{
    ReportNoiseParameters(*this, ints);
    return 1;
}

int RauschfilterLM100::SetParameterZQIA(int* ints, double*)
{
    // A null array leaves maxGrey as it was, and the call still returns 1. The value is stored
    // without a range check.
    if (ints != nullptr)
        maxGrey = ints[0];
    return 1;
}

int RauschfilterLM100::GetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        ints[0] = maxGrey;
    return 1;
}

int RauschfilterLM100::TPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst)
{
    LowPass(type, size, src, dst);
    return 0;
}

int RauschfilterLM100::WichtungsFilterA(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structure, int threshold)
{
    return MixA(orig, smooth, structure, threshold);
}

int RauschfilterLM100::WichtungsFilterB(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structureA, int thresholdA,
                                        CI2Matrix* structureB, int thresholdB)
{
    return MixB(orig, smooth, structureA, thresholdA, structureB, thresholdB);
}
