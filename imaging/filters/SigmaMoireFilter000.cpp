/*
 * Runs the moire removal and its two diagnostic outputs through one frame, Run, which stores the
 * planes in members, checks them, makes three work planes, executes the given body and releases
 * the work planes again. The bodies classify each input plane through the virtual Klassifizierung,
 * so a variant changes every run by overriding that one method. Failures inside a body travel as
 * raised integers and become the return code in Run. Because planes, work planes and the step
 * number are members, one object can serve only one run at a time.
 */
#include "imaging/filters/SigmaMoireFilter000.h"

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/algorithms/KastenFilter002.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/ParallelerGradientenBetrag.h"
#include "imaging/colour/FarbTon.h"

using gravimund::filters::StepText;

namespace {

// The scale of the colour shares between Farb_Ton1 and its inverse.
constexpr int kShareScale = 32767;

// The filter's result is dropped because its failures arrive as raised integers, which Run
// catches.
void Box(int n, CI2Matrix* src, CI2Matrix* dst)
{
    KastenFilter000().KastenMittelung(n, src, dst);
}

}  // namespace

// The time table exists from construction on, so the logging uses it without a null test.
SigmaMoireFilter000::SigmaMoireFilter000() : timeTable(std::make_unique<CTimeTable>()) {}

// The image planes and the monitor are shared with the source, as only pointers are copied. The
// work planes stay empty, since they carry data only during a run.
SigmaMoireFilter000::SigmaMoireFilter000(const SigmaMoireFilter000& other)
    : redIn(other.redIn),
      greenIn(other.greenIn),
      blueIn(other.blueIn),
      redOut(other.redOut),
      greenOut(other.greenOut),
      blueOut(other.blueOut),
      monitor(other.monitor),
      rows(other.rows),
      cols(other.cols),
      step(other.step),
      timeTable(std::make_unique<CTimeTable>(*other.timeTable)),
      gwMax(other.gwMax),
      len(other.len),
      swl(other.swl)
{
}

SigmaMoireFilter000& SigmaMoireFilter000::operator=(const SigmaMoireFilter000& other)
{
    // Past this test the entries are assigned into the existing time table, so a pointer obtained
    // from GetZeitTabelle stays valid. The work planes are left alone.
    if (this == &other)
        return *this;
    redIn = other.redIn;
    greenIn = other.greenIn;
    blueIn = other.blueIn;
    redOut = other.redOut;
    greenOut = other.greenOut;
    blueOut = other.blueOut;
    monitor = other.monitor;
    rows = other.rows;
    cols = other.cols;
    step = other.step;
    *timeTable = *other.timeTable;
    gwMax = other.gwMax;
    len = other.len;
    swl = other.swl;
    return *this;
}

SigmaMoireFilter000::~SigmaMoireFilter000() = default;

int SigmaMoireFilter000::UpdateZeitTabelle(const char* text)
{
    timeTable->AddEintrag(step, StepText("%s : %d %d %d %d ", text, rows, cols, 0, 0).text);
    ++step;
    return 1;
}

void SigmaMoireFilter000::CountedStep(const char* text)
{
    // The entry is written before the monitor is told, because the monitor may raise its abort
    // code; the table then still shows the last step reached.
    UpdateZeitTabelle(text);
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(100);
}

int SigmaMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int SigmaMoireFilter000::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        len = ints[0] > 0 ? ints[0] : 1;
        // The comparison with Swl is strict, so at the smallest threshold of 1 only pixels with a
        // classification of 0 are smoothed.
        swl = ints[1] > 0 ? ints[1] : 1;
    }
    return 1;
}

int SigmaMoireFilter000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = len;
        ints[1] = swl;
    }
    return 1;
}

int SigmaMoireFilter000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    // Three classifications of 5 steps, 2 sums, 3 copies, the colour transform, 2 corrections of 2
    // steps and the inverse transform: 15+2+3+1+4+1 = 26. The start entry is not counted because
    // it bypasses CountedStep.
    return 26;
}

