#include "camaccess/processing/ColourCorrectionKernels.h"

#include "KernelTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vyk::lumbrix {
namespace {

using test::RandomPlane;
using test::TestPlane;

constexpr std::array<double, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Three planes of one size for the RGB kernels.
struct ColourImage {
    ColourImage(std::int32_t w, std::int32_t h) : red(w, h), green(w, h), blue(w, h) {}
    SourceColourPlanes Source() const { return {red.samples.data(), green.samples.data(), blue.samples.data(), red.width, red.height}; }
    TargetColourPlanes Target()
    {
        return {red.samples.data(), green.samples.data(), blue.samples.data(), red.width, red.height};
    }
    void Set(std::int32_t x, std::int32_t y, std::uint16_t r, std::uint16_t g, std::uint16_t b)
    {
        red.At(x, y) = r;
        green.At(x, y) = g;
        blue.At(x, y) = b;
    }
    TestPlane red, green, blue;
};

// The fixed-point rule written out in long double: floor(Σ trunc(c·2^s + 0.5)·x / 2^s),
// limited, for any shift.
std::int32_t ReferenceRow(const std::array<double, 9>& matrix, std::int32_t row, std::int32_t bits, std::int32_t x0,
                          std::int32_t x1, std::int32_t x2)
{
    double largest = 0;
    for (double c : matrix) {
        largest = std::max(largest, std::fabs(c));
    }
    const int k = largest > 0 ? static_cast<int>(std::trunc(std::log2(largest) + 1)) : 0;
    const int s = 29 - k - bits;
    const std::int32_t xs[3] = {x0, x1, x2};
    long double sum = 0;
    for (int j = 0; j < 3; ++j) {
        sum += std::trunc(std::ldexp(static_cast<long double>(matrix[static_cast<std::size_t>(3 * row + j)]), s) + 0.5L) * xs[j];
    }
    const long double v = std::floor(std::ldexp(sum, -s));
    const long double max = (1 << bits) - 1;
    return static_cast<std::int32_t>(v < 0 ? 0 : (v > max ? max : v));
}

TEST(ColourFixedPoint, ScaleAndCoefficients)
{
    const FixedPointMatrix identity = ToFixedPoint(kIdentity, 12);
    EXPECT_EQ(identity.k, 1);
    EXPECT_EQ(identity.shift, 16);
    EXPECT_EQ(identity.coefficients[0], 65536);
    EXPECT_EQ(identity.coefficients[1], 0);
    EXPECT_EQ(identity.coefficients[2], 0);
    EXPECT_TRUE(identity.integral);

    EXPECT_EQ(ToFixedPoint(std::array<double, 9>{2.0, 0, 0, 0, 1, 0, 0, 0, 1}, 12).k, 2);
    EXPECT_EQ(ToFixedPoint(std::array<double, 9>{0.3, 0, 0, 0, 0.1, 0, 0, 0, 0.2}, 12).k, 0);
    EXPECT_EQ(ToFixedPoint(std::array<double, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}, 12).k, 0);

    const FixedPointMatrix negative = ToFixedPoint(std::array<double, 9>{1, -1.3, 0, 0, 1, 0, 0, 0, 1}, 12);
    EXPECT_EQ(negative.shift, 16);
    EXPECT_EQ(negative.coefficients[1], -85196);

    // The gains scale the columns before the scale is chosen.
    const FixedPointMatrix gained = ToFixedPoint(kIdentity, 12, {1.0, 2.0, 1.0});
    EXPECT_EQ(gained.k, 2);
    EXPECT_EQ(gained.coefficients[4], 65536);
}

TEST(ColourMatrixRgb, IdentityPassesSamplesAndSumsAreLimited)
{
    ColourImage image(3, 2);
    image.Set(0, 0, 0, 1, 2);
    image.Set(1, 0, 4095, 4094, 4093);
    image.Set(2, 0, 100, 2000, 3000);
    image.Set(0, 1, 7, 8, 9);
    image.Set(1, 1, 4095, 0, 4095);
    image.Set(2, 1, 1, 1, 1);
    ColourImage out(3, 2);
    ApplyColourMatrixRgb(image.Source(), 12, {0, 0, 3, 2}, {1.0, 1.0, 1.0}, kIdentity, out.Target());
    EXPECT_EQ(out.red.samples, image.red.samples);
    EXPECT_EQ(out.green.samples, image.green.samples);
    EXPECT_EQ(out.blue.samples, image.blue.samples);

    // Red − green − blue goes below 0; red + green + blue above 4095.
    const std::array<double, 9> mixing = {1, -1, -1, 1, 1, 1, 0, 0.5, 0};
    ApplyColourMatrixRgb(image.Source(), 12, {0, 0, 3, 2}, {1.0, 1.0, 1.0}, mixing, out.Target());
    EXPECT_EQ(out.red.At(2, 0), 0);
    EXPECT_EQ(out.green.At(2, 0), 4095);
    EXPECT_EQ(out.green.At(0, 1), 24);
    EXPECT_EQ(out.blue.At(2, 0), 1000);
    EXPECT_EQ(out.blue.At(0, 0), 0);  // 0.5 × 1 floors to 0
}

