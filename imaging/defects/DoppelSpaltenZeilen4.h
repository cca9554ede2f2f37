#pragma once
// BlemishDSKorrektur004's correction of four consecutive rows of a double column side by side
// (AVX2): per row the row line and both diagonals through each sample of the pair, their colour
// ratios over three pairs, the joint fit with the first-difference weight, its minimised sum as
// quality, and the thresholded mix favouring the diagonals. Every step is the scalar form's
// double-precision operation in the scalar form's order, so the values equal the scalar ones
// bit for bit.
#include <cstddef>
#include <cstdint>

namespace gravimund::defects {

struct DoppelSpaltenGewichtung {
    double lambda;
    double weightThreshold;
    int lowerLimit;
    int upperLimit;
};

// Lane j is the row left + j * stride; a sample is written only where a line of it is usable.
struct DoppelSpaltenWerte {
    int left[4];
    int right[4];
    bool leftWritten[4];
    bool rightWritten[4];
};

// left: the pair's left sample in the first row; stride: the image's row length. The rows must
// keep nine samples of margin to every edge. Needs a processor with AVX2.
void DoppelSpaltenZeilen4(const std::uint16_t* left, std::ptrdiff_t stride, const DoppelSpaltenGewichtung& weighting,
                          DoppelSpaltenWerte& values);

}  // namespace gravimund::defects
