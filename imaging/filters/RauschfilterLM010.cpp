#include "imaging/filters/RauschfilterLM010.h"

#include "imaging/filters/FastGradients.h"

RauschfilterLM010::~RauschfilterLM010() = default;

int RauschfilterLM010::FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1,
                               int sizeTP1, int typeTP2, int sizeTP2)
{
    TPFilter(typeTP1, sizeTP1, orig, out);
    UpdateUeberwachung("TP1", typeTP1, sizeTP1);
    gravimund::filters::SchnellerGradientBM(out, work);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    TPFilter(typeTP2, sizeTP2, orig, out);
    UpdateUeberwachung("TP2", typeTP2, sizeTP2);
    WichtungsFilterA(orig, out, work, threshold);
    greenStructure = work;
    UpdateUeberwachung("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM010::FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int typeTP3, int sizeTP3, int typeTP4, int sizeTP4)
{
    TPFilter(typeTP3, sizeTP3, orig, out);
    UpdateUeberwachung("TP3", typeTP3, sizeTP3);
    gravimund::filters::SchnellerGradientBM(out, work);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    TPFilter(typeTP4, sizeTP4, orig, out);
    UpdateUeberwachung("TP4", typeTP4, sizeTP4);
    WichtungsFilterB(orig, out, greenStructure, thresholdA, work, thresholdB);
    UpdateUeberwachung("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}
