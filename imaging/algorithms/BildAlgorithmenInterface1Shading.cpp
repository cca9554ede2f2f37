// White balance, shading with reference images, the gain image of a white reference and the
// test patterns, with blocks 1500 and 1600.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "imaging/algorithms/Shading.h"
#include "imaging/algorithms/TestBilder.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CTimeTable.h"

namespace {

// Applies white balance, shading and test patterns to images, with settings taken from the
// parameter blocks at each call. The three shading operations demand that every reference image
// has data and the size of the picture; otherwise they return 1 before timing starts or a sample
// is touched. ShadingGainBerechnung makes a gain image with the same GainShift that WhiteShading
// and BlackWhiteShading use to apply it, so the shift in block 1500 should not change in between.
bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows == b->rows &&
           a->cols == b->cols;
}

// Multiplied in 64 bits: 50,000 by 50,000 samples are 2,500,000,000, more than an int holds.
int64_t Samples(const CI2Matrix* img) { return int64_t{img->rows} * img->cols; }

using Pattern = void (*)(CI2Matrix*, const int*, const double*);
// The position in the table is the pattern number callers pass, so new patterns belong at the end.
// TestBild takes its upper bound from the table size and follows by itself, while TestBildRGB has
// a fixed limit of 2.
constexpr Pattern kPatterns[] = {TestBildFlaeche, TestBildSchachbrett, TestBildSiemensStern, TestBildGauss,
                                 TestBildGaussElliptisch};

}  // namespace

// The gain shift of block 1500, kept where a shift of 64-bit products is defined.
int BildAlgorithmenInterface1::GainShift() { return std::clamp(Block(1500)->ints[0], 0, 31); }

int BildAlgorithmenInterface1::BayerWeissAbgleichKopie(int a, const double* gains, int b, const CI2Matrix* src,
                                                       CI2Matrix* out1, CI2Matrix* out2, int)
{
    // The three planes are balanced in place, the first being the source's.
    ::BayerWeissAbgleichKopie(const_cast<CI2Matrix*>(src), out1, out2, a, gains, b);
    return 0;
}

int BildAlgorithmenInterface1::WeissAbgleich(int a, const double* gains, int phase, int b, CI2Matrix* img, int mode)
{
    ZeitStart();
    // Only mode 1 takes the second form; all other values take the first.
    if (mode == 1)
        BayerWeissAbgleich2(img, a, gains, phase, b);
    else
        BayerWeissAbgleich(img, a, gains, phase, b);
    ZeitEnde("WeissAbgleich");
    return 0;
}

int BildAlgorithmenInterface1::BlackShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black, int)
{
    if (!SameSize(img, black))
        return 1;
    ZeitStart();
    ShadingSchwarz(Samples(img), max, offset, img->data, black->data);
    ZeitEnde("BlackShading");
    return 0;
}

int BildAlgorithmenInterface1::WhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* gain, int)
{
    if (!SameSize(img, gain))
        return 1;
    ZeitStart();
    ShadingWeiss(Samples(img), max, offset, GainShift(), img->data, gain->data);
    ZeitEnde("WhiteShading");
    return 0;
}

// The gain image is checked as the black reference is: a smaller one would be read past its end.
int BildAlgorithmenInterface1::BlackWhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black,
                                                 const CI2Matrix* gain, int)
{
    // Both references are tested because a single sample count is passed for all three buffers.
    if (!SameSize(img, black) || !SameSize(img, gain))
        return 1;
    ZeitStart();
    ShadingSchwarzWeiss(Samples(img), max, offset, GainShift(), img->data, black->data, gain->data);
    ZeitEnde("BlackWhiteShading");
    return 0;
}

int BildAlgorithmenInterface1::ShadingGainBerechnung(int limit, int black, const CI2Matrix* white, CI2Matrix* gain,
                                                     int)
{
    const int64_t result = ShadingGainBild(white, gain, GainShift(), black, limit, Block(1500)->doubles[0]);
    // A result above the int range is returned as the largest int: 5,000,000,000 becomes
    // 2,147,483,647 instead of wrapping.
    return static_cast<int>(std::min<int64_t>(result, std::numeric_limits<int>::max()));
}

int BildAlgorithmenInterface1::TestBildRGB(int pattern, C3I2Matrizen* rgb, int)
{
    // Patterns 3 and 4 of the table are not offered for colour; they leave the planes alone and
    // return 0.
    if (rgb == nullptr || pattern < 0 || pattern > 2)
        return 0;
    // The planes are bare sample pointers, so each gets a CI2Matrix with the picture's size. All
    // three are drawn with the same settings of block 1600.
    for (uint16_t* samples : {rgb->plane1, rgb->plane2, rgb->plane3}) {
        CI2Matrix plane;
        plane.Init(rgb->rows, rgb->cols, samples);
        TestBild(pattern, &plane, 0);
    }
    return 0;
}

int BildAlgorithmenInterface1::TestBild(int pattern, CI2Matrix* img, int)
{
    // Both ends are tested before the table is indexed; a number outside it draws nothing and
    // still returns 0.
    if (pattern >= 0 && pattern < static_cast<int>(std::size(kPatterns))) {
        const Parameterblock* block = Block(1600);
        kPatterns[pattern](img, block->ints, block->doubles);
    }
    return 0;
}
