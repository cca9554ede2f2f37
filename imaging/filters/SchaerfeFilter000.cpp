/*
 * Sharpens a colour image by running a fixed chain of steps over planes kept as members. Run turns
 * red and blue into colour differences, puts a mean of green into outGreen as mask, sharpens and
 * desaturates per pixel, and adds the differences back. Each step is followed by a time table
 * entry and a monitor count. The caller supplies the pre-smoothing and the kind of mean, so the
 * chain can be varied without copying it.
 */
#include "imaging/filters/SchaerfeFilter000.h"

#include <algorithm>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/FarbDifferenzen.h"

using gravimund::filters::StepText;

SchaerfeFilter000::~SchaerfeFilter000() = default;

int SchaerfeFilter000::Schaerfung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [] {}, false);
}

int SchaerfeFilter000::Run(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                           CI2Matrix* bOut, const std::function<void()>& preSmoothing, bool gaussMask)
{
    // The planes are stored first because the steps, and ParameterInitUndCheck through inRed, read
    // them from the members.
    inRed = r;
    inGreen = g;
    inBlue = b;
    outRed = rOut;
    outGreen = gOut;
    outBlue = bOut;
    InitZeitTabelleUndUeberwachung("Start Schaerfung");
    if (!gravimund::filters::AllSameSize({r, g, b, rOut, gOut, bOut}))
        return 8;
    return gravimund::filters::GuardedRun(*this, [&] {
        FarbDifferenzen(&region, inRed, inGreen, inBlue, maxGrey);
        UpdateZeitTabelleUndUeberwachung(StepText("FarbDifferenzen = %d ", maxGrey).text);
        // Runs after the colour differences exist and before the mask is made, so any change it
        // makes to green also reaches the mask.
        preSmoothing();
        // outGreen holds the mask until the pixel step overwrites it with the result. It must not
        // be the same plane as inGreen, or their difference would be 0 everywhere.
        gravimund::filters::Mean(gaussMask, filterLength, inGreen, outGreen);
        UpdateZeitTabelleUndUeberwachung(StepText("KastenMittelung FilterLen = %d ", filterLength).text);
        // A non-zero code is thrown to leave the lambda, so the colour sums are not formed from
        // unfinished planes.
        if (const int code = SchaerfungPlusEntsaettigung())
            throw code;
        UpdateZeitTabelleUndUeberwachung(StepText("SchaerfungPlusEntsaettigung S %d/%d E %d/%d ", sharpenGain,
                                                  gravimund::filters::PowerOfTwo(sharpenShift), desaturationGain,
                                                  gravimund::filters::PowerOfTwo(desaturationShift))
                                             .text);
        FarbSummenMitGrenze(&region, outRed, outGreen, outBlue, maxGrey);
        UpdateZeitTabelleUndUeberwachung(StepText("FarbSummenMitGrenze GwMax= %d ", maxGrey).text);
    });
}

int SchaerfeFilter000::SchaerfungPlusEntsaettigung()
{
    // Uses the detail undamped. With green 1000, mask 900, gain 3 and shift 2, d is 100 and green
    // becomes 1000 + (300 >> 2) = 1075. With desaturation gain 1 and shift 1, a colour difference
    // of 16000 moves by 50 to 16050 when maxGrey is 16383.
    return SharpenPixels([](int d, int) { return d; });
}

int SchaerfeFilter000::ParameterInitUndCheck()
{
    gravimund::filters::SetRegion(region, inRed);
    return 0;
}

int SchaerfeFilter000::ParameterExit() { return 0; }

// Matches the four counted steps in Run; the start entry is not counted, and steps added by a
// pre-smoothing would need a higher number.
int SchaerfeFilter000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 4; }

int SchaerfeFilter000::InitZeitTabelleUndUeberwachung(const char* text)
{
    if (timeTable != nullptr) {
        step = 0;
        timeTable->Reset();
        gravimund::filters::AddStep(timeTable, step, text, gravimund::filters::RegionRows(region));
    }
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(100);
    return 0;
}

int SchaerfeFilter000::UpdateZeitTabelleUndUeberwachung(const char* text)
{
    UpdateZeitTabelle(text);
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(100);
    return 1;
}

int SchaerfeFilter000::UpdateZeitTabelle(const char* text)
{
    gravimund::filters::AddStep(timeTable, step, text, gravimund::filters::RegionRows(region));
    return 0;
}

int SchaerfeFilter000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 0;
}

int SchaerfeFilter000::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 0;
}

int SchaerfeFilter000::SetAblaufUeberwachungUndZeitTabelle(AblaufUeberwachung* newMonitor, CTimeTable* table)
{
    SetAblaufUeberwachung(newMonitor);
    SetZeitTabelle(table);
    return 0;
}

int SchaerfeFilter000::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        // The array needs at least eight entries, of which 5 and 6 are not read. A length of 0
        // becomes 1 and a shift of -2 becomes 0, while the gains are taken unchecked and may be
        // negative.
        filterLength = std::max(ints[0], 1);
        sharpenGain = ints[1];
        sharpenShift = std::max(ints[2], 0);
        desaturationGain = ints[3];
        desaturationShift = std::max(ints[4], 0);
        meanType = ints[7];
    }
    return 1;
}

int SchaerfeFilter000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        // Returns the limited values, not the ones passed in, and leaves entries 5 and 6
        // untouched.
        ints[0] = filterLength;
        ints[1] = sharpenGain;
        ints[2] = sharpenShift;
        ints[3] = desaturationGain;
        ints[4] = desaturationShift;
        ints[7] = meanType;
    }
    return 1;
}

int SchaerfeFilter000::SetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        maxGrey = ints[0];
    return 1;
}

int SchaerfeFilter000::GetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        ints[0] = maxGrey;
    return 1;
}
