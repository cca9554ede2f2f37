// The image FFT object: round trips, analytic spectra of cosines and deltas, the deconvolution's
// fixed zero frequency, and the inputs it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "AlgorithmImage.h"
#include "imaging/algorithms/BildFFT01.h"
#include "imaging/algorithms/SpektrumSchritte.h"
#include "imaging/base/IVektor.h"

namespace gravimund::test {
namespace {

// Rows of 1000 + 500·cos(2πkx/w), constant down the columns.
FilterImage Cosinus(int rows, int cols, int k)
{
    // The samples run from 500 to 1500, so they fit the 16-bit type. The index c passes through
    // exactly k periods over the width, which keeps the whole cosine in one frequency and its
    // mirror image.
    FilterImage image(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            image.at(r, c) = static_cast<uint16_t>(std::lround(1000.0 + 500.0 * std::cos(2.0 * std::numbers::pi * k * c / cols)));
    return image;
}

// Round trips give the input back up to one level: the result is scaled by ⌊max⌋ / max, and a
// maximum that comes back a hair below its integer loses one.
void ExpectNear(const FilterImage& out, const FilterImage& in)
{
    for (std::size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_LE(std::abs(out.samples[i] - in.samples[i]), 1) << i;
}

// Both sides are powers of two, as the 2-D round trip needs, but they differ, so rows and columns
// mixed up would show.
TEST(BildFFT, RoundTripsGiveTheInputBack)
{
    BildFFT01 fft;
    FilterImage in = FilterImage::Random(8, 16, 3);
    FilterImage image(8, 16, 7);
    fft.BildRuecktransformation(in.get(), image.get());
    ExpectNear(image, in);
    FilterImage rows(8, 16, 7);
    fft.ZeilenRuecktransformation(in.get(), rows.get());
    ExpectNear(rows, in);
}

TEST(BildFFT, CosineRowsPeakAtTheirFrequencyAroundTheCentre)
{
    BildFFT01 fft;
    // With w = 32, h = 8 and k = 3 the centred peaks lie in row 4 at columns 13 and 19, and the
    // uncentred ones in row 0 at columns 3 and 29.
    const int w = 32, h = 8, k = 3;
    FilterImage in = Cosinus(h, w, k);
    FilterImage out(h, w);
    fft.BildAmplitudeZentriert(in.get(), out.get());
    // A real cosine splits evenly between k and −k. Both peaks are therefore the maximum, and the
    // maximum is scaled to 16383.
    EXPECT_EQ(out.at(h / 2, w / 2 - k), 16383);
    EXPECT_EQ(out.at(h / 2, w / 2 + k), 16383);
    // Everything else carries only the rounding of the samples.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (r != h / 2 || (c != w / 2 - k && c != w / 2 + k)) {
                // The centre (4, 16) is among the samples tested here. It would hold the mean of
                // 1000 and outshine both peaks, so this passes only because the mean is taken off
                // before the transform.
                ASSERT_LT(out.at(r, c), 100) << r << "," << c;
            }
        }
    }
    // Uncentred, the peaks sit at k and w − k of row 0.
    fft.BildAmplitude(in.get(), out.get());
    EXPECT_EQ(out.at(0, k), 16383);
    EXPECT_EQ(out.at(0, w - k), 16383);
}

TEST(BildFFT, VectorSpectraOfACosine)
{
    BildFFT01 fft;
    const int n = 16, k = 2;
    IVektor in(n), out(n), again(n);
    for (int i = 0; i < n; ++i)
        in.data[i] = static_cast<int>(std::lround(5000.0 + 3000.0 * std::cos(2.0 * std::numbers::pi * k * i / n)));
    // For n = 16 and k = 2 the peaks are at 2 and 14, or at 6 and 10 in the centred form. Entry 0
    // is exactly 0 although the samples average 5000, since the mean is removed first.
    fft.VektorAmplitude(&in, &out);
    EXPECT_EQ(out.data[k], 16383);
    EXPECT_EQ(out.data[n - k], 16383);
    EXPECT_EQ(out.data[0], 0);
    // The second amplitude form must agree entry for entry with the first, and the phase pair
    // below is held to the same rule.
    fft.VektorAmplitude2(&in, &again);
    EXPECT_TRUE(std::equal(out.data, out.data + n, again.data));
    fft.VektorAmplitudeZentriert(&in, &out);
    EXPECT_EQ(out.data[n / 2 - k], 16383);
    EXPECT_EQ(out.data[n / 2 + k], 16383);
    fft.VektorPhase(&in, &out);
    fft.VektorPhase2(&in, &again);
    EXPECT_TRUE(std::equal(out.data, out.data + n, again.data));
    // A vector's round trip is scaled 0 … maximum → 0 … 16383.
    fft.VektorRuecktransformation(&in, &out);
    // The largest sample is 5000 + 3000 = 8000, at i = 0, and it becomes 16383. The smallest,
    // 2000, becomes about 4096 and not 0, because only the maximum enters the scale.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out.data[i], 16383.0 * in.data[i] / 8000.0, 1.0) << i;
}

TEST(BildFFT, ACentredDeltaKernelConvolvesToTheInput)
{
    BildFFT01 fft;
    FilterImage in = FilterImage::Random(16, 8, 5);
    FilterImage kernel(16, 8);
    // The kernel's origin is its centre sample, row 16/2 and column 8/2. A 1 there moves nothing,
    // and the kernel sum is 1, so the brightness stays as well.
    kernel.at(8, 4) = 1;
    FilterImage out(16, 8);
    fft.BildFaltung(in.get(), kernel.get(), out.get());
    ExpectNear(out, in);
}

TEST(BildFFT, DeconvolutionByACentredDeltaGivesTheInputBack)
{
    // With a tiny noise constant every factor is 1 up to rounding: the kernel's (−1)^(k+l)
    // spectrum and the (−1)^(x+y) factor cancel.
    BildFFT01 fft;
    // The second double is the noise constant. A delta of height 1 has |Q| = 1 at every frequency,
    // so 1.0e-12 is negligible beside it.
    const int ints[2] = {0, 0};
    const double doubles[2] = {0.0, 1.0e-12};
    fft.SetParameter(ints, doubles);
    FilterImage in = FilterImage::Random(8, 16, 12, 4000);
    FilterImage kernel(8, 16);
    kernel.at(4, 8) = 1;
    FilterImage out(8, 16);
    fft.BildEntfaltung(in.get(), kernel.get(), out.get());
    ExpectNear(out, in);
}

TEST(BildFFT, DeconvolutionAlwaysPassesTheZeroFrequency)
{
    // A noise constant far above every |Q|² lets only frequency (0, 0) through: the result is
    // the image mean everywhere.
    BildFFT01 fft;
    const int ints[2] = {0, 0};
    const double doubles[2] = {0.0, 1.0e30};
    fft.SetParameter(ints, doubles);
    FilterImage in(8, 8);
    // With eight columns the index parity follows the column, giving stripes of 300 and 100 whose
    // mean is exactly 200.
    for (std::size_t i = 0; i < in.samples.size(); ++i)
        in.samples[i] = static_cast<uint16_t>(i % 2 == 0 ? 300 : 100);
    // The kernel sum has to be non-zero or the call would be refused. At most it is 64 · 50 =
    // 3200, so |Q|² stays near 10⁷ or below, far under the constant 1.0e30.
    FilterImage kernel = FilterImage::Random(8, 8, 9, 50);
    FilterImage out(8, 8);
    fft.BildEntfaltung(in.get(), kernel.get(), out.get());
    // The value 199 is accepted because the result is truncated: a mean that comes back just below
    // 200 loses one level.
    for (uint16_t v : out.samples)
        ASSERT_TRUE(v == 200 || v == 199) << v;
}

TEST(BildFFT, AllZeroSpectrumWritesZero)
{
    BildFFT01 fft;
    // Taking off the mean of a constant image leaves nothing to transform. The maximum of the
    // spectrum is then 0, and zeros have to be written where scaling would divide by it.
    FilterImage flat(4, 8, 1234);
    FilterImage out(4, 8, 77);
    fft.BildAmplitude(flat.get(), out.get());
    EXPECT_EQ(out.samples, Samples(32, 0));
    FilterImage rows(4, 8, 77);
    fft.ZeilenAmplitude(flat.get(), rows.get());
    EXPECT_EQ(rows.samples, Samples(32, 0));
}

TEST(BildFFT, RefusedInputsLeaveTheOutput)
{
    BildFFT01 fft;
    // A kernel of zeros has sum 0, which both the convolution and the deconvolution refuse. The
    // other cases receive it too and ignore it.
    FilterImage kernelZero(8, 8);
    FilterImage square = FilterImage::Random(8, 8, 1);
    FilterImage wide12 = FilterImage::Random(4, 12, 2);
    FilterImage six = FilterImage::Random(6, 8, 4);
    FilterImage one = FilterImage::Random(4, 1, 5);
    // The members have different parameter lists, so each case wraps its call in a lambda of one
    // common form. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        FilterImage* in;
        void (*run)(BildFFT01&, FilterImage&, FilterImage&, FilterImage&);
    };
    const Case cases[] = {
        {"convolution by a kernel summing to 0", &square,
         [](BildFFT01& f, FilterImage& in, FilterImage& k, FilterImage& out) { f.BildFaltung(in.get(), k.get(), out.get()); }},
        {"deconvolution by a kernel summing to 0", &square,
         [](BildFFT01& f, FilterImage& in, FilterImage& k, FilterImage& out) { f.BildEntfaltung(in.get(), k.get(), out.get()); }},
        {"2-D spectrum of 12 columns", &wide12,
         [](BildFFT01& f, FilterImage& in, FilterImage&, FilterImage& out) { f.BildAmplitude(in.get(), out.get()); }},
        {"2-D spectrum of 6 rows", &six,
         [](BildFFT01& f, FilterImage& in, FilterImage&, FilterImage& out) { f.BildPhaseZentriert(in.get(), out.get()); }},
        {"2-D round trip of 12 columns", &wide12,
         [](BildFFT01& f, FilterImage& in, FilterImage&, FilterImage& out) { f.BildRuecktransformation(in.get(), out.get()); }},
        {"row round trip of 12 columns", &wide12,
         [](BildFFT01& f, FilterImage& in, FilterImage&, FilterImage& out) { f.ZeilenRuecktransformation(in.get(), out.get()); }},
        {"rows of one column", &one,
         [](BildFFT01& f, FilterImage& in, FilterImage&, FilterImage& out) { f.ZeilenAmplitude(in.get(), out.get()); }},
    };
    for (const Case& c : cases) {
        // The output matches the input's size, so the refusal is due to the content or length
        // named in the case. A size mismatch is tried separately below.
        FilterImage out(c.in->matrix.rows, c.in->matrix.cols, 77);
        c.run(fft, *c.in, kernelZero, out);
        EXPECT_EQ(out.samples, Samples(out.samples.size(), 77)) << c.what;
    }
    // An 8 × 8 input does not fit a 4 × 8 output, and the row form then leaves the output alone.
    FilterImage smaller(4, 8, 77);
    fft.ZeilenAmplitude(square.get(), smaller.get());
    EXPECT_EQ(smaller.samples, Samples(32, 77));
    // The row forms extend other lengths and still write.
    FilterImage out(4, 12, 77);
    fft.ZeilenAmplitude(wide12.get(), out.get());
    EXPECT_NE(out.samples, Samples(48, 77));
}

