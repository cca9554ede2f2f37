#pragma once
// The green estimates of the colour-tone line, for one sample and for the sites of a row of
// cells: the directional green of the curvature interpolation, the tone-weighted green and the
// refined green.
#include <cstddef>
#include <cstdint>

namespace gravimund::demosaic {

// The estimate at the red or blue sample p along the offset d (green neighbours at ±d, same-colour
// samples at ±2d), before the clamp. Every sample is raised by 128 so that dark samples keep a
// usable ratio. The sums and products are exact in double precision (below 2^53), each sum is
// rounded to single precision as the line specifies, and the quotient is formed in double. The
// denominators are positive and the value stays below 10^6 (c·num/den is at most 787956 in the
// first form and 1.5·(l1 + r1) in the second), so no branch or saturation is needed.
inline int DirectionalGreenEstimate(const uint16_t* p, std::ptrdiff_t d)
{
    const int ci = p[0] + 128, l1i = p[-d] + 128, r1i = p[d] + 128, l2i = p[-2 * d] + 128, r2i = p[2 * d] + 128;
    const int distL = ci > l2i ? ci - l2i : l2i - ci, distR = ci > r2i ? ci - r2i : r2i - ci;
    const int spread = r1i > l1i ? r1i - l1i : l1i - r1i;
    const double c = ci, l1 = l1i, r1 = r1i, L = ci + l2i, R = ci + r2i, G = l1i + r1i;
    const double fit = L * l1 + R * r1 + 2.0 * c * G;
    // The colour flatter than the green: the green-to-colour ratio fitted by least squares;
    // otherwise the inverse ratio. Both are formed and one is taken by a factor of 1 or 0, so
    // the compiler computes several estimates at once.
    const double first = (distL > distR ? distL : distR) < spread ? 1.0 : 0.0;
    const double numerator = first * (2.0 * fit) + (1.0 - first) * (2.0 * G * G + 4.0 * l1 * l1 + 4.0 * r1 * r1);
    const double denominator = first * (8.0 * c * c + L * L + R * R) + (1.0 - first) * (2.0 * fit);
    const double value = c * static_cast<double>(static_cast<float>(numerator)) /
                         static_cast<double>(static_cast<float>(denominator));
    return static_cast<int>(value) - 128;
}

// The clamped horizontal and vertical estimates of count sites, site, site + 2, … of a mosaic with
// the given row stride, into slots[0], slots[1], slots[2], slots[3], …
void DirectionalGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* slots, int minimum,
                         int maximum);

// The tone-weighted green of count sites: their horizontal and vertical green in a[0], a[1], the
// red and blue tones of both variants likewise in b and c (plane row stride stride); target[0]
// the variant whose tones are smoother along its own direction, weighed through the tone
// curvatures, and so on at a + 2, target[2], … Where copyFrom is set, target[copyAt + 2i] takes
// copyFrom[2i] first.
void WeighedGreenRow(const uint16_t* a, const uint16_t* b, const uint16_t* c, int count, std::ptrdiff_t stride,
                     uint16_t* target, const uint16_t* copyFrom, std::ptrdiff_t copyAt);

// The refined green of count sites site, site + 2, … into target[0], target[2], …: the horizontal
// and the vertical estimate mixed by each other's reliability |x0 − estimate| + |g1 − g2| (the
// estimate before the clamp), the mean where both are 0. target[copy + 2i] takes site[copy + 2i].
void RefinedGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* target, std::ptrdiff_t copy,
                     int minimum, int maximum);

} // namespace gravimund::demosaic
