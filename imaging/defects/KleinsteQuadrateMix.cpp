/*
 * Estimates one sample for each of four pixels from its neighbours along three directions.
 * Direction fits a line by least squares and reports how badly it fits; KleinsteQuadrateMix4
 * checks the reach, runs the three fits and blends their estimates. It is all or nothing: if one
 * lane fails the buffer test or has an undetermined fit, the function returns false before values
 * is written.
 */
#include "imaging/defects/KleinsteQuadrateMix.h"

#include <limits>

#include "imaging/defects/DoubleLanes.h"

namespace gravimund::defects {

namespace {

using std::ptrdiff_t;
using namespace lanes;

struct Fit {
    __m256d estimate;  // the scalar form's int estimate, as a double
    __m256d quality;
};

// False when a lane's fit is undetermined.
[[gnu::target("avx2")]] inline bool Direction(const std::uint16_t* const lanes[4], ptrdiff_t s, Fit& fit)
{
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d seven = _mm256_set1_pd(7.0);
    const __m256d a1 = Sample(lanes, -s), a2 = Sample(lanes, -2 * s), a3 = Sample(lanes, -3 * s),
                  a4 = Sample(lanes, -4 * s);
    const __m256d b1 = Sample(lanes, s), b2 = Sample(lanes, 2 * s), b3 = Sample(lanes, 3 * s),
                  b4 = Sample(lanes, 4 * s);
    // Integer sums, exact in doubles.
    const __m256d S = add(a1, b1);
    const __m256d a13 = add(a1, a3), b13 = add(b1, b3);
    __m256d e = add(mul(mul(two, a1), a1), mul(mul(two, b1), b1));
    e = add(e, mul(mul(two, a3), a3));
    e = add(e, mul(mul(two, b3), b3));
    // Half reproduces an integer division: S = 5 adds 12, not 12.5.
    e = add(e, Half(mul(S, S)));
    e = add(e, Half(mul(a13, a13)));
    e = add(e, Half(mul(b13, b13)));
    const __m256d f = mul(two, S);
    const __m256d l = mul(_mm256_set1_pd(1.5), add(a2, b2));
    __m256d o = add(mul(a1, a2), mul(b1, b2));
    o = add(o, mul(a2, a13));
    o = add(o, mul(b2, b13));
    o = add(o, mul(a3, add(a2, a4)));
    o = add(o, mul(b3, add(b2, b4)));
    // g is the determinant of 7 X - f k = l and e k - f X = o, where k scales the odd neighbours
    // to X. It is 0, for example, when all odd neighbours are 0. With odd neighbours 50 and even
    // ones 100, e = 35000, f = 200, l = 300, o = 50000 and g = 205000, so X = 100 and k = 2.
    const __m256d g = sub(mul(seven, e), mul(f, f));
    if (_mm256_movemask_pd(_mm256_cmp_pd(g, _mm256_setzero_pd(), _CMP_EQ_OQ)) != 0)
        return false;
    // From here on the scalar form's rounded operations, in its order.
    const __m256d X = div(add(mul(e, l), mul(f, o)), g);
    const __m256d k = div(add(mul(f, l), mul(seven, o)), g);
    const __m256d r[9] = {
        sub(X, div(mul(k, S), two)),
        sub(mul(k, a1), div(add(X, a2), two)),
        sub(mul(k, b1), div(add(X, b2), two)),
        sub(b2, div(mul(k, b13), two)),
        sub(a2, div(mul(k, a13), two)),
        sub(mul(k, b3), Half(add(b2, b4))),
        sub(mul(k, a3), Half(add(a2, a4))),
        sub(X, b2),
        sub(X, a2),
    };
    __m256d quality = _mm256_setzero_pd();
    for (const __m256d v : r)
        quality = add(quality, mul(v, v));
    // The floor of 1 keeps the denominator of the later mix at 3 or more.
    fit.quality = Blend(quality, all(1.0), _mm256_cmp_pd(quality, _mm256_set1_pd(1.0), _CMP_LT_OQ));
    // Truncation toward zero, saturating at the ends of int; NaN reads as the lowest int.
    __m256d estimate = _mm256_round_pd(X, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    estimate = Blend(estimate, all(std::numeric_limits<int>::min()),
                     _mm256_cmp_pd(X, _mm256_set1_pd(std::numeric_limits<int>::min()), _CMP_NGT_UQ));
    fit.estimate = Blend(estimate, all(std::numeric_limits<int>::max()),
                         _mm256_cmp_pd(X, _mm256_set1_pd(std::numeric_limits<int>::max()), _CMP_GE_OQ));
    return true;
}

}  // namespace

[[gnu::target("avx2")]] bool KleinsteQuadrateMix4(const std::uint16_t* const lanes[4], const std::ptrdiff_t steps[3],
                                                  const std::uint16_t* first, const std::uint16_t* end,
                                                  int lowerLimit, int upperLimit, int values[4])
{
    const ptrdiff_t size = end - first;
    for (int d = 0; d < 3; ++d) {
        const ptrdiff_t reach = 4 * steps[d];
        for (int j = 0; j < 4; ++j) {
            const ptrdiff_t at = lanes[j] - first;
            // Tests the ends of the buffer, not row edges, and expects positive steps. With step
            // 1, a pixel at offset 3 fails because 3 - 4 is negative.
            if (at - reach < 0 || at + reach >= size)
                return false;
        }
    }
    Fit fits[3];
    for (int d = 0; d < 3; ++d)
        if (!Direction(lanes, steps[d], fits[d]))
            return false;
    const __m256d x0 = fits[0].estimate, x1 = fits[1].estimate, x2 = fits[2].estimate;
    const __m256d q0 = fits[0].quality, q1 = fits[1].quality, q2 = fits[2].quality;
    // Each estimate is weighted by the other two qualities, so the best fit counts most. Estimates
    // 100, 110, 120 with qualities 1, 2, 4 give (800 + 440 + 240) / 14 = 105.7, returned as 105 if
    // the limits allow.
    const __m256d numerator =
        add(add(mul(mul(x0, q1), q2), mul(mul(x1, q0), q2)), mul(mul(x2, q0), q1));
    const __m256d denominator = add(add(mul(q0, q1), mul(q1, q2)), mul(q0, q2));
    const __m256d mix = div(numerator, denominator);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values), BegrenztGekuerzt(mix, lowerLimit, upperLimit));
    return true;
}

}  // namespace gravimund::defects