TEST(SpektrumSchritte, PhaseLiesInZeroToTwoPi)
{
    EXPECT_EQ(spektrum::Phase(0.0, 0.0), 0.0);
    // For two negative zeros std::atan2 returns −π, which the usual shift by 2π would turn into π.
    // The phase of a zero value has to be 0 whatever the signs are.
    EXPECT_EQ(spektrum::Phase(-0.0, -0.0), 0.0);
    EXPECT_DOUBLE_EQ(spektrum::Phase(-1.0, 0.0), std::numbers::pi);
    // The first argument is the real part. An angle of −π/2 is moved up by 2π to 3π/2, which keeps
    // all phases non-negative.
    EXPECT_DOUBLE_EQ(spektrum::Phase(0.0, -1.0), 1.5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(spektrum::Phase(1.0, 1.0), 0.25 * std::numbers::pi);
}

TEST(SpektrumSchritte, ScalingsRoundAndKeepTheLowBits)
{
    // The minimum is 2 and the maximum 10.5. The 14-bit scale ignores the minimum and maps 0 …
    // 10.5 to 0 … 16383. The own scale multiplies by ⌊10.5⌋ / 10.5, so 5.25 becomes 5.
    const spektrum::Extrema e{2.0, 10.5};
    EXPECT_EQ(spektrum::AufVierzehnBit(e)(10.5), 16383);
    EXPECT_EQ(spektrum::AufVierzehnBit(e)(0.0), 0);
    EXPECT_EQ(spektrum::EigenerMassstab(e)(10.5), 10);
    EXPECT_EQ(spektrum::EigenerMassstab(e)(5.25), 5);
    EXPECT_EQ(spektrum::EigenerMassstabAbMinimum(e)(2.0), 0);
    // With equal extrema the range is zero, and the scale must give 0 and not divide by it.
    EXPECT_EQ(spektrum::EigenerMassstabAbMinimum({-3.0, -3.0})(-3.0), 0);
    const double values[] = {70000.0};
    uint16_t out = 0;
    // The scaling used here leaves the value as it is. 70000 does not fit 16 bits and is not
    // capped: the low bits remain, 70000 − 65536 = 4464.
    spektrum::Schreiben(values, spektrum::Skalierung{0.0, 1.0, 1.0}, &out);
    EXPECT_EQ(out, static_cast<uint16_t>(70000));
}

}  // namespace
}  // namespace gravimund::test
