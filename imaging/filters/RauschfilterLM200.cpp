/*
 * Smooths planes by repeating one curvature filter step as often as the pass counts ask. The three
 * run methods differ only in the shared run template they call, and each hands it Pass as the step
 * to repeat. The templates get the object itself, so its pass counts, work planes, monitor and
 * time table are the state of a run.
 */
#include "imaging/filters/RauschfilterLM200.h"

#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/filters/CurvatureRuns.h"

using namespace gravimund::filters;

namespace {

void Pass(CBereich* region, CI2Matrix* src, CI2Matrix* dst)
{
    // A new filter object is made for each pass, so no state held in it carries over to the next
    // one.
    CKrmGltFilter002().FilterungBereich(region, src, dst);
}

}  // namespace

RauschfilterLM200::~RauschfilterLM200() = default;

int RauschfilterLM200::Filterung(CI2Matrix* in, CI2Matrix* out) { return CurvatureRunOnePlane(*this, in, out, Pass); }

int RauschfilterLM200::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return CurvatureRunThreePlanes(*this, r, g, b, rOut, gOut, bOut, Pass);
}

int RauschfilterLM200::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return CurvatureRunBayer(*this, in, out, Pass);
}

int RauschfilterLM200::ParameterInitUndCheck()
{
    // Needs inRed to be set already, since the region comes from that plane.
    SetRegion(region, inRed);
    return 0;
}

int RauschfilterLM200::ParameterExit()
{
    work1.Clear();
    work2.Clear();
    return 0;
}

int RauschfilterLM200::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return CurvatureMaxSendCount(*this); }

// Follows the red pass count but never drops below 1: three passes give 3, zero passes give 1.
int RauschfilterLM200::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return std::max(passesRed, 1); }

int RauschfilterLM200::UpdateUeberwachung(const char* name, int a, int b)
{
    return NoiseProgressStep(*this, name, a, b);
}

int RauschfilterLM200::UpdateZeitTabelle(const char* text)
{
    AddStep(timeTable, step, text, RegionRows(region));
    return 1;
}

int RauschfilterLM200::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int RauschfilterLM200::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

int RauschfilterLM200::SetParameter(int* ints, double*)
{
    // The indices must match those in GetParameter, or a set read back would not restore the same
    // counts.
    StorePassCounts(*this, ints, 5, 9, 13);
    return 1;
}

int RauschfilterLM200::GetParameter(int* ints, double*)
{
    ReportPassCounts(*this, ints, 5, 9, 13);
    return 1;
}
