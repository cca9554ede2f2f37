/*
 * Checks the Fourier and wavelet transforms against independent calculations: hand-computed
 * sequences, a direct sum, a plain recursion and round trips through the inverse. The constructor
 * argument is the exponent of the largest length an object can handle, and longer inputs must be
 * refused before an output is written. Some comparisons allow a tolerance, while others demand
 * identical bits and thereby fix the order of the floating-point operations as well as the result.
 */
#include "imaging/base/DWT00.h"
#include "imaging/base/FFT01.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<double> Random(int n, unsigned seed)
{
    // A fixed seed gives the same values on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-100, 100);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = value(random);
    return v;
}

// Σ x[m]·e^(+2πi·k·m/P), directly.
std::vector<std::complex<double>> Dft(const std::vector<std::complex<double>>& x)
{
    const auto P = static_cast<int>(x.size());
    std::vector<std::complex<double>> out(x.size());
    // The quadratic sum shares no code with the fast transform. The product in the angle starts
    // with a double, so k·m is never formed as an int.
    for (int k = 0; k < P; ++k)
        for (int m = 0; m < P; ++m)
            out[static_cast<std::size_t>(k)] += x[static_cast<std::size_t>(m)] * std::polar(1.0, 2 * M_PI * k * m / P);
    return out;
}

TEST(FFT01, SmallSequencesWithThePositiveExponent)
{
    FFT01 fft(14);
    // The single 1 at index 1 shows the sign of the exponent: e^(+2πi·k/4) runs 1, i, −1, −i. For
    // n = 3 the values are (1, 2, 4, 4): k = 0 gives 11, k = 1 gives 1 + 2i − 4 − 4i = −3 − 2i and
    // k = 2 gives 1 − 2 + 4 − 4 = −1; the fourth output is dropped.
    const struct {
        std::vector<double> in, re, im;
    } cases[] = {
        {{1, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {{0, 1, 0, 0}, {1, 0, -1, 0}, {0, 1, 0, -1}},
        {{3, 3, 3, 3, 3, 3, 3, 3}, {24, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // n = 3 transforms (x0, x1, x2, x2).
        {{1, 2, 4}, {11, -3, -1}, {0, -2, 0}},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<int>(c.in.size());
        std::vector<double> re(c.in.size()), im(c.in.size());
        ASSERT_EQ(fft.Transformiere(n, c.in.data(), re.data(), im.data()), 0);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[static_cast<std::size_t>(k)], c.re[static_cast<std::size_t>(k)], 1e-12) << n << ", " << k;
            EXPECT_NEAR(im[static_cast<std::size_t>(k)], c.im[static_cast<std::size_t>(k)], 1e-12) << n << ", " << k;
        }
    }
}

TEST(FFT01, EqualsTheDirectSumAndTwiceGivesTheReversedInput)
{
    FFT01 fft(10);
    // 256 = 2^8 is smaller than the tables for 2^10, so the transform has to step through them
    // with a stride.
    const int P = 256;
    const auto re = Random(P, 1), im = Random(P, 2);
    std::vector<double> outRe(P), outIm(P);
    ASSERT_EQ(fft.TransformiereKomplex(P, re.data(), im.data(), outRe.data(), outIm.data()), 0);
    std::vector<std::complex<double>> x(P);
    for (int i = 0; i < P; ++i)
        x[static_cast<std::size_t>(i)] = {re[static_cast<std::size_t>(i)], im[static_cast<std::size_t>(i)]};
    const auto expected = Dft(x);
    for (int k = 0; k < P; ++k) {
        EXPECT_NEAR(outRe[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)].real(), 1e-9);
        EXPECT_NEAR(outIm[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)].imag(), 1e-9);
    }
    // A second forward transform does not invert the first: it returns P times the input with its
    // index negated. The tolerance is wider because the values have grown by the factor 256.
    std::vector<double> backRe(P), backIm(P);
    fft.TransformiereKomplex(P, outRe.data(), outIm.data(), backRe.data(), backIm.data());
    for (int m = 0; m < P; ++m) {
        // Index 1 takes the value from 255; the modulo brings m = 0 from 256 back to 0.
        const auto reversed = static_cast<std::size_t>((P - m) % P);
        EXPECT_NEAR(backRe[static_cast<std::size_t>(m)], P * re[reversed], 1e-8);
        EXPECT_NEAR(backIm[static_cast<std::size_t>(m)], P * im[reversed], 1e-8);
    }
}

