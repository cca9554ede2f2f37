#pragma once
// Plain buffers for the step tests: three input and three output planes of a small frame and a
// region inside it, with its flag set so that a test sees the step's copy clear it.
#include <vector>

#include "imaging/base/CBereich.h"

struct StepBuffers {
    static constexpr int w = 12;
    static constexpr int h = 10;
    static constexpr int regionCols = 8;
    static constexpr int regionRows = 6;

    StepBuffers()
    {
        region.Init2(2, 1, 2 + regionCols - 1, 1 + regionRows - 1, 1);
        region.flag = 1;
        for (std::vector<unsigned short>& plane : in)
            plane.assign(w * h, 1000);
        for (std::vector<unsigned short>& plane : out)
            plane.assign(w * h, 0);
    }

    unsigned short* In(int i) { return in[i].data(); }
    unsigned short* Out(int i) { return out[i].data(); }

    std::vector<unsigned short> in[3];
    std::vector<unsigned short> out[3];
    CBereich_Offset region;
};
