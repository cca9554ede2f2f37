#pragma once
// Edge-preserving 3 × 3 smoothing: every interior pixel is smoothed along the direction of least
// curvature (the absolute second difference across it), the directional averages blended with
// the other directions' curvatures as weights. This base filters horizontally and vertically;
// the variants of CKrmGltFilterVarianten.h replace the kernel. Pixels on the image border are
// copied.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"

class CI2Matrix;

namespace gravimund::krmglt {
// The eight neighbours and the centre of one pixel, as non-negative ints.
struct Nachbarn {
    int x, left, right, up, down, upLeft, upRight, downLeft, downRight;
};
}  // namespace gravimund::krmglt

class GRAVIMUND_API CKrmGltFilter000 {
public:
    CKrmGltFilter000() = default;
    CKrmGltFilter000(const CKrmGltFilter000&) = default;
    CKrmGltFilter000& operator=(const CKrmGltFilter000&) = default;
    virtual ~CKrmGltFilter000();

    // Filters the whole input into the output. Returns 0, or 1 with nothing written when the
    // output is smaller than the input.
    virtual int Filterung(CI2Matrix* input, CI2Matrix* output);
    // Filters the region of the input into the output, its top-left pixel at the output's
    // origin. Returns 0, or 1 with nothing written when the region does not lie inside the
    // input or does not fit the output. An empty region (first beyond last) writes nothing.
    virtual int FilterungBereich(CBereich* region, CI2Matrix* input, CI2Matrix* output);
    // Copies the region's pixels on the image border and sets the block of the rest.
    virtual int Randbehandlung();
    // Runs the kernel over the block.
    virtual int Kernfilterung();

    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int inputRows = 0;
    int inputColumns = 0;
    int outputColumns = 0;
    CBereich region;
    // First block pixel of the current input row, the same pixel of the row after the block,
    // the output pixel of the current block row, the block width.
    const uint16_t* inputRow = nullptr;
    const uint16_t* inputEnd = nullptr;
    uint16_t* outputRow = nullptr;
    int blockWidth = 0;

protected:
    // Writes kernel(neighbours) for every block pixel.
    template <typename Kernel>
    void ForBlock(Kernel kernel)
    {
        const std::ptrdiff_t stride = inputColumns;
        for (; inputRow != inputEnd; inputRow += stride, outputRow += outputColumns) {
            for (int j = 0; j < blockWidth; ++j) {
                const uint16_t* p = inputRow + j;
                const gravimund::krmglt::Nachbarn n{p[0],      p[-1],         p[1],          p[-stride],
                                                    p[stride], p[-stride - 1], p[-stride + 1], p[stride - 1],
                                                    p[stride + 1]};
                outputRow[j] = static_cast<uint16_t>(kernel(n));
            }
        }
    }
};