// The transform as its recursion reads: split into even and odd values, transform both halves,
// then the butterflies with the table entry k·2^(a − L).
void Recursion(int a, int L, const double* re, const double* im, double* outRe, double* outIm)
{
    // The last level adds and subtracts without multiplying by cos 0 and sin 0, since the product
    // with zero could change the sign of a zero and with it the bits. L must be at least 1, or the
    // recursion has no end case.
    if (L == 1) {
        outRe[0] = re[0] + re[1];
        outRe[1] = re[0] - re[1];
        outIm[0] = im[0] + im[1];
        outIm[1] = im[0] - im[1];
        return;
    }
    // Even-indexed values go to the first half of the split arrays and odd-indexed ones to the
    // second. The two calls below write to separate halves of the output, which the butterflies
    // then combine in place.
    const int h = 1 << (L - 1);
    std::vector<double> splitRe(static_cast<std::size_t>(2 * h)), splitIm(static_cast<std::size_t>(2 * h));
    for (int m = 0; m < h; ++m) {
        splitRe[static_cast<std::size_t>(m)] = re[2 * m];
        splitIm[static_cast<std::size_t>(m)] = im[2 * m];
        splitRe[static_cast<std::size_t>(h + m)] = re[2 * m + 1];
        splitIm[static_cast<std::size_t>(h + m)] = im[2 * m + 1];
    }
    Recursion(a, L - 1, splitRe.data(), splitIm.data(), outRe, outIm);
    Recursion(a, L - 1, splitRe.data() + h, splitIm.data() + h, outRe + h, outIm + h);
    const double half = std::ldexp(1.0, a - 1);
    for (int k = 0; k < h; ++k) {
        // The angle is 2πk / 2^L, expressed through the table index. With a = 14, L = 3 and k = 1
        // the entry is 2048 and half is 8192, which gives π/4.
        const double angle = static_cast<double>(k << (a - L)) * 3.141592653589793 / half;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // All four inputs are copied first, because the writes below overwrite the places they
        // come from.
        const double er = outRe[k], ei = outIm[k], odr = outRe[k + h], odi = outIm[k + h];
        const double tr = odr * c - odi * s;
        const double ti = odr * s + odi * c;
        outRe[k] = er + tr;
        outIm[k] = ei + ti;
        outRe[k + h] = er - tr;
        outIm[k + h] = ei - ti;
    }
}

// Bit for bit, signs of zero included: the transform may run its butterflies in another order of
// levels but never reorder the operations inside one.
TEST(FFT01, EqualsItsRecursionBitForBit)
{
    FFT01 fft(14);
    for (int L = 1; L <= 14; ++L) {
        SCOPED_TRACE(L);
        const int P = 1 << L;
        auto re = Random(P, static_cast<unsigned>(L)), im = Random(P, static_cast<unsigned>(L + 100));
        // A negative zero at either end makes a changed operation visible that yields +0.0
        // instead.
        re[0] = -0.0;
        im[static_cast<std::size_t>(P - 1)] = -0.0;
        std::vector<double> expectedRe(static_cast<std::size_t>(P)), expectedIm(static_cast<std::size_t>(P));
        Recursion(14, L, re.data(), im.data(), expectedRe.data(), expectedIm.data());
        std::vector<double> outRe(static_cast<std::size_t>(P)), outIm(static_cast<std::size_t>(P));
        ASSERT_EQ(fft.TransformiereRekursiv(L, re.data(), im.data(), outRe.data(), outIm.data()), 0);
        // memcmp tells −0.0 from 0.0, which a comparison of doubles treats as equal. Fusing a
        // multiplication and an addition on one side only can also change the bits, so compiler
        // settings matter here.
        EXPECT_EQ(std::memcmp(outRe.data(), expectedRe.data(), outRe.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(outIm.data(), expectedIm.data(), outIm.size() * sizeof(double)), 0);

        // The real transform must give the bits of the complex one with +0.0 as imaginary part; a
        // shortcut that skips those terms may differ in the sign of a zero.
        const std::vector<double> zeros(static_cast<std::size_t>(P), 0.0);
        Recursion(14, L, re.data(), zeros.data(), expectedRe.data(), expectedIm.data());
        ASSERT_EQ(fft.Transformiere(P, re.data(), outRe.data(), outIm.data()), 0);
        EXPECT_EQ(std::memcmp(outRe.data(), expectedRe.data(), outRe.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(outIm.data(), expectedIm.data(), outIm.size() * sizeof(double)), 0);
    }
}

TEST(FFT01, SizesBeyondTheTablesAreRefused)
{
    // The tables reach 2^3 = 8. Length 9 would need 16 and a length of 1 is too short. The
    // exponent 4 asks for 16 values while the arrays hold 9, so the refusal must come before the
    // first read.
    FFT01 fft(3);
    std::vector<double> in(9, 1), re(9, 7), im(9, 7);
    EXPECT_EQ(fft.Transformiere(9, in.data(), re.data(), im.data()), 1);
    EXPECT_EQ(fft.Transformiere(1, in.data(), re.data(), im.data()), 1);
    EXPECT_EQ(fft.TransformiereRekursiv(4, in.data(), in.data(), re.data(), im.data()), 1);
    EXPECT_EQ(re, std::vector<double>(9, 7));
    EXPECT_EQ(fft.Transformiere(8, in.data(), re.data(), im.data()), 0);
    EXPECT_EQ(re[0], 8);
}

TEST(DWT, HaarOfOnesAndItsInverse)
{
    DWT02 haar(14);
    const double ones[4] = {1, 1, 1, 1};
    double out[4] = {};
    ASSERT_EQ(haar.Transformiere(4, ones, out), 0);
    // One level is computed and two approximation values remain; a second level would have given 2
    // and 0. The exact comparison fixes the filter's digits: the value lies just below √2, and for
    // that reason the round trip returns 0.9999999999999986 and not 1.
    EXPECT_EQ(out[0], 1.414213562373094);
    EXPECT_EQ(out[1], 1.414213562373094);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    double back[4] = {};
    ASSERT_EQ(haar.Ruecktransformiere(4, out, back), 0);
    for (const double v : back)
        EXPECT_EQ(v, 0.9999999999999986);
}

TEST(DWT, PowerOfTwoRoundTripsAndConstantsKeepOnlyTheApproximation)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<DWT00> dwt = kind == 0 ? std::unique_ptr<DWT00>(std::make_unique<DWT01>(10))
                                               : std::unique_ptr<DWT00>(std::make_unique<DWT02>(10));
        // The lengths run from 4, the shortest used here, to 1024 = 2^10, the longest these
        // objects allow.
        for (const int n : {4, 8, 64, 1024}) {
            const auto in = Random(n, static_cast<unsigned>(n));
            std::vector<double> coefficients(static_cast<std::size_t>(n)), back(static_cast<std::size_t>(n));
            ASSERT_EQ(dwt->Transformiere(n, in.data(), coefficients.data()), 0);
            ASSERT_EQ(dwt->Ruecktransformiere(n, coefficients.data(), back.data()), 0);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(back[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)], 1e-9) << kind << ", " << n;
            const std::vector<double> constant(static_cast<std::size_t>(n), 5.0);
            dwt->Transformiere(n, constant.data(), coefficients.data());
            // A constant has no detail at any level, so what remains sits in the two approximation
            // values, which must be equal.
            EXPECT_NEAR(coefficients[0], coefficients[1], 1e-9);
            for (int i = 2; i < n; ++i)
                ASSERT_NEAR(coefficients[static_cast<std::size_t>(i)], 0, 1e-9) << kind << ", " << n << ", " << i;
        }
    }
}

