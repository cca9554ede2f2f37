/*
 * Filters one plane with row operations only up to the mix, using four buffers besides the input.
 * GradientStage smooths the rows into l, takes their gradient into d, and derives from it the
 * weights in w and their row sums in n for the normalised mean. The mix then needs orig, that mean
 * and the untouched gradient in d.
 */
#include "imaging/filters/RauschfilterLM013.h"

#include "imaging/base/BildArithmetik.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/Gradienten.h"
#include "imaging/filters/NoiseRuns.h"

RauschfilterLM013::~RauschfilterLM013() = default;

void RauschfilterLM013::GradientStage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w,
                                      CI2Matrix* n, CI2Matrix* l, int thresholdA, int thresholdB, int type, int size,
                                      int meanSize)
{
    // FilterAT passes thresholdB as 0, so its complement has to come from thresholdA.
    const int complement = colour ? thresholdB : thresholdA;
    ZeilenTPFilter(type, size, orig, l);
    UpdateUeberwachung(colour ? "TP3" : "TP1", type, size);
    ZeilenGradientBM(l, d);
    UpdateUeberwachung("AbsDifferenzWaagerecht2", 0, 0);
    // The complement changes its plane in place, so it works on a copy; d must keep the plain
    // gradient for StageMix.
    SchnelleBildCopy(d, w);
    GrauwertKomplement(complement, w);
    UpdateUeberwachung("Komplement", complement, complement);
    ZeilenTPFilter(2, meanSize, w, n);
    UpdateUeberwachung("FilterNormierung", 2, meanSize);
    NormierteMittelung(meanSize, orig, out, w, n);
    UpdateUeberwachung("FilterNormierung", meanSize, meanSize);
    // From here w no longer holds weights but the smoothed plane of the mix, and SpiegelKopie
    // later takes it back to out.
    SchnelleBildCopy(out, w);
    UpdateUeberwachung("SchnelleBildCopy", thresholdA, 0);
    gravimund::filters::StageMix(*this, colour, orig, w, d, thresholdA, thresholdB, "WichtungsFilterAT",
                                 "WichtungsFilterBT");
    SpiegelKopie(w, out);
    UpdateUeberwachung("BildSpiegelung", thresholdA, 0);
}

int RauschfilterLM013::FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                CI2Matrix* l, int threshold, int typeTP1, int sizeTP1, int, int sizeTP2)
{
    // The type of the second low-pass is ignored, as the weighted mean uses type 2; only its size
    // counts.
    GradientStage(false, orig, out, d, w, n, l, threshold, 0, typeTP1, sizeTP1, sizeTP2);
    return 0;
}

int RauschfilterLM013::FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                CI2Matrix* l, int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int,
                                int sizeTP4)
{
    GradientStage(true, orig, out, d, w, n, l, thresholdA, thresholdB, typeTP3, sizeTP3, sizeTP4);
    return 0;
}