// Null outputs pass, since some runs leave them out; whoever needs an output must test it before
// calling Run. All size checks come before the first allocation.
int SigmaMoireFilter000::ParameterInitUndCheck()
{
    if (redIn == nullptr || redIn->data == nullptr)
        return 8;
    rows = redIn->rows;
    cols = redIn->cols;
    // The steps take every plane at the red input's size without looking again.
    for (const CI2Matrix* plane : {greenIn, blueIn, redOut, greenOut, blueOut})
        if (plane != nullptr && !gravimund::filters::SameSize(redIn, plane))
            return 8;
    try {
        scratch.Make(rows, cols);
        sum.Make(rows, cols);
        second.Make(rows, cols);
    } catch (int code) {
        // Run does not call ParameterExit when the check fails, so planes already made have to be
        // released here.
        ParameterExit();
        return code;
    }
    return 0;
}

int SigmaMoireFilter000::ParameterExit()
{
    scratch.Clear();
    sum.Clear();
    second.Clear();
    return 1;
}

template <class Body>
int SigmaMoireFilter000::Run(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut, CI2Matrix* gOut,
                             CI2Matrix* bOut, Body body)
{
    // The members are set first because both the check and the bodies read the planes from them.
    redIn = rIn;
    greenIn = gIn;
    blueIn = bIn;
    redOut = rOut;
    greenOut = gOut;
    blueOut = bOut;
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(100);
    // The table and its numbering start afresh, so after a run the table describes that run alone.
    timeTable->Reset();
    step = 0;
    // Logged before the check stores the new size, so this entry shows the rows and cols of the
    // previous run, or 0 0 on the first.
    UpdateZeitTabelle("Start Sigma");
    // The three inputs are always used; an output only by the runs that name it.
    if (greenIn == nullptr || blueIn == nullptr)
        return 8;
    const int code = ParameterInitUndCheck();
    if (code != 0)
        return code;
    try {
        body();
    } catch (int raised) {
        ParameterExit();
        return raised;
    }
    ParameterExit();
    return 0;
}

int SigmaMoireFilter000::Korrektur(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                                   CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (rOut == nullptr || gOut == nullptr || bOut == nullptr)
        return 8;
    return Run(rIn, gIn, bIn, rOut, gOut, bOut, [this] {
        // Red goes straight into sum and so replaces its content; green and blue pass through
        // second and are added. Scratch is overwritten by each call.
        Klassifizierung(redIn, &scratch, &sum);
        Klassifizierung(greenIn, &scratch, &second);
        BildSumme(gwMax, &second, &sum);
        CountedStep(StepText("Korrektur BildSumme GwMax = %d ", gwMax).text);
        Klassifizierung(blueIn, &scratch, &second);
        BildSumme(gwMax, &second, &sum);
        CountedStep(StepText("Korrektur BildSumme GwMax = %d ", gwMax).text);
        // The inputs are copied only after they have been classified, and from here on the work is
        // done in place on the outputs.
        SchnelleBildCopy(redIn, redOut);
        CountedStep("Korrektur SchnelleBildCopy");
        SchnelleBildCopy(greenIn, greenOut);
        CountedStep("Korrektur SchnelleBildCopy");
        SchnelleBildCopy(blueIn, blueOut);
        CountedStep("Korrektur SchnelleBildCopy");
        Farb_Ton1(redOut, greenOut, blueOut, kShareScale);
        CountedStep(StepText("Farb_Ton1  GwMax = %d ", kShareScale).text);
        // Both shares are tested against the same sum, so red and blue are smoothed at the same
        // pixels. Green is left out and keeps the value the inverse transform needs.
        Korrektur(redOut, &scratch, &sum);
        Korrektur(blueOut, &scratch, &sum);
        // Must use the same scale as the forward transform, or the shares would be turned back
        // into wrong grey values.
        Farb_Ton1Invers(redOut, greenOut, blueOut, kShareScale);
        CountedStep(StepText("Farb_Ton1Invers  GwMax = %d ", kShareScale).text);
    });
}

int SigmaMoireFilter000::Homogenitaet(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* out)
{
    if (out == nullptr)
        return 8;
    return Run(rIn, gIn, bIn, nullptr, nullptr, nullptr, [this, out] {
        // This output is not stored in a member, so the check in ParameterInitUndCheck does not
        // cover it. The raised 8 is caught by Run, which also releases the work planes.
        if (!gravimund::filters::SameSize(redIn, out))
            throw 8;
        Klassifizierung(redIn, &scratch, &sum);
        // Here out does the accumulating and sum only holds one plane at a time: out starts as
        // green, then red is added, then sum is reused for blue.
        Klassifizierung(greenIn, &scratch, out);
        BildSumme(gwMax, &sum, out);
        Klassifizierung(blueIn, &scratch, &sum);
        BildSumme(gwMax, &sum, out);
    });
}

