/*
 * Estimates both samples of a double column for four consecutive rows at once, one row per vector
 * lane. Fit models one line of samples through the pair and returns two estimates with a quality
 * in which smaller means smoother. Mix weighs the row line against two diagonals, and Store
 * unpacks the lanes. The row fit yields both samples and is done once, while the diagonals are
 * fitted anew for each sample. No bounds are checked, so the caller has to keep the margin.
 */
#include "imaging/defects/DoppelSpaltenZeilen4.h"

#include <initializer_list>

#include "imaging/defects/DoubleLanes.h"

namespace gravimund::defects {

namespace {

using std::ptrdiff_t;
using namespace lanes;

struct Line {
    __m256d first;   // estimate of the line's first unknown
    __m256d second;  // of its second one (0 where the right ratio is 0)
    __m256d quality;
    __m256d usable;  // all bits set where the right ratio is not 0
};

// The colour ratio over three pairs of the window centred step by step from each lane's centre.
[[gnu::target("avx2")]] inline __m256d Ratio(const std::uint16_t* const centres[4], ptrdiff_t step,
                                             bool otherOverCentre)
{
    const __m256d m2 = Sample(centres, -2 * step), m1 = Sample(centres, -step), c0 = Sample(centres, 0),
                  p1 = Sample(centres, step), p2 = Sample(centres, 2 * step);
    const __m256d two = all(2.0);
    // u holds the centre's colour and w the other one, paired at the same three places and doubled
    // to avoid halves. With 100 on the centre's colour and 50 on the other, uw = 60000, uu =
    // 120000 and ww = 30000, giving 0.5 or 2 depending on the denominator.
    const __m256d u[3] = {mul(two, c0), add(m2, c0), add(c0, p2)};
    const __m256d w[3] = {add(m1, p1), mul(two, m1), mul(two, p1)};
    __m256d uw = _mm256_setzero_pd(), uu = _mm256_setzero_pd(), ww = _mm256_setzero_pd();
    for (int i = 0; i < 3; ++i) {
        uw = add(uw, mul(u[i], w[i]));
        uu = add(uu, mul(u[i], u[i]));
        ww = add(ww, mul(w[i], w[i]));
    }
    const __m256d denominator = otherOverCentre ? uu : ww;
    return Blend(div(uw, denominator), all(1.0), _mm256_cmp_pd(denominator, _mm256_setzero_pd(), _CMP_EQ_OQ));
}

// One line through each lane's first unknown: ratios, the joint fit and its minimised sum.
[[gnu::target("avx2")]] inline Line Fit(const std::uint16_t* const p[4], ptrdiff_t s, double lambda)
{
    // The two windows cover steps -5 to -1 and 2 to 6, so the unknowns at 0 and 1 never enter a
    // ratio.
    const std::uint16_t* const before[4] = {p[0] - 3 * s, p[1] - 3 * s, p[2] - 3 * s, p[3] - 3 * s};
    const std::uint16_t* const after[4] = {p[0] + 4 * s, p[1] + 4 * s, p[2] + 4 * s, p[3] + 4 * s};
    const __m256d left = Ratio(before, s, true);
    const __m256d right = Ratio(after, s, false);
    const __m256d m2 = Sample(p, -2 * s), m1 = Sample(p, -s), p2 = Sample(p, 2 * s), p3 = Sample(p, 3 * s);
    // The closed-form fit.
    const double f = 6.0 + 2.0 * lambda;
    const double det = f * f - 16.0;
    const __m256d oneMinus = all(1.0 - lambda);
    // A and B are the right-hand sides of f x - 4 y = A and f y - 4 x = B, with y the scaled
    // second unknown. A flat line of 100 with ratios 1 and lambda 0 gives A = B = 200, det = 20
    // and first = 2000 / 20 = 100.
    const __m256d A = sub(mul(mul(all(4.0), left), m1), mul(oneMinus, add(m2, p2)));
    const __m256d B = sub(mul(all(4.0), p2), mul(oneMinus, add(mul(left, m1), mul(right, p3))));
    Line line;
    line.first = div(add(mul(all(f), A), mul(all(4.0), B)), all(det));
    const __m256d rightZero = _mm256_cmp_pd(right, _mm256_setzero_pd(), _CMP_EQ_OQ);
    line.second = Blend(div(add(mul(all(4.0), A), mul(all(f), B)), mul(right, all(det))), _mm256_setzero_pd(),
                        rightZero);
    line.usable = _mm256_xor_pd(rightZero, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
    // The scaled line and its smoothness sum.
    const __m256d scaled[6] = {m2, mul(left, m1), line.first, mul(right, line.second), p2, mul(right, p3)};
    __m256d firstDifferences = _mm256_setzero_pd(), secondDifferences = _mm256_setzero_pd();
    for (int k = 1; k <= 4; ++k) {
        const __m256d d1 = sub(scaled[k - 1], scaled[k + 1]);
        const __m256d d2 = add(sub(scaled[k - 1], mul(all(2.0), scaled[k])), scaled[k + 1]);
        firstDifferences = add(firstDifferences, mul(d1, d1));
        secondDifferences = add(secondDifferences, mul(d2, d2));
    }
    const __m256d sum = add(mul(all(lambda), firstDifferences), secondDifferences);
    line.quality = Blend(sum, all(1.0), _mm256_cmp_pd(sum, all(1.0), _CMP_LT_OQ));
    return line;
}

// The thresholded mix of the three directions' estimates, each usable one weighted by the
// product of the other two qualities (a direction left out counts 1 for the others).
[[gnu::target("avx2")]] inline __m128i Mix(const __m256d x[3], const __m256d q[3], const __m256d in[3],
                                           const DoppelSpaltenGewichtung& weighting)
{
    __m256d quality[3];
    for (int i = 0; i < 3; ++i)
        quality[i] = Blend(all(1.0), q[i], in[i]);
    __m256d product[3];
    for (int i = 0; i < 3; ++i)
        product[i] = _mm256_and_pd(mul(quality[(i + 1) % 3], quality[(i + 2) % 3]), in[i]);
    // Smaller quality earns more weight: qualities 1, 2, 4 give products 8, 4, 2 and weights of
    // about 0.57, 0.29 and 0.14. The order of these additions affects the rounding.
    const __m256d D = add(add(product[2], product[0]), product[1]);
    __m256d sum = _mm256_setzero_pd(), weights = _mm256_setzero_pd();
    for (int i = 0; i < 3; ++i) {
        const __m256d w = div(product[i], D);
        const __m256d take = _mm256_and_pd(in[i], _mm256_cmp_pd(w, all(weighting.weightThreshold), _CMP_GT_OQ));
        sum = add(sum, _mm256_and_pd(mul(w, x[i]), take));
        weights = add(weights, _mm256_and_pd(w, take));
    }
    // Dividing by the accepted weights brings their total back to 1. If none was accepted, 0 / 0
    // is NaN and comes out as lowerLimit.
    return BegrenztGekuerzt(div(sum, weights), weighting.lowerLimit, weighting.upperLimit);
}

[[gnu::target("avx2")]] inline void Store(__m128i values, __m256d written, int out[4], bool flags[4])
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), values);
    // Takes the sign bit of each lane, so written must be a comparison mask. out is filled in all
    // lanes, whatever the flags say.
    const int mask = _mm256_movemask_pd(written);
    for (int j = 0; j < 4; ++j)
        flags[j] = (mask >> j & 1) != 0;
}

}  // namespace

