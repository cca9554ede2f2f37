#pragma once
// The edge-weighted noise filter whose structure map is smoothed once more, with the second
// low-pass of its stage, before it decides the mix. Its stages use a scratch plane besides the
// work plane.
#include "imaging/filters/RauschfilterLM000.h"

class GRAVIMUND_API RauschfilterLM001 : public RauschfilterLM000 {
public:
    RauschfilterLM001() = default;
    ~RauschfilterLM001() override;

    int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    int FilterungBayermask(CI2Matrix* in, CI2Matrix* out) override;
    // Also releases the own plane.
    int ParameterExit() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane) override;

    // The stages: the low-passes through scratch into out, the difference in scratch, its
    // low-pass into work (the structure map), then the mix.
    int FilterA1(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch, int threshold, int typeTP1,
                 int sizeTP1, int typeTP2, int sizeTP2);
    int FilterB1(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch, int thresholdA, int thresholdB,
                 int typeTP3, int sizeTP3, int typeTP4, int sizeTP4);

    gravimund::filters::WorkPlane own;
};
