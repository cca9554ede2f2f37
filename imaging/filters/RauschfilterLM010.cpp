/*
 * Smooths one plane while sparing structure, working in the two buffers the caller passes. FilterA
 * and FilterB pack their low-pass settings into one array and hand over to GradientStage, which
 * uses out twice: first as the source of the gradient, then as the smoothed plane of the mix. The
 * work plane carries the structure map from the gradient step to StageMix.
 */
#include "imaging/filters/RauschfilterLM010.h"

#include "imaging/base/Gradienten.h"
#include "imaging/filters/NoiseRuns.h"

using namespace gravimund::filters;

RauschfilterLM010::~RauschfilterLM010() = default;

int RauschfilterLM010::FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1,
                               int sizeTP1, int typeTP2, int sizeTP2)
{
    const int lp[4] = {typeTP1, sizeTP1, typeTP2, sizeTP2};
    // This stage has a single threshold, so the second one is passed as 0.
    GradientStage(false, orig, out, work, threshold, 0, lp);
    return 0;
}

int RauschfilterLM010::FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int typeTP3, int sizeTP3, int typeTP4, int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    GradientStage(true, orig, out, work, thresholdA, thresholdB, lp);
    return 0;
}

void RauschfilterLM010::GradientStage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA,
                                      int thresholdB, const int* lp)
{
    const StageNames names = NamesOf(colour);
    TPFilter(lp[0], lp[1], orig, out);
    UpdateUeberwachung(names.first, lp[0], lp[1]);
    SchnellerGradientBM(out, work);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    // Overwrites the first low-pass in out, which is allowed only because its gradient already
    // lies in work.
    TPFilter(lp[2], lp[3], orig, out);
    UpdateUeberwachung(names.second, lp[2], lp[3]);
    StageMix(*this, colour, orig, out, work, thresholdA, thresholdB, "WichtungsFilterA", "WichtungsFilterB");
}
