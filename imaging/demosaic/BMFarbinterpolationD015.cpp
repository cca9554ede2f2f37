/*
 * Estimates green along one line of the mosaic from five samples in single precision, and hands
 * the paired tone steps to inherited helpers. The row (W) and column (S) methods share one
 * curvature routine and differ only in the sample step, 1 or mosaicCols. They then clip the
 * estimate or pass it through KeepReliability. The run itself stays the base's, with
 * integerToneForm set on construction.
 */
#include "imaging/demosaic/BMFarbinterpolationD015.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Clamp;
using gravimund::demosaic::Truncate;

BMFarbinterpolationD015::BMFarbinterpolationD015()
{
    integerToneForm = true;
}

int BMFarbinterpolationD015::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    // The base's run; the tone step follows integerToneForm.
    return BMFarbinterpolationD013::Interpolate(newRegion, newMosaic, newRed, newGreen, newBlue);
}

// The curvature form of the line with every input, sum, square and product rounded to single
// precision as it is formed.
int64_t BMFarbinterpolationD015::SinglePrecisionCurvature(const uint16_t* p, int d) const
{
    const std::ptrdiff_t d2 = 2 * static_cast<std::ptrdiff_t>(d);
    // The offset of 128 keeps the sums and products below positive even in a black window; the
    // final return takes it off again. In a flat window of 872 every term is 1000, numerator and
    // denominator are both 16000000, and the result is 1000 - 128 = 872.
    const float c = static_cast<float>(p[0] + 128);
    const float l1 = static_cast<float>(p[-d] + 128);
    const float r1 = static_cast<float>(p[d] + 128);
    const float l2 = static_cast<float>(p[-d2] + 128);
    const float r2 = static_cast<float>(p[d2] + 128);
    const float L = c + l2;
    const float R = c + r2;
    const float G = l1 + r1;
    const float fit = L * l1 + R * r1 + 2.0f * c * G;
    float numerator = 0.0f;
    float denominator = 0.0f;
    // The first form serves lines whose centre colour varies less than the two direct neighbours
    // differ. For offset samples 1000, 500, 1000, 1500, 1000 it gives 16/16 and keeps 1000, where
    // the other form would give 18/16 and 1125.
    if (std::max(std::fabs(c - l2), std::fabs(c - r2)) < std::fabs(r1 - l1)) {
        numerator = 2.0f * fit;
        denominator = 8.0f * c * c + L * L + R * R;
    } else {
        numerator = 2.0f * G * G + 4.0f * l1 * l1 + 4.0f * r1 * r1;
        denominator = 2.0f * fit;
    }
    if (denominator == 0.0f)
        return (int64_t{p[-d]} + p[d]) / 2;
    return Truncate(c * numerator / denominator) - 128;
}

int BMFarbinterpolationD015::KruemmungsInterpolationW(const uint16_t* p)
{
    return Clamp(SinglePrecisionCurvature(p, 1), minimum, maximum);
}

int BMFarbinterpolationD015::KruemmungsInterpolationS(const uint16_t* p)
{
    return Clamp(SinglePrecisionCurvature(p, mosaicCols), minimum, maximum);
}

int BMFarbinterpolationD015::KruemmungsInterpolation1W(const uint16_t* p)
{
    return KeepReliability(p, 1, SinglePrecisionCurvature(p, 1));
}

int BMFarbinterpolationD015::KruemmungsInterpolation1S(const uint16_t* p)
{
    return KeepReliability(p, mosaicCols, SinglePrecisionCurvature(p, mosaicCols));
}

int BMFarbinterpolationD015::FarbtonAufRotBerechnungT()
{
    PairedFirstForm(mosaicCell, &WorkGroup::p00, &WorkGroup::p01, true, true);
    return 1;
}

int BMFarbinterpolationD015::FarbtonAufBlauBerechnungT()
{
    // The blue site lies one row and one column past the cell's red site.
    PairedFirstForm(mosaicCell + mosaicCols + 1, &WorkGroup::p11, &WorkGroup::p12, false, true);
    return 1;
}

int BMFarbinterpolationD015::FarbtonAufRotBerechnungNeuT()
{
    PairedSecondForm(greenGroup.p00, &WorkGroup::p00, &WorkGroup::p01, true, true, redSiteRedH, redSiteRedV,
                     redSiteBlueH, redSiteBlueV);
    return 1;
}

int BMFarbinterpolationD015::FarbtonAufBlauBerechnungNeuT()
{
    PairedSecondForm(greenGroup.p11, &WorkGroup::p11, &WorkGroup::p12, false, true, blueSiteRedH, blueSiteRedV,
                     blueSiteBlueH, blueSiteBlueV);
    return 1;
}
