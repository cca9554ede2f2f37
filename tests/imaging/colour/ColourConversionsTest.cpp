/*
 * Compares colour conversions with results worked out by hand or by a slow reference form written
 * here. A transform takes a term rule and a coefficient matrix; it is run on single triples and
 * over whole planes, which it overwrites, so expected values are computed before the call. The
 * block sums and the sample limit are run in their plain and AVX2 forms, which must agree exactly.
 * The later tests cover matrix building, selection of colour triples and differences of Lab
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/CIE_LabAbleitung.h"
#include "imaging/colour/ExpansionSumsKernel.h"
#include "imaging/colour/FarbTransformation000.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/Farbe_Trf.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/RGBVektorAuswahl.h"
#include "imaging/colour/SampleLimitKernel.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/TM_EBU_von_XYZ_nach_RGB.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

// Fills the matrix row by row. std::copy checks no length, so values must not hold more than rows
// × cols numbers.
DMatrix MatrixOf(int rows, int cols, std::vector<double> values)
{
    DMatrix m(rows, cols);
    std::copy(values.begin(), values.end(), m.data);
    return m;
}

TEST(FarbTransformation000, AppliesTheRuleAndTheCoefficients)
{
    RGBErweiterung003 rule;
    // x = r + rg/s, y = 2g, z = b − gb/s.
    const DMatrix c = MatrixOf(3, 6, {1, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1});
    FarbTransformation000 t(&c, &rule);
    double out[3];
    EXPECT_EQ(t.Transformation(1, 2, 3, out), 1);
    // With s = 1 + 2 + 3 = 6, rg/s is 2/6 and gb/s is 6/6, which gives 1.333, 4 and 2.
    EXPECT_DOUBLE_EQ(out[0], 1 + 2.0 / 6);
    EXPECT_DOUBLE_EQ(out[1], 4);
    EXPECT_DOUBLE_EQ(out[2], 3 - 1.0);
    FarbTransformation000 copy(t);
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(copy.Transformation(1, 2, 3, x, y, z), 1);
    EXPECT_EQ(x, out[0]);
    EXPECT_EQ(z, out[2]);

    // Without rule and coefficients the call fails. out still held 1.333 from above, so the 0
    // shows that a failed call clears it.
    FarbTransformation000 none;
    EXPECT_EQ(none.Transformation(1, 2, 3, out), -1);
    EXPECT_EQ(out[0], 0);
    const DMatrix narrow(3, 3);
    EXPECT_EQ(none.Init(&narrow, &rule), -1) << "six terms need six columns";
}

TEST(Farbe_Trf, Trf2LimitsTheOutputs)
{
    RGBErweiterung002 rule;
    // First output 2r − g, second g + b, third 0.5 b.
    const DMatrix c = MatrixOf(3, 3, {2, -1, 0, 0, 1, 1, 0, 0, 0.5});
    FarbTransformation000 t(&c, &rule);
    TestPlane p1(1, 3), p2(1, 3), p3(1, 3);
    // Pixel 0 gives 20000, 3 and 1.5; pixel 1 gives −5, 10106 and 5000.5; pixel 2 gives 8193,
    // 16191 and 4000. Fractions are cut, −5 becomes 0 and 20000 becomes the maximum.
    const uint16_t r[3] = {10000, 50, 8192}, g[3] = {0, 105, 8191}, b[3] = {3, 10001, 8000};
    for (int i = 0; i < 3; ++i) {
        p1.samples[i] = r[i];
        p2.samples[i] = g[i];
        p3.samples[i] = b[i];
    }
    EXPECT_EQ(Farbe_Trf2(&t, &p1.matrix, &p2.matrix, &p3.matrix, 16000), 1);
    // Above 16383 gives max; up to 16383 the value stays, even above max.
    EXPECT_EQ(p1.samples, (std::vector<uint16_t>{16000, 0, 8193}));
    EXPECT_EQ(p2.samples, (std::vector<uint16_t>{3, 10106, 16191}));
    EXPECT_EQ(p3.samples, (std::vector<uint16_t>{1, 5000, 4000}));

    FarbTransformation000 none;
    EXPECT_EQ(Farbe_Trf2(&none, &p1.matrix, &p2.matrix, &p3.matrix, 16383), -1);
    TestPlane small(1, 2);
    EXPECT_EQ(Farbe_Trf2(&t, &p1.matrix, &p2.matrix, &small.matrix, 16383), -1);
}

// Runs the transform pixel by pixel, as a derived model would.
class PerPixel : public FarbTransformation000 {
public:
    using FarbTransformation000::FarbTransformation000;
    int Transformation(double r, double g, double b, double out[3]) override
    {
        // The qualified name reaches the base version; a plain call to Transformation would call
        // this override again without end.
        return FarbTransformation000::Transformation(r, g, b, out);
    }
};

// Farbe_Trf2's limit, written out: truncated, 0 below 0 and for NaN, max from 16384 on.
uint16_t Expected(double v, int max)
{
    // NaN has to be caught here: it fails both comparisons, and converting it to an integer is
    // undefined.
    if (std::isnan(v) || v < 0)
        return 0;
    // The test is against 16384 and not max, so with max 16000 a value of 16383.9 gives 16383
    // while 16384 gives 16000.
    return v >= 16384 ? static_cast<uint16_t>(max) : static_cast<uint16_t>(std::trunc(v));
}

// Farbe_Trf2 sums blocks of pixels at once and limits them in lanes; it must give what one
// pixel's transform and the limit give: rules with and without divisions, 3 to 20 terms,
// coefficients that push outputs past both limits, black pixels, and a plane size that fills no
// block or lane group evenly; a derived transform gives the same through its own calls. The
// two forms of the block sums agree on their own as well.
TEST(Farbe_Trf, Trf2BlocksGiveThePerPixelTransform)
{
    RGBErweiterung002 r002;
    RGBErweiterung005 r005;
    RGBErweiterung006 r006;
    RGBErweiterung015 r015;
    RGBErweiterung001* rules[] = {&r002, &r005, &r006, &r015};
    std::mt19937 random(21);
    std::uniform_int_distribution<int> sample(0, 16383), pick(0, 9);
    for (RGBErweiterung001* rule : rules) {
        const int terms = rule->termCount;
        // One column more than the rule needs: the rows are read at the matrix's own stride.
        DMatrix c(3, terms + 1);
        std::uniform_real_distribution<double> coefficient(-1.5, 1.5);
        // Dividing by the number of terms limits the sums: if no term exceeds 16383 in size, an
        // output stays within 1.5 × 16383, about 24575.
        for (int k = 0; k < 3 * (terms + 1); ++k)
            c.data[k] = coefficient(random) / terms;
        // 3 × 347 = 1041 pixels is an odd number, so blocks or lanes of an even size leave a rest
        // to handle.
        const int rows = 3, cols = 347;
        TestPlane p[3] = {TestPlane(rows, cols), TestPlane(rows, cols), TestPlane(rows, cols)};
        for (TestPlane& plane : p)
            for (uint16_t& v : plane.samples)
                v = static_cast<uint16_t>(pick(random) == 0 ? 0 : sample(random));
        TestPlane q[3] = {TestPlane(rows, cols), TestPlane(rows, cols), TestPlane(rows, cols)};
        std::vector<uint16_t> expected[3];
        PerPixel single(&c, rule);
        for (std::size_t i = 0; i < p[0].samples.size(); ++i) {
            double out[3];
            single.Transformation(p[0].samples[i], p[1].samples[i], p[2].samples[i], out);
            for (int k = 0; k < 3; ++k)
                expected[k].push_back(Expected(out[k], 16000));
        }
        // q takes its copy of the inputs while p still holds them; afterwards p goes through the
        // base class and q through the override.
        for (int k = 0; k < 3; ++k)
            q[k].samples = p[k].samples;
        FarbTransformation000 blocks(&c, rule);
        ASSERT_EQ(Farbe_Trf2(&blocks, &p[0].matrix, &p[1].matrix, &p[2].matrix, 16000), 1) << terms;
        ASSERT_EQ(Farbe_Trf2(&single, &q[0].matrix, &q[1].matrix, &q[2].matrix, 16000), 1) << terms;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p[k].samples, expected[k]) << terms << " terms, plane " << k;
            EXPECT_EQ(q[k].samples, expected[k]) << terms << " terms, derived, plane " << k;
        }

        // The sums run straight on made-up term values, without a rule, so both forms get
        // identical input.
        const long pixels = 23;
        std::vector<double> values(static_cast<std::size_t>(pixels * terms));
        for (double& v : values)
            v = coefficient(random) * 16383;
        std::vector<double> plain(3 * pixels), wide(3 * pixels);
        gravimund::colour::ExpansionSumsJob job;
        job.pixels = pixels;
        job.count = terms;
        job.coefficients = c.data;
        // The stride is terms + 1, the real row length of c. With job.count in its place, the
        // second and third rows would be read one and two numbers too early.
        job.stride = c.cols;
        job.terms = values.data();
        using gravimund::simd::Form;
        for (int k = 0; k < 3; ++k)
            job.out[k] = plain.data() + k * pixels;
        gravimund::colour::ChooseExpansionSums(Form::Plain)(job);
        for (int k = 0; k < 3; ++k)
            job.out[k] = wide.data() + k * pixels;
        gravimund::colour::ChooseExpansionSums(Form::Avx2)(job);
        // The comparison is exact: a form that added the terms in another order could round
        // differently and fail here.
        EXPECT_EQ(plain, wide) << terms;
    }
}

// Both forms of the limit on its edges, for maxima inside and outside 16 bits.
TEST(Farbe_Trf, SampleLimitFormsAgree)
{
    const double nan = std::nan("");
    // The values sit around the switches at 0 and 16384, with numbers far too large for an
    // integer. There are 22, no multiple of 4, so wide lanes leave a rest.
    const std::vector<double> values = {-1e300, -1,      -0.0,    0,     0.5,   1,        16382.99, 16383,
                                        16383.9, 16384,  16384.5, 65535, 65536, 1e300,    nan,      -nan,
                                        7.25,    12000.7, -3.5,   2e9,   -2e9,  16383.999};
    // Only the low 16 bits of the maximum reach a sample: 70000 gives 70000 − 65536 = 4464 and −1
    // gives 65535.
    for (int max : {16383, 16000, 65535, 70000, -1}) {
        std::vector<uint16_t> plain(values.size()), wide(values.size()), expected;
        for (double v : values)
            expected.push_back(Expected(v, max));
        using gravimund::simd::Form;
        gravimund::colour::ChooseSampleLimit(Form::Plain)(static_cast<long>(values.size()), values.data(), max,
                                                          plain.data());
        gravimund::colour::ChooseSampleLimit(Form::Avx2)(static_cast<long>(values.size()), values.data(), max,
                                                         wide.data());
        EXPECT_EQ(plain, expected) << max;
        EXPECT_EQ(wide, expected) << max;
    }
}

TEST(Farbe_Trf, Trf3AndTrf4ThroughTheChromaticityModel)
{
    RGBrgbErweiterung001 e;
    // x = r/t, Y = g, y = g/t for t ≥ 1.
    const DMatrix c = MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 1, 0});
    const DMatrix identity = MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    for (auto trf : {Farbe_Trf3, Farbe_Trf4}) {
        TestPlane p1(1, 2), p2(1, 2), p3(1, 2);
        p1.samples = {100, 2000};
        p2.samples = {200, 4000};
        p3.samples = {100, 2000};
        DMatrix cm = c, m = identity;
        EXPECT_EQ(trf(&cm, &m, &e, &p1.matrix, &p2.matrix, &p3.matrix), 1);
        if (trf == Farbe_Trf3) {
            // x = 1/4 and y = 1/2 give X = Z = Y / 2.
            EXPECT_EQ(p1.samples, (std::vector<uint16_t>{100, 2000}));
            EXPECT_EQ(p2.samples, (std::vector<uint16_t>{200, 4000}));
            EXPECT_EQ(p3.samples, (std::vector<uint16_t>{100, 2000}));
        } else {
            // I = g: X = I x, Y = I y, Z = I (1 − x − y).
            EXPECT_EQ(p1.samples, (std::vector<uint16_t>{50, 1000}));
            EXPECT_EQ(p2.samples, (std::vector<uint16_t>{100, 2000}));
            EXPECT_EQ(p3.samples, (std::vector<uint16_t>{50, 1000}));
        }
    }
    // Equal samples give x = y = 1/3, so X = Y = Z = 9000. The second matrix turns the first two
    // into 18000 and −9000, which are limited to 16383 and 0.
    TestPlane p1(1, 1, 9000), p2(1, 1, 9000), p3(1, 1, 9000);
    DMatrix cm = c, twice = MatrixOf(3, 3, {2, 0, 0, 0, -1, 0, 0, 0, 1});
    EXPECT_EQ(Farbe_Trf3(&cm, &twice, &e, &p1.matrix, &p2.matrix, &p3.matrix), 1);
    EXPECT_EQ(p1.samples[0], 16383);
    EXPECT_EQ(p2.samples[0], 0);
    DMatrix small(2, 2);
    EXPECT_EQ(Farbe_Trf3(&cm, &small, &e, &p1.matrix, &p2.matrix, &p3.matrix), -1);
}

TEST(TM_EBU_von_XYZ_nach_RGB, MapsTheWhiteAndSeparatesThePrimaries)
{
    // The three primaries add up to the white in every component, such as 41.24 + 35.76 + 18.05 =
    // 95.05.
    const CIE_XYZ R(41.24, 21.26, 1.93), G(35.76, 71.52, 11.92), B(18.05, 7.22, 95.05), W(95.05, 100, 108.9);
    DMatrix out(1, 1);
    EXPECT_EQ(TM_EBU_von_XYZ_nach_RGB(&R, &G, &B, &W, &out), 1);
    ASSERT_EQ(out.rows, 3);
    ASSERT_EQ(out.cols, 3);
    // Multiplies one row of the matrix with a colour. It captures out by reference, so after the
    // second call below it uses the new coefficients.
    const auto apply = [&](const CIE_XYZ& c, int row) {
        return out.data[3 * row] * c.first + out.data[3 * row + 1] * c.second + out.data[3 * row + 2] * c.third;
    };
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(apply(W, row), 1, 1e-3) << row;
    EXPECT_NEAR(apply(G, 0), 0, 1e-3);
    EXPECT_NEAR(apply(B, 0), 0, 1e-3);
    EXPECT_NEAR(apply(R, 1), 0, 1e-3);
    EXPECT_NEAR(apply(R, 2), 0, 1e-3);

    EXPECT_EQ(TM_EBU_von_XYZ_nach_RGB(&R, &G, &B, &W, 1.0, 255.0, &out), 1);
    // The white divided by its first component, about (1, 1.052, 1.146), has to give 255 in each
    // channel; the tolerance stays at one part in a thousand.
    const CIE_XYZ scaled(1, 100 / 95.05, 108.9 / 95.05);
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(apply(scaled, row), 255, 255e-3) << row;
}

// Triple i holds i three times, so a value read after a selection tells which triple it was.
Sensor_RGBVektor Six()
{
    Sensor_RGBVektor v(0);
    for (int i = 0; i < 6; ++i)
        v.AddRGB(i, i, i);
    return v;
}

TEST(RGBVektorAuswahl, LeavesOutARangeOrMaskedTriples)
{
    Sensor_RGBVektor src = Six();
    Sensor_RGBVektor dst(1);
    dst.AddRGB(9, 9, 9);
    // The range is half open: 2 and 3 go, 4 stays. The (9, 9, 9) that dst held before is gone as
    // well, and its capacity fits the result exactly.
    EXPECT_EQ(RGBBereichsAusblendung(&src, &dst, 2, 4), 1);
    ASSERT_EQ(dst.GetCount(), 4);
    EXPECT_EQ(dst.GetCapacity(), 4);
    const double kept[4] = {0, 1, 4, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dst[i].first, kept[i]);

    // The mask covers four of six triples. Nonzero flags drop 0 and 3, and the triples 4 and 5
    // past its end are dropped too. Source and target are the same vector here.
    IVektor mask(4);
    const int flags[4] = {1, 0, 0, 7};
    std::copy(flags, flags + 4, mask.data);
    EXPECT_EQ(RGBBereichsAusblendung(&src, &src, &mask), 1);
    ASSERT_EQ(src.GetCount(), 2);
    EXPECT_EQ(src[0].first, 1);
    EXPECT_EQ(src[1].first, 2);
}

TEST(RGBVektorAuswahl, CorrelationMarksDarkAndRepeatedColours)
{
    Sensor_RGBVektor v(0);
    v.AddRGB(10, 20, 30);
    v.AddRGB(20, 40, 60);
    v.AddRGB(30, 20, 10);
    v.AddRGB(1, 2, 3);
    v.AddRGB(30, 20.1, 10);
    v.AddRGB(0, 0, 0);
    IVektor mask(1);
    EXPECT_EQ(RGBVektorKorrelation(&v, 5, &mask), 2);
    ASSERT_EQ(mask.size, 6);
    // A mark is the index of the earlier colour plus one, since 0 means unmarked: (20, 40, 60) is
    // twice triple 0 and gets 1, (30, 20.1, 10) nearly equals triple 2 and gets 3. Colours below
    // the level of 5 get −1.
    EXPECT_EQ(std::vector<int>(mask.data, mask.data + 6), (std::vector<int>{0, 1, 0, -1, 3, -1}));
    EXPECT_EQ(RGBVektorKorrelation(&v, 0, &mask), 3) << "black repeats nothing and is not dark at level 0";
}

TEST(CIE_LabAbleitung, DifferencesOfLabOverTwoUnits)
{
    const CIE_XYZ white(95, 100, 108);
    CIE_XYZVektor v(0);
    v.AddXYZ(20, 30, 40);
    // One unit below 0.5 is −0.5, so this triple also takes the differences through a negative
    // component.
    v.AddXYZ(0.5, 0.5, 0.5);
    const auto lab = [&](double X, double Y, double Z) {
        CIE_Lab l;
        l.XYZInit(X, Y, Z, &white);
        return l;
    };
    using Derivative = int (*)(CIE_XYZVektor*, const CIE_XYZ*, DVektor*);
    struct Case {
        Derivative derivative;
        int varied;
        double CIE_Lab::*component;
    } cases[] = {
        {CreateCIE_LabAbleitung_LY, 1, &CIE_Lab::first}, {CreateCIE_LabAbleitung_aX, 0, &CIE_Lab::second},
        {CreateCIE_LabAbleitung_aY, 1, &CIE_Lab::second}, {CreateCIE_LabAbleitung_bY, 1, &CIE_Lab::third},
        {CreateCIE_LabAbleitung_bZ, 2, &CIE_Lab::third},
    };
    for (const Case& c : cases) {
        DVektor out(1);
        EXPECT_EQ(c.derivative(&v, &white, &out), 1);
        ASSERT_EQ(out.size, 2);
        for (int i = 0; i < 2; ++i) {
            const CIE_XYZ& p = *v.GetElement(i);
            double low[3] = {p.first, p.second, p.third}, high[3] = {p.first, p.second, p.third};
            low[c.varied] -= 1;
            high[c.varied] += 1;
            EXPECT_EQ(out.data[i], lab(high[0], high[1], high[2]).*c.component -
                                       lab(low[0], low[1], low[2]).*c.component)
                << c.varied << " " << i;
        }
    }
    DVektor out(1);
    CreateCIE_LabAbleitung_LY(&v, &white, &out);
    EXPECT_GT(out.data[0], 2 * (lab(20, 30.5, 40).first - lab(20, 30, 40).first)) << "not halved";
}

}  // namespace
