#pragma once
// The separable noise filter that measures structure by the horizontal two-pixel gradient of
// the first row low-pass and takes the weighted row mean of the unfiltered plane. It reports
// the counts of RauschfilterLM003 but makes fewer steps (53 and 17).
#include "imaging/filters/RauschfilterLM003.h"

class GRAVIMUND_API RauschfilterLM013 : public RauschfilterLM003 {
public:
    ~RauschfilterLM013() override;
    int FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l, int threshold,
                 int typeTP1, int sizeTP1, int typeTP2, int sizeTP2) override;
    int FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                 int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4) override;

private:
    void GradientStage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                       CI2Matrix* l, int thresholdA, int thresholdB, int type, int size, int meanSize);
};
