#pragma once
// The edge-weighted noise filter that measures structure by the fast two-pixel gradient of the
// first low-pass and mixes the unfiltered plane with its second low-pass (taken of the
// unfiltered plane). The gradient leaves the outer two rows and columns of the map as the work
// plane held them.
#include "imaging/filters/RauschfilterLM000.h"

class GRAVIMUND_API RauschfilterLM010 : public RauschfilterLM000 {
public:
    RauschfilterLM010() = default;
    ~RauschfilterLM010() override;

    int FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1, int sizeTP1, int typeTP2,
                int sizeTP2) override;
    int FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int typeTP3,
                int sizeTP3, int typeTP4, int sizeTP4) override;

private:
    void GradientStage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                       const int* lp);
};
