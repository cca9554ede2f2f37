// Single estimators of the colour-tone line on hand-built neighbourhoods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD001.h"
#include "imaging/demosaic/BMFarbinterpolationD004.h"
#include "imaging/demosaic/BMFarbinterpolationD008.h"
#include "imaging/demosaic/DirectionalGreen.h"
#include "imaging/demosaic/KernelForm.h"

namespace {

// Guide v and colour w along one axis: v = {c, a, b}, w = {wm, ·, wp}; the estimate sits at
// the middle, the neighbours one sample away.
struct Correlation {
    int a, b, c, wm, wp;
};

int Correlate(BMFarbinterpolationD001& algorithm, const Correlation& k)
{
    const uint16_t v[3] = {uint16_t(k.c), uint16_t(k.a), uint16_t(k.b)};
    const uint16_t w[3] = {uint16_t(k.wm), 0, uint16_t(k.wp)};
    return algorithm.FarbKorrelation3(v + 1, w + 1, 1, 1);
}

TEST(ColourCorrelation, GuideBetweenItsNeighboursInterpolatesLinearly)
{
    BMFarbinterpolationD001 d001;
    BMFarbinterpolationD004 d004;
    BMFarbinterpolationD008 d008;
    const Correlation cases[] = {
        {150, 200, 100, 1000, 2000}, // 1500
        {120, 100, 190, 3000, 600},  // falling colour
        {7, 3, 10, 40, 5000},
    };
    for (const Correlation& k : cases) {
        const int linear = k.wm + (k.wp - k.wm) * (k.a - k.c) / (k.b - k.c);
        for (BMFarbinterpolationD001* algorithm :
             {&d001, static_cast<BMFarbinterpolationD001*>(&d004), static_cast<BMFarbinterpolationD001*>(&d008)}) {
            const int estimate = Correlate(*algorithm, k);
            EXPECT_NEAR(estimate, linear, 1) << k.a;
            // The single-precision form measures the unrounded estimate.
            EXPECT_NEAR(algorithm->reliability, std::abs(k.wp + k.wm - 2 * estimate) + std::abs(k.wp - k.wm),
                        algorithm == &d001 ? 2 : 0);
        }
    }
    EXPECT_EQ(Correlate(d004, cases[0]), 1500);
}

TEST(ColourCorrelation, TableFormTakesTheMeanWhenANeighbourGuideIsZero)
{
    BMFarbinterpolationD008 d008;
    EXPECT_EQ(Correlate(d008, {200, 100, 0, 800, 1300}), (800 + 1300) / 2);
    EXPECT_EQ(Correlate(d008, {200, 0, 150, 800, 1301}), (800 + 1301) / 2);
    // Both neighbours positive: the two ratios, each weighted by the other neighbour's distance.
    const float* T = d008.reciprocal;
    const float expected =
        200.0f * (float(800 * T[100]) * float(200 - 150) + float(1300 * T[150]) * float(200 - 100)) * T[150];
    EXPECT_EQ(Correlate(d008, {200, 150, 100, 800, 1300}), int(expected));
}

TEST(ColourCorrelation, IntegerFormWithEqualNeighbourGuidesUsesTheMinusSide)
{
    BMFarbinterpolationD004 d004;
    // a + (wm − c)·a/c; the plus side's ratio would give 300 + 800·3 = 2700.
    EXPECT_EQ(Correlate(d004, {300, 100, 100, 500, 900}), 300 + 400 * 300 / 100);
    EXPECT_EQ(d004.reliability, std::abs(1400 - 2 * 1500) + 400);
    EXPECT_EQ(Correlate(d004, {50, 100, 100, 80, 400}), 50 + (80 - 100) * 50 / 100);
    // Guides of 0 on both sides leave only the mean.
    EXPECT_EQ(Correlate(d004, {300, 0, 0, 500, 900}), 700);
    // Unequal guides outside: the nearer neighbour weighs more, in integers.
    const int tm = (500 - 100) * 300 / 100, tp = (900 - 200) * 300 / 200;
    EXPECT_EQ(Correlate(d004, {300, 200, 100, 500, 900}), 300 + (tm * 100 + tp * 200) / 300);
}

TEST(ColourCorrelation, ResultsAreClampedAndReliabilityKeptUnclamped)
{
    for (int maximum : {16383, 65535}) {
        BMFarbinterpolationD004 d004;
        BMFarbinterpolationD008 d008;
        BMFarbinterpolationD001 d001;
        for (BMFarbinterpolationD001* algorithm :
             {&d001, static_cast<BMFarbinterpolationD001*>(&d004), static_cast<BMFarbinterpolationD001*>(&d008)}) {
            algorithm->maximum = maximum;
            // A guide of 1 beside a large colour extrapolates far beyond any sample.
            EXPECT_EQ(Correlate(*algorithm, {maximum, 2, 1, maximum, maximum}), maximum);
            EXPECT_GT(algorithm->reliability, maximum);
            EXPECT_EQ(Correlate(*algorithm, {1, 16383, 16383, 1, 1}), 1);
        }
    }
}

TEST(ColourFromTone, SumOfTonesAtTheScaleTakesThreeTimesGreen)
{
    BMFarbinterpolationD001 algorithm;
    struct Case {
        uint16_t redTone, green, blueTone, red, blue;
    } cases[] = {
        {20000, 1000, 15000, 3000 * 20000 / 32767, 3000 * 15000 / 32767},
        {16384, 1000, 16383, 3000 * 16384 / 32767, 3000 * 16383 / 32767},
        // Just below the scale the sum is capped at green + twice the maximum.
        {16383, 100, 16383, 16383, 16383},
        {10922, 3000, 10922, 2999, 2999},
        // No green, no colour: both come out as the minimum.
        {12000, 0, 9000, 1, 1},
        {40000, 0, 40000, 1, 1},
    };
    for (const Case& c : cases) {
        uint16_t r = c.redTone, g = c.green, b = c.blueTone;
        EXPECT_EQ(algorithm.FarbBerechnung(&r, &g, &b), 1);
        EXPECT_EQ(r, c.red) << c.redTone << " " << c.green;
        EXPECT_EQ(b, c.blue) << c.redTone << " " << c.green;
        EXPECT_EQ(g, c.green);
    }
    // The cap: S = 100 + 32766 for tones summing to 32766.
    uint16_t r = 16000, g = 100, b = 16766;
    algorithm.maximum = 65535;
    algorithm.sumCap = 2 * 16383;
    algorithm.FarbBerechnung(&r, &g, &b);
    EXPECT_EQ(r, 32866 * 16000 / 32767);
    EXPECT_EQ(b, 32866 * 16766 / 32767);
}

// A 9 × 9 tone plane with a 9 × 9 green plane around the centre.
struct Neighbourhood {
    static constexpr int kSize = 9;
    std::vector<uint16_t> tone = std::vector<uint16_t>(kSize * kSize);
    std::vector<uint16_t> green = std::vector<uint16_t>(kSize * kSize);
    uint16_t* toneCentre() { return tone.data() + 4 * kSize + 4; }
    const uint16_t* greenCentre() const { return green.data() + 4 * kSize + 4; }
};

TEST(ToneAtGreen, FlatToneKeepsItsValueInBothForms)
{
    BMFarbinterpolationD001 d001;
    BMFarbinterpolationD008 d008;
    for (BMFarbinterpolationD001* algorithm : {&d001, static_cast<BMFarbinterpolationD001*>(&d008)}) {
        algorithm->planeCols = Neighbourhood::kSize;
        for (uint16_t value : {uint16_t{1}, uint16_t{10922}, uint16_t{32767}}) {
            Neighbourhood n;
            for (int i = 0; i < Neighbourhood::kSize * Neighbourhood::kSize; ++i) {
                n.tone[i] = value;
                n.green[i] = uint16_t(100 + 37 * (i % 7) + 11 * (i / 9));
            }
            n.toneCentre()[0] = 0;
            EXPECT_EQ(algorithm->FarbtonInterpolation(n.toneCentre(), n.greenCentre()), 1);
            EXPECT_EQ(n.toneCentre()[0], value);
        }
    }
}

TEST(ToneAtGreen, GreenActivityOrToneActivityChoosesTheDirection)
{
    // Tone varies across the columns only; green is flat along the rows: the D001 form follows
    // the green (horizontal activity 0, so the vertical estimate wins), the D008 form follows
    // the tone (vertical activity 0, so the vertical estimate wins as well), each exactly.
    Neighbourhood n;
    for (int r = 0; r < Neighbourhood::kSize; ++r) {
        for (int c = 0; c < Neighbourhood::kSize; ++c) {
            n.tone[r * 9 + c] = uint16_t(1000 + 500 * c);
            n.green[r * 9 + c] = uint16_t(2000 + 300 * r);
        }
    }
    BMFarbinterpolationD001 d001;
    d001.planeCols = 9;
    d001.FarbtonInterpolation(n.toneCentre(), n.greenCentre());
    EXPECT_EQ(n.toneCentre()[0], 3000);

    // Tone steps between rows, green flat: D008 weighs the horizontal estimate by the tone's
    // vertical activity.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            n.tone[r * 9 + c] = uint16_t(r < 4 ? 1000 : 5000);
            n.green[r * 9 + c] = 2000;
        }
    BMFarbinterpolationD008 d008;
    d008.planeCols = 9;
    n.toneCentre()[0] = 0;
    d008.FarbtonInterpolation(n.toneCentre(), n.greenCentre());
    // tv = 3000, th = 5000; aV = 4000 + 4000/4 = 5000, aH = 0: the horizontal estimate.
    EXPECT_EQ(n.toneCentre()[0], 5000);
}