TEST(ColourMatrixRgb, GainsWindowAndSteps)
{
    ColourImage image(7, 5);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            image.Set(x, y, static_cast<std::uint16_t>(100 * y + x), 10, 20);
        }
    }
    ColourImage out(3, 2);
    // Origin (3, 1) rounds to (2, 0); columns 0, 2, 4 and rows 0, 2 of the 5 × 4 window.
    ApplyColourMatrixRgb(image.Source(), 12, {3, 1, 5, 4, 2, 2}, {2.0, 1.0, 1.0}, kIdentity, out.Target());
    EXPECT_EQ(out.red.At(0, 0), 4);
    EXPECT_EQ(out.red.At(2, 0), 12);
    EXPECT_EQ(out.red.At(1, 1), 2 * 204);
    EXPECT_EQ(out.green.At(1, 1), 10);
    EXPECT_EQ(out.blue.At(2, 1), 20);
}

// Both kernel builds on odd widths (vector bodies and their tails), strided windows, samples
// above the maximum and negative sums, apart and in place.
TEST(ColourMatrixRgb, KernelFormsAgree)
{
    using gravimund::simd::Form;
    constexpr std::array<double, 9> kMatrix = {1.61, -0.42, -0.19, -0.27, 1.48, -0.21, 0.05, -0.66, 1.61};
    for (std::int32_t bits : {8, 12, 16}) {
        for (std::int32_t width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 300}) {
            for (std::int32_t step : {1, 2}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, width " << width << ", step " << step);
                ColourImage image(width, 3);
                image.red = RandomPlane(width, 3, 16, 1);
                image.green = RandomPlane(width, 3, 16, 2);
                image.blue = RandomPlane(width, 3, 16, 3);
                const SampleWindow window{0, 0, width, 3, step, 1};
                const std::int32_t columns = (width + step - 1) / step;
                ColourImage plain(columns, 3), wide(columns, 3);
                ApplyColourMatrixRgb(image.Source(), bits, window, {1.1, 1.0, 0.9}, kMatrix, plain.Target(), Form::Plain);
                ApplyColourMatrixRgb(image.Source(), bits, window, {1.1, 1.0, 0.9}, kMatrix, wide.Target(), Form::Avx2);
                EXPECT_EQ(plain.red.samples, wide.red.samples);
                EXPECT_EQ(plain.green.samples, wide.green.samples);
                EXPECT_EQ(plain.blue.samples, wide.blue.samples);
                if (step == 1) {
                    ApplyColourMatrixRgb(image.Source(), bits, window, {1.1, 1.0, 0.9}, kMatrix, image.Target(), Form::Avx2);
                    EXPECT_EQ(image.red.samples, plain.red.samples);
                    EXPECT_EQ(image.blue.samples, plain.blue.samples);
                }
            }
        }
    }
}