int SigmaMoireFilter000::Homogenitaet(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                                      CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (rOut == nullptr || gOut == nullptr || bOut == nullptr)
        return 8;
    return Run(rIn, gIn, bIn, rOut, gOut, bOut, [this] {
        // An output must not be one of the inputs: the classification writes its result plane
        // before it has finished reading x, and green and blue are read after red's output is
        // written.
        Klassifizierung(redIn, &scratch, redOut);
        Klassifizierung(greenIn, &scratch, greenOut);
        Klassifizierung(blueIn, &scratch, blueOut);
    });
}

int SigmaMoireFilter000::Korrektur(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c)
{
    // The means go to work first, so each is taken from unsmoothed neighbours; replacing pixels
    // while averaging would feed results back into later means.
    Box(len, x, work);
    CountedStep(StepText("Korrektur Kasten0 Len = %d ", len).text);
    // On a size mismatch nothing is replaced, yet the step is still logged and counted. With Swl =
    // 20 a classification of 19 takes the mean and one of 20 keeps its pixel.
    if (gravimund::filters::AllSameSize({x, work, c})) {
        const size_t count = static_cast<size_t>(x->rows) * static_cast<size_t>(x->cols);
        for (size_t i = 0; i < count; ++i)
            if (c->data[i] < swl)
                x->data[i] = work->data[i];
    }
    CountedStep(StepText("Korrektur Differenz Swl = %d ", swl).text);
    return 1;
}

// The result is in work, not in c. c first holds the box mean of x, then the absolute deviation
// from it: a pixel of 520 over a mean of 500 leaves 20. Work receives the box mean of those
// deviations, and the caller's second level then overwrites c.
void SigmaMoireFilter000::LocalDeviation(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c)
{
    Box(len, x, c);
    CountedStep(StepText("Klassifizierung Kasten0 Len = %d ", len).text);
    BildDifferenzBetrag(x, c);
    CountedStep("Klassifizierung BildDifferenzAbsolut");
    KastenFilter002().KastenMittelung(len, c, work);
    CountedStep(StepText("Klassifizierung Kasten2 Len = %d ", len).text);
}

int SigmaMoireFilter000::Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c)
{
    LocalDeviation(x, work, c);
    // The second level repeats the idea on the deviations: where work is 12 and its own mean is 9,
    // c becomes 3. Evenly strong variation therefore scores low, and changes in its strength score
    // high.
    Box(len, work, c);
    CountedStep(StepText("Klassifizierung Kasten0 Len = %d ", len).text);
    BildDifferenzBetrag(work, c);
    CountedStep("Klassifizierung BildDifferenzAbsolut");
    return 1;
}

int SigmaMoireFilter000::RelativeGradientLevel(Gradient gradient, const char* text, CI2Matrix* x, CI2Matrix* work,
                                               CI2Matrix* c)
{
    LocalDeviation(x, work, c);
    // The distance is twice the box length, 20 for the default of 10. The text serves as a format
    // and needs exactly one %d for it.
    gradient(2 * len, work, c);
    CountedStep(StepText(text, 2 * len).text);
    return 1;
}

SigmaMoireFilter003::~SigmaMoireFilter003() = default;

int SigmaMoireFilter003::Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c)
{
    return RelativeGradientLevel(&ParallelerGradientenBetragRelativ,
                                 "Klassifizierung ParallelerGradientenBetragRelativ Len = %d ", x, work, c);
}

int SigmaMoireFilter003::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    // The gradient replaces two steps by one, so each of the three classifications takes 4 steps
    // instead of 5: 26 - 3 = 23.
    return 23;
}

SigmaMoireFilter004::~SigmaMoireFilter004() = default;

int SigmaMoireFilter004::Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c)
{
    return RelativeGradientLevel(&ParallelerGradientenBetragRelativ1,
                                 "Klassifizierung ParallelerGradientenBetragRelativ1 Len = %d ", x, work, c);
}

int SigmaMoireFilter004::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return 23;
}