[[gnu::target("avx2")]] void DoppelSpaltenZeilen4(const std::uint16_t* left, ptrdiff_t W,
                                                  const DoppelSpaltenGewichtung& weighting,
                                                  DoppelSpaltenWerte& values)
{
    const double lambda = weighting.lambda;
    const std::uint16_t* const L[4] = {left, left + W, left + 2 * W, left + 3 * W};
    const std::uint16_t* const above[4] = {L[0] - W, L[1] - W, L[2] - W, L[3] - W};
    const std::uint16_t* const below[4] = {L[0] + W, L[1] + W, L[2] + W, L[3] + W};
    const Line row = Fit(L, 1, lambda);
    const __m256d diagonal = all(1.414);
    for (const bool second : {false, true}) {
        // For the right sample this diagonal starts one row above, since L - W + (W + 1) = L + 1
        // makes that sample its second unknown. The other diagonal starts one row below for the
        // same reason.
        const Line downRight = Fit(second ? above : L, W + 1, lambda);
        const Line upRight = Fit(second ? below : L, 1 - W, lambda);
        const __m256d x[3] = {second ? row.second : row.first, second ? downRight.second : downRight.first,
                              second ? upRight.second : upRight.first};
        // Dividing lowers the diagonals' quality values and so raises their weight: with 100 for
        // all three lines, the row gets about 0.26 and each diagonal about 0.37.
        const __m256d q[3] = {row.quality, div(downRight.quality, diagonal), div(upRight.quality, diagonal)};
        const __m256d in[3] = {row.usable, downRight.usable, upRight.usable};
        const __m256d written = _mm256_or_pd(_mm256_or_pd(in[0], in[1]), in[2]);
        if (second)
            Store(Mix(x, q, in, weighting), written, values.right, values.rightWritten);
        else
            Store(Mix(x, q, in, weighting), written, values.left, values.leftWritten);
    }
}

}  // namespace gravimund::defects