TEST(DWT, D4PyramidOrderAndExtendedLengths)
{
    DWT01 d4(10);
    // A step between the halves of 8 values: the finest details d(4) sit in out[4..7] and see
    // only the pair that straddles the step, the periodic wrap of the last pair included.
    const double step[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    double out[8] = {};
    d4.Transformiere(8, step, out);
    // Detail i covers four values from index 2i: out[5] sees x2 to x5 across the step, and out[7]
    // sees x6, x7, x0, x1 across the wrap. The other two see a constant.
    EXPECT_NEAR(out[4], 0, 1e-12);
    EXPECT_GT(std::abs(out[5]), 0.1);
    EXPECT_NEAR(out[6], 0, 1e-12);
    EXPECT_GT(std::abs(out[7]), 0.1);
    // Length 6 is transformed as the 8 values (x0 … x5, x5, x4), of which the first 6 are kept.
    const double six[6] = {1, 2, 3, 4, 5, 6};
    const double eight[8] = {1, 2, 3, 4, 5, 6, 6, 5};
    double short6[6] = {}, full8[8] = {};
    ASSERT_EQ(d4.Transformiere(6, six, short6), 0);
    d4.Transformiere(8, eight, full8);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(short6[i], full8[i]);
    double back[6] = {};
    // Two of the eight coefficients were dropped, so the input cannot be expected back; the test
    // asks only for acceptance.
    ASSERT_EQ(d4.Ruecktransformiere(6, short6, back), 0);
    double tooShort[3] = {7, 7, 7};
    EXPECT_EQ(d4.Transformiere(3, six, tooShort), 1);
    EXPECT_EQ(tooShort[0], 7);
    DWT01 small(3);
    std::vector<double> big(12, 1.0), result(12, 7.0);
    EXPECT_EQ(small.Transformiere(12, big.data(), result.data()), 1);
    // big holds 12 values, so a length of 16 has to be refused before the input is read.
    EXPECT_EQ(small.Transformiere(16, big.data(), result.data()), 1);
    EXPECT_EQ(result, std::vector<double>(12, 7.0));
}

}  // namespace
