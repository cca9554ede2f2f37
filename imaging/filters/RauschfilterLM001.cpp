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
        FilterA1(orig, result, &work1, &own, thresholdGreen, lowPass[0], lowPass[1], lowPass[2], lowPass[3]);
    });
}

int RauschfilterLM001::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return NoiseRunThreePlanes(
        *this, r, g, b, rOut, gOut, bOut, [this](int rows, int cols) { work1.Make(rows, cols); },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int t, const int* lp) {
            FilterA1(orig, out, work, &work1, t, lp[0], lp[1], lp[2], lp[3]);
        },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int ta, int tb, const int* lp) {
            FilterB1(orig, out, work, &work1, ta, tb, lp[0], lp[1], lp[2], lp[3]);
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
            FilterA1(&work2, &work3, &work1, &own, t, lowPass[0], lowPass[1], lowPass[2], lowPass[3]);
        });
}

int RauschfilterLM001::ParameterExit()
{
    RauschfilterLM000::ParameterExit();
    own.Clear();
    return 0;
}

int RauschfilterLM001::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 18; }

int RauschfilterLM001::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return 5; }

int RauschfilterLM001::FilterA1(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch, int threshold,
                                int typeTP1, int sizeTP1, int typeTP2, int sizeTP2)
{
    TPFilter(typeTP1, sizeTP1, orig, scratch);
    UpdateUeberwachung("TP1", typeTP1, sizeTP1);
    TPFilter(typeTP2, sizeTP2, scratch, out);
    UpdateUeberwachung("TP2", typeTP2, sizeTP2);
    BildDifferenzAbsolut(out, scratch);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    TPFilter(typeTP2, sizeTP2, scratch, work);
    UpdateUeberwachung("TP2W", typeTP2, sizeTP2);
    WichtungsFilterA(orig, out, work, threshold);
    greenStructure = work;
    UpdateUeberwachung("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM001::FilterB1(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch, int thresholdA,
                                int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4)
{
    TPFilter(typeTP3, sizeTP3, orig, scratch);
    UpdateUeberwachung("TP3", typeTP3, sizeTP3);
    TPFilter(typeTP4, sizeTP4, scratch, out);
    UpdateUeberwachung("TP4", typeTP4, sizeTP4);
    BildDifferenzAbsolut(out, scratch);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    TPFilter(typeTP4, sizeTP4, scratch, work);
    UpdateUeberwachung("TP4W", typeTP4, sizeTP4);
    WichtungsFilterB(orig, out, greenStructure, thresholdA, work, thresholdB);
    UpdateUeberwachung("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}