// Many random matrices and gains (coefficients of either sign and up to eight times unity, so
// that the fixed-point scale varies) on sample widths 4 to 16, which take every way of forming
// the sums: the vector form gives the plain form's samples, including those limited on input
// and at both ends of the output.
TEST(ColourMatrixRgb, RandomMatricesAgreeAcrossForms)
{
    using gravimund::simd::Form;
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> coefficient(-8.0, 8.0);
    std::uniform_real_distribution<double> gain(0.25, 2.0);
    constexpr std::int32_t kWidth = 211;
    for (std::int32_t trial = 0; trial < 200; ++trial) {
        const std::int32_t bits = 4 + trial % 13;
        std::array<double, 9> matrix{};
        for (double& c : matrix) {
            c = coefficient(random);
        }
        const std::array<double, 3> gains = {gain(random), gain(random), gain(random)};
        ColourImage image(kWidth, 2);
        image.red = RandomPlane(kWidth, 2, 16, 3 * static_cast<std::uint32_t>(trial) + 1);
        image.green = RandomPlane(kWidth, 2, bits, 3 * static_cast<std::uint32_t>(trial) + 2);
        image.blue = RandomPlane(kWidth, 2, bits, 3 * static_cast<std::uint32_t>(trial) + 3);
        const SampleWindow window{0, 0, kWidth, 2, 1, 1};
        ColourImage plain(kWidth, 2), wide(kWidth, 2);
        ApplyColourMatrixRgb(image.Source(), bits, window, gains, matrix, plain.Target(), Form::Plain);
        ApplyColourMatrixRgb(image.Source(), bits, window, gains, matrix, wide.Target(), Form::Avx2);
        ASSERT_EQ(plain.red.samples, wide.red.samples) << "trial " << trial;
        ASSERT_EQ(plain.green.samples, wide.green.samples) << "trial " << trial;
        ASSERT_EQ(plain.blue.samples, wide.blue.samples) << "trial " << trial;
    }
}

TEST(ColourMatrixRgb, OutputSmallerThanTheWindowIsNotOverrun)
{
    ColourImage image(9, 9);
    ColourImage out(4, 4);
    // Nine columns sampled every second one are five outputs; the output holds four.
    ApplyColourMatrixRgb(image.Source(), 12, {0, 0, 9, 9, 2, 2}, {1.0, 1.0, 1.0}, kIdentity, out.Target());
    ApplyCrossTermColourModel(image.Source(), 12, {0, 0, 9, 9, 2, 2}, std::array<double, 18>{}, out.Target());
}

// Largest coefficients just inside and just outside the shifts a 32-bit word can take, and
// the scale where the limit (2^b − 1) << s needs more than 31 bits, against the rule itself.
TEST(ColourMatrixRgb, ShiftEdgesFollowTheSameRule)
{
    struct Case {
        double largest;
        std::int32_t bits;
        std::int32_t shift;
        bool integral;
    };
    const Case cases[] = {
        {std::exp2(-14.5), 12, 30, true}, {std::exp2(-15.5), 12, 31, false}, {std::exp2(16.5), 12, 0, true},
        {std::exp2(17.5), 12, -1, false}, {std::exp2(-4.5), 12, 20, true},  {1e-6, 12, 35, false},
        {1e5, 16, -4, false},
    };
    ColourImage image(16, 1);
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        const std::int32_t max = (1 << c.bits) - 1;
        std::uniform_int_distribution<std::int32_t> sample(0, max);
        for (std::int32_t x = 0; x < 16; ++x) {
            image.Set(x, 0, static_cast<std::uint16_t>(x == 0 ? max : sample(random)),
                      static_cast<std::uint16_t>(x == 0 ? max : sample(random)),
                      static_cast<std::uint16_t>(x == 0 ? max : sample(random)));
        }
        const std::array<double, 9> matrix = {c.largest, 0.5 * c.largest, -0.25 * c.largest, -c.largest, 0.7 * c.largest,
                                              0.1 * c.largest, 0.3 * c.largest, 0.3 * c.largest, 0.3 * c.largest};
        const FixedPointMatrix fixed = ToFixedPoint(matrix, c.bits);
        EXPECT_EQ(fixed.shift, c.shift);
        EXPECT_EQ(fixed.integral, c.integral);
        ColourImage out(16, 1);
        ApplyColourMatrixRgb(image.Source(), c.bits, {0, 0, 16, 1}, {1.0, 1.0, 1.0}, matrix, out.Target());
        for (std::int32_t x = 0; x < 16; ++x) {
            const std::int32_t r = image.red.At(x, 0), g = image.green.At(x, 0), b = image.blue.At(x, 0);
            EXPECT_EQ(out.red.At(x, 0), ReferenceRow(matrix, 0, c.bits, r, g, b)) << x;
            EXPECT_EQ(out.green.At(x, 0), ReferenceRow(matrix, 1, c.bits, r, g, b)) << x;
            EXPECT_EQ(out.blue.At(x, 0), ReferenceRow(matrix, 2, c.bits, r, g, b)) << x;
        }
    }
}

