/*
 * Smooths three colour planes while keeping colour detail that is strong compared with the detail
 * in green. A run turns the planes into colour differences, smooths each of them, mixes red and
 * blue with their smoothed forms, copies green through unsmoothed and forms the colour sums again.
 * The steps share the plane pointers, region and parameters held in the object, so one object
 * serves one run at a time. Each step is reported to the optional time table and monitor.
 */
#include "imaging/filters/KantenGlaettung000.h"

#include <algorithm>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/filters/EdgeRules.h"

using namespace gravimund::filters;

KantenGlaettung000::~KantenGlaettung000() = default;

int KantenGlaettung000::Run(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                            CI2Matrix* bOut, const std::function<void()>& body)
{
    inRed = r;
    inGreen = g;
    inBlue = b;
    outRed = rOut;
    outGreen = gOut;
    outBlue = bOut;
    InitZeitTabelleUndUeberwachung("Start Schaerfung");
    // The start is logged before this check, so a call refused with 8 still resets the table and
    // leaves an entry. The body runs only after GuardedRun has set the region through
    // ParameterInitUndCheck.
    if (!AllSameSize({r, g, b, rOut, gOut, bOut}))
        return 8;
    return GuardedRun(*this, body);
}

void KantenGlaettung000::ColourDifferences()
{
    FarbDifferenzen(&region, inRed, inGreen, inBlue, maxGrey);
    UpdateZeitTabelleUndUeberwachung(StepText("FarbDifferenzen = %d ", maxGrey).text);
}

void KantenGlaettung000::ColourSums()
{
    FarbSummenMitGrenze(&region, outRed, outGreen, outBlue, maxGrey);
    UpdateZeitTabelleUndUeberwachung(StepText("FarbSummenMitGrenze GwMax= %d ", maxGrey).text);
}

void KantenGlaettung000::Smooth(CI2Matrix* in, CI2Matrix* out)
{
    // Any nonzero type selects Gauss here, whereas LowPass does so for type 1 only.
    const bool gauss = filterType != 0;
    Mean(gauss, filterLength, in, out);
    UpdateZeitTabelleUndUeberwachung(
        StepText(gauss ? "GaussMittelung FilterLen = %d " : "KastenMittelung FilterLen = %d ", filterLength).text);
}

void KantenGlaettung000::CopyGreen(const char* text)
{
    SchnelleBildCopy(inGreen, outGreen);
    UpdateZeitTabelleUndUeberwachung(text);
}

void KantenGlaettung000::SmoothAndMix()
{
    Smooth(inRed, outRed);
    Smooth(inGreen, outGreen);
    Smooth(inBlue, outBlue);
    // Both mixes need the smoothed green still in outGreen, so they must run before CopyGreen
    // overwrites it.
    Glaettung0(inRed, inGreen, outRed, outGreen);
    UpdateZeitTabelleUndUeberwachung("Glaettung0 ");
    Glaettung0(inBlue, inGreen, outBlue, outGreen);
    UpdateZeitTabelleUndUeberwachung("Glaettung0 ");
}

int KantenGlaettung000::Glaettung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [this] {
        ColourDifferences();
        SmoothAndMix();
        // Replaces the smoothed green, so that ColourSums adds the differences to the unsmoothed
        // plane.
        CopyGreen("SchnelleBildCopy ");
        ColourSums();
    });
}

// Overwrites xs with a mix in which x weighs |x - xs| and xs weighs |g - gs|. For x = 120, xs =
// 100, g = 210, gs = 200 the weights are 20 and 10, giving (2400 + 1000) / 30 = 113. Where green
// equals its smoothed value, x stays. The result is 0 even if the sizes differ and nothing is
// written.
int KantenGlaettung000::Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs)
{
    EdgePixels(x, g, xs, gs, [](int64_t cx, int64_t cg, int64_t sx, int64_t sg) {
        return EdgeMix(cx, sx, std::llabs(cx - sx), std::llabs(cg - sg));
    });
    return 0;
}

int KantenGlaettung000::ParameterInitUndCheck()
{
    SetRegion(region, inRed);
    return 0;
}

int KantenGlaettung000::ParameterExit() { return 0; }

// Matches the steps Glaettung reports after its start entry: differences, three smoothings, two
// mixes, the green copy and the sums.
int KantenGlaettung000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 8; }

int KantenGlaettung000::InitZeitTabelleUndUeberwachung(const char* text)
{
    if (timeTable != nullptr) {
        step = 0;
        timeTable->Reset();
    }
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(100);
    UpdateZeitTabelleUndUeberwachung(text);
    return 0;
}

// AddStep advances step only when a table is attached; the monitor is counted on independently of
// it.
int KantenGlaettung000::UpdateZeitTabelleUndUeberwachung(const char* text)
{
    AddStep(timeTable, step, text, RegionRows(region));
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(100);
    return 1;
}

int KantenGlaettung000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int KantenGlaettung000::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

int KantenGlaettung000::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        // ints needs at least 8 entries, as indices 0 and 7 are read. Lengths below 1 are stored
        // as 1, and GetParameter returns that stored value.
        filterLength = std::max(ints[0], 1);
        filterType = ints[7];
    }
    return 1;
}

int KantenGlaettung000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = filterLength;
        ints[7] = filterType;
    }
    return 1;
}

int KantenGlaettung000::SetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        maxGrey = ints[0];
    return 1;
}

int KantenGlaettung000::GetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        ints[0] = maxGrey;
    return 1;
}
