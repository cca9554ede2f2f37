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

    gravimund::filters::WorkPlane own;

private:
    // Both stages: the low-passes through scratch into out, the difference in scratch, its
    // low-pass into work (the structure map), then the mix; colour selects TP3/TP4 and mixing B.
    void Stage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, CI2Matrix* scratch, int thresholdA,
               int thresholdB, const int* lp);
};