TEST(ColourMatrixRgb, NonFiniteMatrixGivesLimitedResults)
{
    ColourImage image(2, 1);
    image.Set(0, 0, 10, 20, 30);
    image.Set(1, 0, 0, 0, 0);
    ColourImage out(2, 1);
    const double nan = std::nan("");
    const std::array<double, 9> matrix = {nan, 0, 0, 0, INFINITY, 0, 0, 0, 1};
    ApplyColourMatrixRgb(image.Source(), 12, {0, 0, 2, 1}, {1.0, 1.0, 1.0}, matrix, out.Target());
    EXPECT_LE(out.red.At(0, 0), 4095);
    EXPECT_LE(out.green.At(0, 0), 4095);
}

TEST(ColourMatrixBayer, GreenModesOnOneGrbgCell)
{
    const std::uint16_t cell[4] = {100, 200, 300, 102};  // G1 R / B G2
    std::uint16_t out[4] = {};
    ApplyColourMatrixBayer(cell, 2, 2, 12, 0, kIdentity, 1, out);
    EXPECT_EQ((std::array<std::uint16_t, 4>{out[0], out[1], out[2], out[3]}), (std::array<std::uint16_t, 4>{100, 200, 300, 102}));
    ApplyColourMatrixBayer(cell, 2, 2, 12, 0, kIdentity, 0, out);
    EXPECT_EQ((std::array<std::uint16_t, 4>{out[0], out[1], out[2], out[3]}), (std::array<std::uint16_t, 4>{101, 200, 300, 101}));
}

// Each layout reads R, G1, G2, B from its own sites: a matrix that sends red to every channel
// shows where red was found.
TEST(ColourMatrixBayer, LayoutsAndMaskCodes)
{
    const std::array<double, 9> redEverywhere = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    const std::int32_t redSite[4] = {1, 0, 2, 3};
    for (std::int32_t layout = 0; layout < 4; ++layout) {
        std::uint16_t cell[4] = {5, 5, 5, 5};
        cell[redSite[layout]] = 700;
        std::uint16_t out[4] = {};
        ApplyColourMatrixBayer(cell, 2, 2, 12, layout, redEverywhere, 1, out);
        for (std::uint16_t v : out) {
            EXPECT_EQ(v, 700) << layout;
        }
    }
    EXPECT_EQ(ColourMatrixLayout(1), 0);
    EXPECT_EQ(ColourMatrixLayout(2), 1);
    EXPECT_EQ(ColourMatrixLayout(3), 2);
    EXPECT_EQ(ColourMatrixLayout(4), 3);
    EXPECT_EQ(ColourMatrixLayout(0), 1);
    EXPECT_EQ(ColourMatrixLayout(9), 1);
}

TEST(ColourMatrixBayer, TinyAndHugeCoefficientsFollowTheSameRule)
{
    for (const auto& [largest, bits] : {std::pair{1e-6, 12}, std::pair{1e5, 16}, std::pair{1.7, 12}}) {
        SCOPED_TRACE(largest);
        const std::array<double, 9> matrix = {largest, -0.3 * largest, 0.2 * largest, 0.1 * largest, 0.8 * largest,
                                              0.1 * largest, -largest, 0.4 * largest, 0.9 * largest};
        const TestPlane mosaic = RandomPlane(6, 4, bits, 21);
        TestPlane out(6, 4);
        ApplyColourMatrixBayer(mosaic.samples.data(), 6, 4, bits, 1, matrix, 1, out.samples.data());
        for (std::int32_t y = 0; y < 4; y += 2) {
            for (std::int32_t x = 0; x < 6; x += 2) {  // RGGB
                const std::int32_t r = mosaic.At(x, y), g1 = mosaic.At(x + 1, y), g2 = mosaic.At(x, y + 1);
                const std::int32_t b = mosaic.At(x + 1, y + 1), mean = (g1 + g2) >> 1;
                EXPECT_EQ(out.At(x, y), ReferenceRow(matrix, 0, bits, r, mean, b));
                EXPECT_EQ(out.At(x + 1, y), ReferenceRow(matrix, 1, bits, r, g1, b));
                EXPECT_EQ(out.At(x, y + 1), ReferenceRow(matrix, 1, bits, r, g2, b));
                EXPECT_EQ(out.At(x + 1, y + 1), ReferenceRow(matrix, 2, bits, r, mean, b));
            }
        }
    }
}

