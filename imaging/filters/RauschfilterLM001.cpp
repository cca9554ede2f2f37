/*
 * Runs one plane, three planes or a Bayer mosaic through one shared stage: the NoiseRun helpers
 * drive the run and call back into lambdas that size the work planes and filter. The stage needs
 * two auxiliary planes, one for the structure map and one as scratch, and which members play these
 * roles differs between the forms. ParameterExit releases them together with those of the base
 * class.
 */
#include "imaging/filters/RauschfilterLM001.h"

#include "imaging/base/BildArithmetik.h"
#include "imaging/filters/NoiseRuns.h"

using namespace gravimund::filters;

RauschfilterLM001::~RauschfilterLM001() = default;

int RauschfilterLM001::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunOnePlane(*this, in, out, [this](CI2Matrix* orig, CI2Matrix* result) {
        work1.Make(orig->rows, orig->cols);
        own.Make(orig->rows, orig->cols);
        // work1 receives the structure map and own is scratch here; in the three-plane form work1
        // is the scratch plane and own is not sized at all.
        Stage(false, orig, result, &work1, &own, thresholdGreen, 0, lowPass);
    });
}

int RauschfilterLM001::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return NoiseRunThreePlanes(
        *this, r, g, b, rOut, gOut, bOut, [this](int rows, int cols) { work1.Make(rows, cols); },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int t, const int* lp) {
            Stage(false, orig, out, work, &work1, t, 0, lp);
        },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int ta, int tb, const int* lp) {
            Stage(true, orig, out, work, &work1, ta, tb, lp);
        },
        1, [] {});
}

int RauschfilterLM001::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunBayer(
        *this, in, out,
        [this](int rows, int cols) {
            work1.Make(rows, cols);
            work2.Make(rows, cols);
            work3.Make(rows, cols);
            own.Make(rows, cols);
        },
        [this](int t) {
            Stage(false, &work2, &work3, &work1, &own, t, 0, lowPass);
        });
}

int RauschfilterLM001::ParameterExit()
{
    RauschfilterLM000::ParameterExit();
    own.Clear();
    return 0;
}

int RauschfilterLM001::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 18; }

// Stage reports four steps itself and the mix adds the fifth.
int RauschfilterLM001::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return 5; }

void RauschfilterLM001::Stage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch,
                              int thresholdA, int thresholdB, const int* lp)
{
    const StageNames names = NamesOf(colour);
    TPFilter(lp[0], lp[1], orig, scratch);
    UpdateUeberwachung(names.first, lp[0], lp[1]);
    TPFilter(lp[2], lp[3], scratch, out);
    UpdateUeberwachung(names.second, lp[2], lp[3]);
    // The difference replaces the first smoothing in scratch, so the second low-pass has to read
    // scratch before this step. With 100 after the first low-pass and 90 after the second, scratch
    // becomes 10 while out keeps 90 for the mix.
    BildDifferenzAbsolut(out, scratch);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    TPFilter(lp[2], lp[3], scratch, work);
    UpdateUeberwachung(names.map, lp[2], lp[3]);
    StageMix(*this, colour, orig, out, work, thresholdA, thresholdB, "WichtungsFilterA", "WichtungsFilterB");
}
