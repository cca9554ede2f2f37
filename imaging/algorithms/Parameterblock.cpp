/*
 * Supplies the default contents of the numbered parameter blocks by value, so each caller gets its
 * own copy to change. Block fills one entry from its lists, and StandardParameterbloecke strings
 * the entries together.
 */
#include "imaging/algorithms/Parameterblock.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

Parameterblock Block(int id, const char* name, int intCount, int doubleCount, bool changed,
                     std::initializer_list<int> ints, std::initializer_list<double> doubles)
{
    // Starts all zero, so values beyond the lists stay 0: the curve blocks use 40 doubles but list
    // 8. The lists must fit 20 ints and 40 doubles.
    Parameterblock block;
    block.id = id;
    block.intCount = intCount;
    block.doubleCount = doubleCount;
    block.defaultName = name;
    std::copy(ints.begin(), ints.end(), block.ints);
    std::copy(doubles.begin(), doubles.end(), block.doubles);
    block.changed = changed;
    // The name with its final zero must fit kNameSize; this copy can change while defaultName
    // keeps pointing at the literal.
    std::strcpy(block.name, name);
    return block;
}

}  // namespace

std::array<Parameterblock, kParameterblockAnzahl> StandardParameterbloecke()
{
    // Read in the layout of LutKubischStueckweise, this is a knot halfway along the identity with
    // slope 1 there and 0 at both ends.
    const std::initializer_list<double> curve{1.0, 1.0, 1.0, 0.5, 1.0, 0.0, 1.0, 0.0};
    // Positions here differ from those in kParameterblockIds: 1300 is second here but fourth
    // there.
    return {
        Block(1000, "IDBA_WAVELET_PRM", 2, 0, true, {0, 0}, {}),
        Block(1300, "IDBA_FOURIER_PRM", 2, 2, true, {1, 0}, {1.0 / 16383.0, 255.0}),
        Block(1100, "IDBA_REKURSIVER_TIEFPASS_PRM", 8, 0, true, {2, 12, 6, 32, 6, 1, 6, 2}, {}),
        Block(1200, "IDBA_CLUSTERUNG_PRM", 1, 0, false, {1000}, {}),
        Block(1400, "IDBA_LUT_PRM", 2, 40, false, {0, 0}, curve),
        Block(1401, "IDBA_LUT_PRM_2", 2, 40, false, {0, 0}, curve),
        Block(1500, "IDBA_SHADING_PRM", 2, 1, false, {14, 0}, {99.0}),
        Block(1600, "IDBA_TESTBILD_PRM", 8, 12, false, {0, 64, 64, 16383, 0, 144, -1, -1},
              {0, 0, 512, 12288, 0, 16383, 512, 512, 128, 128, 128, 0}),
        Block(1700, "IDBA_PIXEL_VERDOPPLUNG_PRM", 2, 0, false, {1, 0}, {}),
        Block(1800, "IDBA_BAI_BEREICH_PRM", 5, 0, true, {0, 0, 2, 2, 0}, {}),
        Block(1900, "IDBA_BAI_KREIS_BEREICH_PRM", 4, 0, true, {0, 0, 2, 2}, {}),
        Block(2000, "IDBA_HOUGH_PRM", 2, 0, true, {256, 16}, {}),
    };
}
