/*
 * Repeats a curvature-adaptive smoothing over one plane, three colour planes or a mosaic. The
 * Filterung methods hand the object and a single-pass callable to shared run templates, and the
 * pass comes back to the virtual Glaettung for a region, so a derived class changes the smoothing
 * by overriding that method. Planes, region, step and work planes are members, so an object serves
 * one run at a time.
 */
#include "imaging/filters/RauschfilterKrmGlt.h"

#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/filters/CurvatureRuns.h"

using namespace gravimund::filters;

namespace {

// The callable refers to the filter and must not outlive it. It drops the result of Glaettung, so
// a pass can stop a run only by raising a code.
auto PassOf(RauschfilterKrmGlt000& f)
{
    return [&f](CBereich* region, CI2Matrix* src, CI2Matrix* dst) { f.Glaettung(region, src, dst); };
}

// A strength-driven curvature filter, made with 1 and then given the strength.
template <class Filter>
Filter WithStrength(int strength)
{
    Filter filter(1);
    filter.offset = strength;
    return filter;
}

}  // namespace

RauschfilterKrmGlt000::~RauschfilterKrmGlt000() = default;

int RauschfilterKrmGlt000::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return CurvatureRunOnePlane(*this, in, out, PassOf(*this));
}

int RauschfilterKrmGlt000::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                     CI2Matrix* bOut)
{
    return CurvatureRunThreePlanes(*this, r, g, b, rOut, gOut, bOut, PassOf(*this));
}

int RauschfilterKrmGlt000::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return CurvatureRunBayer(*this, in, out, PassOf(*this));
}

int RauschfilterKrmGlt000::Glaettung(CI2Matrix* src, CI2Matrix* dst)
{
    // A fresh filter object for each call means no filter state carries over from one pass to the
    // next.
    CKrmGltFilter002().Filterung(src, dst);
    return 0;
}

int RauschfilterKrmGlt000::Glaettung(CBereich* area, CI2Matrix* src, CI2Matrix* dst)
{
    CKrmGltFilter002().FilterungBereich(area, src, dst);
    return 0;
}

int RauschfilterKrmGlt000::ParameterInitUndCheck()
{
    // The region is set against the red input, so inRed has to be assigned before this call.
    SetRegion(region, inRed);
    return 0;
}

int RauschfilterKrmGlt000::ParameterExit()
{
    work1.Clear();
    work2.Clear();
    return 0;
}

int RauschfilterKrmGlt000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return CurvatureMaxSendCount(*this); }

// A red count of 0 or below still counts as one pass; the arguments have no influence.
int RauschfilterKrmGlt000::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return std::max(passesRed, 1); }

int RauschfilterKrmGlt000::UpdateUeberwachung(const char* name, int a, int b)
{
    return NoiseProgressStep(*this, name, a, b);
}

int RauschfilterKrmGlt000::UpdateZeitTabelle(const char* text)
{
    AddStep(timeTable, step, text, RegionRows(region));
    return 1;
}

int RauschfilterKrmGlt000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    // The monitor is borrowed: it is never released here and must outlive the runs that use it.
    // Copies of the filter share it, and the same holds for the time table.
    monitor = newMonitor;
    return 1;
}

int RauschfilterKrmGlt000::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

int RauschfilterKrmGlt000::SetParameter(int* ints, double*)
{
    StorePassCounts(*this, ints, 31, 32, 33);
    return 1;
}

int RauschfilterKrmGlt000::GetParameter(int* ints, double*)
{
    ReportPassCounts(*this, ints, 31, 32, 33);
    return 1;
}

RauschfilterKrmGlt001::~RauschfilterKrmGlt001() = default;

int RauschfilterKrmGlt001::Glaettung(CI2Matrix* src, CI2Matrix* dst)
{
    WithStrength<CKrmGltFilter006>(strength).Filterung(src, dst);
    return 0;
}

int RauschfilterKrmGlt001::Glaettung(CBereich* area, CI2Matrix* src, CI2Matrix* dst)
{
    WithStrength<CKrmGltFilter006>(strength).FilterungBereich(area, src, dst);
    return 0;
}

int RauschfilterKrmGlt001::SetParameter(int* ints, double* doubles)
{
    // The pass counts go to the base class first, then int 34 is read, so a given array needs at
    // least 35 entries. Without an array the strength stays as it was.
    RauschfilterKrmGlt000::SetParameter(ints, doubles);
    if (ints != nullptr)
        strength = ints[34];
    return 1;
}

int RauschfilterKrmGlt001::GetParameter(int* ints, double* doubles)
{
    RauschfilterKrmGlt000::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[34] = strength;
    return 1;
}

RauschfilterKrmGlt002::~RauschfilterKrmGlt002() = default;

int RauschfilterKrmGlt002::Glaettung(CI2Matrix* src, CI2Matrix* dst)
{
    // Only the curvature filter differs from 001; the strength and its place in the parameters are
    // inherited.
    WithStrength<CKrmGltFilter008>(strength).Filterung(src, dst);
    return 0;
}

int RauschfilterKrmGlt002::Glaettung(CBereich* area, CI2Matrix* src, CI2Matrix* dst)
{
    WithStrength<CKrmGltFilter008>(strength).FilterungBereich(area, src, dst);
    return 0;
}