TEST(DirectionalGreen, FlatAndLinearNeighbourhoods)
{
    BMFarbinterpolationD001 algorithm;
    const uint16_t flat[5] = {700, 700, 700, 700, 700};
    EXPECT_EQ(algorithm.KruemmungsInterpolationW(flat + 2), 700);
    EXPECT_EQ(algorithm.KruemmungsInterpolation(flat + 2, 1), 700);
    // Colour flatter than green: the least-squares ratio form, sums rounded to float, quotient
    // in double.
    const uint16_t row[5] = {1000, 400, 1000, 900, 1000};
    const int64_t c = 1128, l1 = 528, r1 = 1028, L = 2256, R = 2256, G = l1 + r1;
    const int64_t num = 2 * (L * l1 + R * r1 + 2 * c * G), den = 8 * c * c + L * L + R * R;
    const int expected = int(double(c) * double(float(num)) / double(float(den))) - 128;
    EXPECT_EQ(algorithm.KruemmungsInterpolationW(row + 2), expected);
    // Vertical: same samples one mosaic row apart.
    algorithm.mosaicCols = 3;
    uint16_t column[15] = {};
    for (int i = 0; i < 5; ++i)
        column[i * 3 + 1] = row[i];
    EXPECT_EQ(algorithm.KruemmungsInterpolationS(column + 7), expected);
    // Clamped to the limits.
    const uint16_t dark[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(algorithm.KruemmungsInterpolationW(dark + 2), 1);
}

TEST(ToneSmoothing, PeaksAndTheirFlag)
{
    BMFarbinterpolationD001 algorithm;
    algorithm.planeCols = 9;
    algorithm.planeDiagMinus = 8;
    algorithm.planeDiagPlus = 10;
    Neighbourhood n;
    for (auto& s : n.tone)
        s = 1000;
    for (auto& s : n.green)
        s = 500;
    uint16_t* p = n.toneCentre();
    EXPECT_EQ(algorithm.FarbtonGlaettung(p, n.greenCentre()), 0);
    // A peak against the anti-diagonal only (offset columns - 1): its estimate, unflagged.
    p[0] = 1100;
    p[-8] = 900;
    p[8] = 900;
    p[-10] = 1000;
    p[10] = 1200;
    EXPECT_EQ(algorithm.PikDetektion(p, 8), 200);
    EXPECT_EQ(algorithm.PikDetektion(p, 10), 0);
    EXPECT_EQ(algorithm.FarbtonGlaettung(p, n.greenCentre()), 900);
    // Against the diagonal only (offset columns + 1): flagged.
    p[-8] = 1000;
    p[8] = 1200;
    p[-10] = 500;
    p[10] = 700;
    EXPECT_EQ(algorithm.FarbtonGlaettung(p, n.greenCentre()), 0x8000 + 600);
    // Against both: weighted by the two peak heights, flagged when the diagonal dominates.
    p[-8] = 900;
    p[8] = 900;
    EXPECT_EQ(algorithm.FarbtonGlaettung(p, n.greenCentre()), 0x8000 + (600 * 400 + 900 * 200) / 600);
    p[-10] = 1050;
    p[10] = 1050;
    EXPECT_EQ(algorithm.FarbtonGlaettung(p, n.greenCentre()), (1050 * 50 + 900 * 200) / 250);

    // Applying: a flagged 0 along the diagonal; an isolated peak takes the value, a peak with a
    // peak neighbour on its diagonal moves three quarters of the way.
    std::vector<uint16_t> w(81, 0);
    uint16_t* wc = w.data() + 40;
    wc[0] = 0x8000;
    p[0] = 2000;
    algorithm.smoothingCount = 0;
    algorithm.FarbtonGlaettung1(wc, p);
    EXPECT_EQ(p[0], 0);
    wc[0] = 0x8000 + 600;
    wc[10] = 5;
    p[0] = 2000;
    algorithm.FarbtonGlaettung1(wc, p);
    EXPECT_EQ(p[0], (2000 + 3 * 600) / 4);
    wc[0] = 0;
    algorithm.FarbtonGlaettung1(wc, p);
    EXPECT_EQ(algorithm.smoothingCount, 2);
}

TEST(AxisCross, WeighsTheFlatterAxis)
{
    BMFarbinterpolationD001 algorithm;
    algorithm.planeCols = 3;
    uint16_t p[9] = {0, 100, 0, 200, 0, 400, 0, 100, 0};
    EXPECT_EQ(algorithm.AchsenKreuzInterpolation(p + 4), 1);
    // eH = 200, eV = 0: the vertical mean.
    EXPECT_EQ(p[4], 100);
}

// The directional green as first written: 64-bit sums, each rounded to single precision, the
// quotient in double, a zero denominator falling back to the mean.
int64_t ReferenceCurvature(const uint16_t* p, int d)
{
    const int64_t c = int64_t{p[0]} + 128, l1 = int64_t{p[-d]} + 128, r1 = int64_t{p[d]} + 128;
    const int64_t l2 = int64_t{p[-2 * d]} + 128, r2 = int64_t{p[2 * d]} + 128;
    const int64_t L = c + l2, R = c + r2, G = l1 + r1, fit = L * l1 + R * r1 + 2 * c * G;
    const bool first = std::max(std::abs(c - l2), std::abs(c - r2)) < std::abs(r1 - l1);
    const int64_t numerator = first ? 2 * fit : 2 * G * G + 4 * l1 * l1 + 4 * r1 * r1;
    const int64_t denominator = first ? 8 * c * c + L * L + R * R : 2 * fit;
    if (denominator == 0)
        return (int64_t{p[-d]} + p[d]) / 2;
    const double value = static_cast<double>(c) * static_cast<double>(static_cast<float>(numerator)) /
                         static_cast<double>(static_cast<float>(denominator));
    return static_cast<int64_t>(value) - 128;
}

TEST(ColourToneEstimators, DirectionalGreenIsExactOverTheWholeSampleRange)
{
    uint32_t state = 5;
    auto sample = [&state] {
        state = state * 1664525u + 1013904223u;
        const uint32_t pick = state >> 24;
        return static_cast<uint16_t>(pick < 40 ? 0 : pick < 80 ? 65535 : pick < 120 ? (state >> 8) % 8 : state >> 12);
    };
    for (int k = 0; k < 200000; ++k) {
        uint16_t p[25];
        for (uint16_t& s : p)
            s = sample();
        for (int d : {1, 5})
            ASSERT_EQ(gravimund::demosaic::DirectionalGreenEstimate(p + 12, d), ReferenceCurvature(p + 12, d)) << k;
    }
}

// The row forms of the directional and the refined green in every kernel form against the
// plain one, on rows of 40 sites (two 512-bit blocks and a rest): samples that all stay at the
// bound of the narrow 32-bit estimate or below, the same with one sample just above it, flat rows
// at the bound and one above it (where 32-bit sums would wrap), and full 16-bit extremes; each
// refined copy direction.
TEST(ColourToneEstimators, DirectionalAndRefinedRowsAgreeInEveryForm)
{
    constexpr int kCount = 40, kRows = 9;
    constexpr std::ptrdiff_t kStride = 2 * kCount + 12;
    uint32_t state = 17;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    struct Kind {
        const char* name;
        uint16_t largest;
        bool oneAbove;
        bool flat;
    } kinds[] = {{"narrow", 16255, false, false}, {"one above", 16255, true, false}, {"flat", 16255, false, true},
                 {"flat above", 16256, false, true}, {"16 bits", 65535, false, false}};
    auto run = [&](gravimund::simd::Form form, const std::vector<uint16_t>& mosaic, int maximum) {
        gravimund::demosaic::UseKernelForm(form);
        std::vector<uint16_t> out(3 * 2 * kStride, 7);
        const uint16_t* site = mosaic.data() + 4 * kStride + 6;
        gravimund::demosaic::DirectionalGreenRow(site, kCount, kStride, out.data(), 0, maximum);
        gravimund::demosaic::RefinedGreenRow(site, kCount, kStride, out.data() + 2 * kStride + 1, 1, 0, maximum);
        gravimund::demosaic::RefinedGreenRow(site, kCount, kStride, out.data() + 4 * kStride + 1, -1, 0, maximum);
        return out;
    };
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const Kind& kind : kinds) {
        for (int k = 0; k < 300; ++k) {
            std::vector<uint16_t> mosaic(kRows * kStride);
            for (uint16_t& v : mosaic) {
                const uint32_t pick = kind.flat ? 0 : next() % 16;
                v = static_cast<uint16_t>(pick == 0   ? kind.largest
                                          : pick == 1 ? 0
                                          : pick < 4  ? kind.largest - next() % 8
                                                      : next() % (kind.largest + 1u));
            }
            if (kind.oneAbove)
                mosaic[4 * kStride + 6 + next() % (2 * kCount)] = kind.largest + 1;
            const int maximum = kind.largest > 16383 ? 65535 : 16383;
            const std::vector<uint16_t> plain = run(gravimund::simd::Form::Plain, mosaic, maximum);
            for (const gravimund::simd::Form form : {gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512})
                ASSERT_EQ(run(form, mosaic, maximum), plain) << kind.name << " " << k << " form " << int(form);
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

// The tone-weighted green's row form in every kernel form against the plain one, on rows of 40
// sites: greens at 16383 under tones alternating between 0 and 32767 along rows and columns (the
// largest weighted sum that 32-bit lanes hold), the same with greens, tones or both one higher
// (both: the sum reaches 2^32), and random 16-bit planes; without a copy and with copies on
// either side.
TEST(ColourToneEstimators, WeighedRowsAgreeInEveryForm)
{
    constexpr int kCount = 40, kRows = 9;
    constexpr std::ptrdiff_t kStride = 2 * kCount + 12;
    uint32_t state = 23;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    struct Kind {
        const char* name;
        int green;
        int tone;
    } kinds[] = {{"bound", 16383, 32767},
                 {"green above", 16384, 32767},
                 {"tone above", 16383, 32768},
                 {"both above", 16384, 32768},
                 {"random", -1, -1}};
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const Kind& kind : kinds) {
        std::vector<uint16_t> a(kRows * kStride), b(a.size()), c(a.size()), copy(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) / kStride, col = static_cast<std::ptrdiff_t>(i) % kStride;
            // Even slots alternate along the row, odd slots along the column.
            const bool high = col % 2 == 0 ? (col / 2) % 2 != 0 : (row / 2) % 2 != 0;
            a[i] = static_cast<uint16_t>(kind.green < 0 ? next() : kind.green);
            b[i] = static_cast<uint16_t>(kind.tone < 0 ? next() : high ? kind.tone : 0);
            c[i] = static_cast<uint16_t>(kind.tone < 0 ? next() : high ? 0 : kind.tone);
            copy[i] = static_cast<uint16_t>(next());
        }
        const std::ptrdiff_t at = 4 * kStride + 6;
        for (const std::ptrdiff_t copyAt : {0, 1, -1}) {
            auto run = [&](gravimund::simd::Form form) {
                gravimund::demosaic::UseKernelForm(form);
                std::vector<uint16_t> target(kStride + 2, 7);
                gravimund::demosaic::WeighedGreenRow(a.data() + at, b.data() + at, c.data() + at, kCount, kStride,
                                                     target.data() + 1, copyAt == 0 ? nullptr : copy.data() + at,
                                                     copyAt);
                return target;
            };
            const std::vector<uint16_t> plain = run(gravimund::simd::Form::Plain);
            for (const gravimund::simd::Form form : {gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512})
                ASSERT_EQ(run(form), plain) << kind.name << " copy " << copyAt << " form " << int(form);
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

} // namespace