TEST(ColourMatrixBayer, OddSizeCopiesTheIncompleteCellsAndInPlaceWorks)
{
    TestPlane mosaic = RandomPlane(5, 3, 12, 3);
    TestPlane out(5, 3);
    const std::array<double, 9> half = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    ApplyColourMatrixBayer(mosaic.samples.data(), 5, 3, 12, 1, half, 1, out.samples.data());
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            const bool inCell = x < 4 && y < 2;
            if (!inCell) {
                EXPECT_EQ(out.At(x, y), mosaic.At(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(out.At(0, 0), mosaic.At(0, 0) / 2);  // RGGB: red at (0, 0)
    TestPlane inPlace = mosaic;
    ApplyColourMatrixBayer(inPlace.samples.data(), 5, 3, 12, 1, half, 1, inPlace.samples.data());
    EXPECT_EQ(inPlace.samples, out.samples);
}

TEST(CrossTermModel, BlackPixelAndOneHandComputedPixel)
{
    ColourImage image(2, 1);
    image.Set(0, 0, 0, 0, 0);
    image.Set(1, 0, 100, 200, 300);
    ColourImage out(2, 1);
    std::array<double, 18> model{};
    model[0] = 1;       // out1 = X1 + 2 X1X2/S
    model[9] = 2;
    model[4] = 1;       // out2 = X2 − X1X3/S
    model[13] = -1;
    model[8] = 0.5;     // out3 = 0.5 X3 + 3 X2X3/S
    model[17] = 3;
    ApplyCrossTermColourModel(image.Source(), 12, {0, 0, 2, 1}, model, out.Target());
    EXPECT_EQ(out.red.At(0, 0), 0);
    EXPECT_EQ(out.green.At(0, 0), 0);
    EXPECT_EQ(out.blue.At(0, 0), 0);
    // S = 600: X1X2/S = 33.33, X1X3/S = 50, X2X3/S = 100.
    EXPECT_EQ(out.red.At(1, 0), 166);
    EXPECT_EQ(out.green.At(1, 0), 150);
    EXPECT_EQ(out.blue.At(1, 0), 450);
}

TEST(CrossTermModel, ResultsAreLimited)
{
    ColourImage image(1, 1);
    image.Set(0, 0, 4000, 4000, 4000);
    ColourImage out(1, 1);
    std::array<double, 18> model{};
    model[0] = 2;
    model[4] = -1;
    ApplyCrossTermColourModel(image.Source(), 12, {0, 0, 1, 1}, model, out.Target());
    EXPECT_EQ(out.red.At(0, 0), 4095);
    EXPECT_EQ(out.green.At(0, 0), 0);
}

TEST(ColourProducts, AliasedResultsEqualSeparateStorage)
{
    const std::array<double, 9> r = {1.1, -0.2, 0.3, 0.05, 0.9, -0.1, 0.2, 0.4, 1.3};
    const std::array<double, 9> p = {0.7, 0.1, 0.0, -0.3, 1.2, 0.5, 0.25, 0.0, 0.8};
    std::array<double, 9> product{};
    MultiplyMatrix3x3(r, p, product);
    EXPECT_DOUBLE_EQ(product[0], 1.1 * 0.7 + -0.2 * -0.3 + 0.3 * 0.25);
    EXPECT_DOUBLE_EQ(product[5], 0.05 * 0.0 + 0.9 * 0.5 + -0.1 * 0.8);
    std::array<double, 9> left = r;
    MultiplyMatrix3x3(left, p, left);
    EXPECT_EQ(left, product);
    std::array<double, 9> right = p;
    MultiplyMatrix3x3(r, right, right);
    EXPECT_EQ(right, product);

    std::array<double, 18> model{};
    for (std::size_t i = 0; i < 18; ++i) {
        model[i] = 0.1 * static_cast<double>(i) - 0.6;
    }
    std::array<double, 18> composed{};
    ComposeColourModel(model, r, composed);
    // Linear part S·A, cross-term column 1 (q12..q14) S·column.
    EXPECT_DOUBLE_EQ(composed[1], r[0] * model[1] + r[1] * model[4] + r[2] * model[7]);
    EXPECT_DOUBLE_EQ(composed[13], r[3] * model[12] + r[4] * model[13] + r[5] * model[14]);
    std::array<double, 18> sharedWithMatrix{};
    std::copy(r.begin(), r.end(), sharedWithMatrix.begin());
    ComposeColourModel(model, std::span<const double, 9>(sharedWithMatrix.data(), 9), sharedWithMatrix);
    EXPECT_EQ(sharedWithMatrix, composed);
    std::array<double, 18> sharedWithModel = model;
    ComposeColourModel(sharedWithModel, r, sharedWithModel);
    EXPECT_EQ(sharedWithModel, composed);
}

}  // namespace
}  // namespace vyk::lumbrix
