#pragma once
// Stand-in for the kernel parameters of the flickering-pixel kernels, replaced by the
// defect-pixel subsystem: the maximum value of a bit depth, its half and a 5 % threshold.
class BlinkerKernParameter {
public:
    explicit BlinkerKernParameter(int bits)
        : maximum((1 << bits) - 1), half(maximum / 2), threshold(static_cast<float>(maximum) * 0.05f)
    {
    }

    int maximum;
    int half;
    float threshold;
};
