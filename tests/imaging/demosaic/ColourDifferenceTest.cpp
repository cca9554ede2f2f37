// The colour-difference members of the line: grey input, the single operations on hand-built
// neighbourhoods, steps and borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/demosaic/Avx2Lanes.h"
#include "imaging/demosaic/Avx512Lanes.h"
#include "imaging/demosaic/BMFarbinterpolationD030.h"
#include "imaging/demosaic/BMFarbinterpolationD031.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/demosaic/ColourDifferences.h"
#include "imaging/demosaic/KernelForm.h"
#include "imaging/demosaic/RowStop.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

constexpr int kZero = BMFarbinterpolationD030::kZeroDifference;

// Counts every difference an operation writes that is not 0.
template <class Base> class DifferenceSpy : public Base {
public:
    int FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g) override
    {
        const int stored = Base::FarbDifferenzAnpassung(m, g);
        Count(stored);
        return stored;
    }
    int FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2) override
    {
        Base::FarbDifferenzInterpolation(p, g, o1, o2);
        Count(*p);
        return 1;
    }
    int FarbDifferenzKruemmungsreduktion(const uint16_t* p, uint16_t* out, int d1, int d2) override
    {
        Base::FarbDifferenzKruemmungsreduktion(p, out, d1, d2);
        Count(*out);
        return 1;
    }

    int written = 0;
    int notZero = 0;

private:
    void Count(int stored)
    {
        ++written;
        if (stored != kZero)
            ++notZero;
    }
};

std::unique_ptr<BMFarbinterpolationD030> Make(int number)
{
    if (number == 31)
        return std::make_unique<BMFarbinterpolationD031>();
    if (number == 32)
        return std::make_unique<BMFarbinterpolationD032>();
    return std::make_unique<BMFarbinterpolationD030>();
}

std::string EntryOfStep(const BMFarbinterpolationD000& algorithm, int entry)
{
    const std::string name = algorithm.timeTable->names[entry];
    return name.substr(0, name.find(" : "));
}

class EveryDifferenceForm : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(ColourDifference, EveryDifferenceForm, testing::Values(30, 31, 32),
                         [](const auto& info) { return "D0" + std::to_string(info.param); });

template <class Form> void ExpectGreyStaysGrey(const Plane& mosaic, const char* what)
{
    DifferenceSpy<Form> algorithm;
    const CBereich_Offset region = Region(0, 0, mosaic.rows() - 1, mosaic.cols() - 1, 0);
    RgbPlanes planes(region);
    Plane input = Shifted(mosaic, 0, 0);
    ASSERT_EQ(Demosaic(algorithm, region, input, planes), 0);
    EXPECT_GT(algorithm.written, 1000) << what;
    EXPECT_EQ(algorithm.notZero, 0) << what;
    // Valid output: 26 − 4 inside, two columns to the right.
    for (int r = 22; r < mosaic.rows() - 22; ++r) {
        for (int c = 24; c < mosaic.cols() - 20; ++c) {
            ASSERT_EQ(planes.red.at(r, c), planes.green.at(r, c)) << what << " " << r << " " << c;
            ASSERT_EQ(planes.blue.at(r, c), planes.green.at(r, c)) << what << " " << r << " " << c;
        }
    }
}

TEST_P(EveryDifferenceForm, GreyHoldsZeroDifferencesAndGivesGreenEverywhere)
{
    for (uint16_t level : {uint16_t{1}, uint16_t{4321}, uint16_t{16383}}) {
        const Plane flat(64, 72, level);
        const std::string what = "flat " + std::to_string(level);
        if (GetParam() == 30)
            ExpectGreyStaysGrey<BMFarbinterpolationD030>(flat, what.c_str());
        else if (GetParam() == 31)
            ExpectGreyStaysGrey<BMFarbinterpolationD031>(flat, what.c_str());
        else
            ExpectGreyStaysGrey<BMFarbinterpolationD032>(flat, what.c_str());
    }
}

TEST_P(EveryDifferenceForm, StepsAndBorders)
{
    auto algorithm = Make(GetParam());
    EXPECT_EQ(algorithm->GetMaxRand(), 26);
    int ints[8] = {0, 0, 0, 0, 2, 1, 100, 1};
    algorithm->SetParameter(ints, nullptr);
    EXPECT_EQ(algorithm->GetMaxRand(), 30);
    const RgbScene scene = ColourBars(80, 96, 16383);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 79, 95, 0);
    for (int passes : {1, 2}) {
        for (int repetitions : {0, 1, 3}) {
            int set[8] = {0, 0, 0, 0, repetitions, 1, 100, passes};
            algorithm->SetParameter(set, nullptr);
            RgbPlanes planes(region);
            ASSERT_EQ(Demosaic(*algorithm, region, mosaic, planes), 0);
            const int steps = passes + 8 + 2 * repetitions;
            EXPECT_EQ(algorithm->step, steps);
            EXPECT_EQ(algorithm->GetMaxRand(), 4 + 2 * steps);
            ASSERT_EQ(algorithm->timeTable->count, steps + 1);
            std::vector<std::string> expected = {"FarbDifferenzAnpassung...", "FarbDifferenzKruemmungsreduktion...",
                                                 "FarbDifferenzInterpolation...",
                                                 "FarbDifferenzInterpolation Gruen..."};
            for (int k = 0; k < repetitions; ++k) {
                expected.push_back("FarbDifferenzInterpolation Farbe...");
                expected.push_back("FarbDifferenzInterpolation Gruen...");
            }
            expected.push_back("FarbAddition...");
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(EntryOfStep(*algorithm, 4 + passes + static_cast<int>(i)), expected[i]);
            // Every step shrinks by 2; the area ends two columns right of a symmetric shrink.
            EXPECT_EQ(algorithm->planeAreaRow, 2 * steps);
            EXPECT_EQ(algorithm->planeAreaCol, 2 * steps + 2);
        }
    }
}

// A 5 × 5 neighbourhood of the mosaic and of the green plane around the centre site.
struct Neighbourhood {
    uint16_t m[25];
    uint16_t g[25];
    const uint16_t* mosaicSite() const { return m + 12; }
    const uint16_t* greenSite() const { return g + 12; }
};

// The green neighbours depart from their measured values by greenCorrection each; the green at
// the site lies greenCurvature below its neighbours, the measured sample difference above it.
Neighbourhood AroundSite(int difference, int greenCorrection, int greenCurvature)
{
    Neighbourhood n{};
    for (int i = 0; i < 25; ++i) {
        n.m[i] = 1000;
        n.g[i] = static_cast<uint16_t>(1000 + greenCorrection);
    }
    n.g[12] = static_cast<uint16_t>(1000 + greenCorrection - greenCurvature);
    n.m[12] = static_cast<uint16_t>(n.g[12] + difference);
    return n;
}

TEST(ColourDifferenceOperations, AdaptationShrinksByTheGreenCorrection)
{
    BMFarbinterpolationD032 algorithm;
    algorithm.planeCols = 5;
    algorithm.mosaicCols = 5;
    // Each of the four neighbours is corrected by 15: per axis 30, halved 15, the mean over the
    // axes (equal curvatures) 15.
    struct Case {
        int difference, stored;
    } cases[] = {{10, kZero}, {-10, kZero}, {15, kZero}, {40, kZero + 25}, {-40, kZero - 25}, {0, kZero}};
    for (const Case& c : cases) {
        const Neighbourhood n = AroundSite(c.difference, 15, 20);
        EXPECT_EQ(algorithm.FarbDifferenzAnpassung(n.mosaicSite(), n.greenSite()), c.stored) << c.difference;
    }
    // Without green curvature the plain mean of the halved corrections: (15 + 15) / 2.
    const Neighbourhood flat = AroundSite(40, 15, 0);
    EXPECT_EQ(algorithm.FarbDifferenzAnpassung(flat.mosaicSite(), flat.greenSite()), kZero + 25);
}

TEST(ColourDifferenceOperations, AdditionClipsAtZeroAndTheMaximum)
{
    BMFarbinterpolationD030 algorithm;
    struct Case {
        uint16_t stored, green, colour;
    } cases[] = {{16000, 100, 0}, {17000, 16000, 16383}, {16400, 1000, 1017}, {kZero, 0, 0}};
    for (const Case& c : cases) {
        uint16_t p = c.stored;
        EXPECT_EQ(algorithm.FarbAddition(&p, &c.green), 1);
        EXPECT_EQ(p, c.colour) << c.stored << " " << c.green;
    }
}

// The row form of the addition in every kernel form against the single samples: rows of 1 to 70
// samples (shorter than a register, and with partial last registers), stored differences and
// greens at the extremes and around the stored zero, maxima up to and beyond 16 bits; the
// samples after the row stay untouched.
TEST(ColourDifferenceOperations, AdditionRowsEqualTheSingleSamples)
{
    uint32_t state = 3;
    auto sample = [&state] {
        state = state * 1664525u + 1013904223u;
        const uint32_t pick = (state >> 24) % 8;
        const uint16_t edges[] = {0, 1, kZero - 1, kZero, kZero + 1, 65535};
        return pick < 6 ? edges[(state >> 8) % 6] : static_cast<uint16_t>(state >> 12);
    };
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const gravimund::simd::Form form :
         {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512}) {
        gravimund::demosaic::UseKernelForm(form);
        for (const int maximum : {0, 4095, 16383, 65535, 70000}) {
            for (int count = 1; count <= 70; ++count) {
                std::vector<uint16_t> p(count + 8, 0xABCD), g(count + 8);
                for (int i = 0; i < count; ++i) {
                    p[i] = sample();
                    g[i] = sample();
                }
                std::vector<uint16_t> expected = p;
                for (int i = 0; i < count; ++i)
                    expected[i] = static_cast<uint16_t>(gravimund::demosaic::AddedColour(p[i], g[i], maximum));
                gravimund::demosaic::AddedColourRow(p.data(), g.data(), count, maximum);
                ASSERT_EQ(p, expected) << "form " << int(form) << " maximum " << maximum << " count " << count;
            }
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

TEST(ColourDifferenceOperations, CurvatureReductionTakesTheSiteOnlyAsWeight)
{
    BMFarbinterpolationD032 algorithm;
    // A 5 × 5 difference plane: the slot in the middle, same-colour slots two away.
    uint16_t p[25];
    for (uint16_t& s : p)
        s = kZero;
    p[12] = kZero + 100;
    p[10] = kZero + 40; // two left
    p[14] = kZero + 60; // two right
    p[2] = kZero - 20;  // two up
    p[22] = kZero - 20; // two down
    uint16_t out = 0;
    algorithm.FarbDifferenzKruemmungsreduktion(p + 12, &out, 2, 10);
    // Along the row: weights |60 − 100| for the left, |40 − 100| for the right:
    // (40·40 + 60·60)/100 = 52, curvature |100 − 200|/2 = 50. Along the column: −20,
    // curvature |−40 − 200|/2 = 120. Mix: (52·120 − 20·50)/170 = 30.
    EXPECT_EQ(out, kZero + 30);
    // Equal neighbours everywhere and the site as well: no curvature, the mean of the estimates.
    for (uint16_t& s : p)
        s = kZero - 7;
    algorithm.FarbDifferenzKruemmungsreduktion(p + 12, &out, 2, 10);
    EXPECT_EQ(out, kZero - 7);
}

TEST(ColourDifferenceOperations, InterpolationFormsOnOneNeighbourhood)
{
    // 3 × 3 around the target: axis 1 the row, axis 2 the column (offset 3). Along the row the
    // left green equals the centre's, so the left difference 50 takes all the weight; along the
    // column both greens equal the centre's: the halved sum of −5 and −6 is −6 (a shift, not a
    // truncation). The column has no activity, so the row's estimate is weighed by 0.
    uint16_t g[9] = {100, 100, 100, 100, 100, 120, 100, 100, 100};
    auto plane = [] {
        std::vector<uint16_t> p(9, kZero);
        p[3] = kZero + 50;
        p[5] = kZero + 10;
        p[1] = kZero - 5;
        p[7] = kZero - 6;
        return p;
    };
    struct Case {
        int number, expected;
    } cases[] = {{32, -6}, {31, -6}, {30, -5}};
    for (const Case& c : cases) {
        auto algorithm = Make(c.number);
        std::vector<uint16_t> p = plane();
        EXPECT_EQ(algorithm->FarbDifferenzInterpolation(&p[4], g + 4, 1, 3), 1);
        EXPECT_EQ(p[4], kZero + c.expected) << c.number;
        // A neighbour green of 0 counts as 1.
        for (uint16_t zeroed : {uint16_t{0}, uint16_t{1}}) {
            uint16_t h[9] = {100, 100, 100, zeroed, 5, 100, 100, 100, 100};
            std::vector<uint16_t> q = plane();
            algorithm->FarbDifferenzInterpolation(&q[4], h + 4, 1, 3);
            if (zeroed == 0)
                p = q;
            else
                EXPECT_EQ(q[4], p[4]) << c.number;
        }
    }
}

// The integer form as written: 64-bit sums, divisions truncating toward zero, halvings by shift.
int ReferenceDifference(const uint16_t* p, const uint16_t* g, int o1, int o2)
{
    auto along = [&](int o, int64_t& activity) {
        const int64_t gp = std::max<int64_t>(g[o], 1), gm = std::max<int64_t>(g[-o], 1), g0 = g[0];
        const int64_t plus = int64_t{p[o]} - kZero, minus = int64_t{p[-o]} - kZero;
        const int64_t ep = std::abs(gp - g0), em = std::abs(gm - g0);
        activity = std::abs(gp - gm) + (std::abs(gm + gp - 2 * g0) >> 1);
        return ep + em > 0 ? (minus * ep + plus * em) / (ep + em) : (plus + minus) >> 1;
    };
    int64_t a1 = 0, a2 = 0;
    const int64_t h1 = along(o1, a1), h2 = along(o2, a2);
    const int64_t value = a1 + a2 >= 1 ? (h1 * a2 + a1 * h2) / (a1 + a2) : (h1 + h2) >> 1;
    return static_cast<uint16_t>(value + kZero);
}

TEST(ColourDifferenceOperations, IntegerFormIsExactOverTheWholeSampleRange)
{
    BMFarbinterpolationD032 algorithm;
    uint32_t state = 99;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Samples anywhere in 16 bits, near 0, near the top, and equal neighbours.
    auto sample = [&](uint32_t kind) -> uint16_t {
        switch (kind % 4) {
        case 0:
            return static_cast<uint16_t>(next());
        case 1:
            return static_cast<uint16_t>(next() % 4);
        case 2:
            return static_cast<uint16_t>(65535 - next() % 4);
        default:
            return static_cast<uint16_t>(kZero + next() % 64 - 32);
        }
    };
    for (int k = 0; k < 200000; ++k) {
        uint16_t p[9], g[9];
        const uint32_t kind = next();
        for (int i = 0; i < 9; ++i) {
            p[i] = sample(kind >> (2 * (i % 4)));
            g[i] = sample(kind >> (2 * ((i + 1) % 4)));
        }
        // The target's own sample is not read.
        const int expected = ReferenceDifference(p + 4, g + 4, 1, 3);
        algorithm.FarbDifferenzInterpolation(&p[4], g + 4, 1, 3);
        ASSERT_EQ(p[4], expected) << k;
    }
}

[[gnu::target("avx2")]] __m256i Load(const int* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] void MeanQuotients(const int* a, const int* wa, const int* b, const int* wb, int* out)
{
    using namespace gravimund::demosaic::avx2;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), MeanQuotient(Load(a), Load(wa), Load(b), Load(wb),
                                                                      DivisorOf(_mm256_add_epi32(Load(wa), Load(wb)))));
}

VYK_AVX512_CODE_BEGIN
// The 16-lane means of a + level and b + level, less the level.
[[VYK_AVX512]] void WideMeans(const int* a, const int* wa, const int* b, const int* wb, int level, int* out)
{
    using namespace gravimund::demosaic::avx512;
    const __m512i levels = _mm512_set1_epi32(level);
    const __m512i mean =
        WeighedMean(_mm512_add_epi32(_mm512_loadu_si512(a), levels), _mm512_add_epi32(_mm512_loadu_si512(b), levels),
                    MeanWeight(_mm512_loadu_si512(wa), _mm512_loadu_si512(wb), levels));
    _mm512_storeu_si512(out, _mm512_sub_epi32(mean, levels));
}
VYK_AVX512_CODE_END

// The single-precision quotient with its remainder check against integer division, over the
// whole range of values and weights, in 8 and in 16 lanes: small weights make exact and near
// multiples common (where a quotient rounds across an integer), the extremes of the values and
// weights of 0 are mixed in (the 16-lane mean then halves the sum, rounding down). The 16-lane
// mean also runs on values raised by the stored zero, where it truncates toward that level.
TEST(ColourDifferenceOperations, LaneMeanQuotientIsTheTruncatedIntegerQuotient)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    const bool wide = gravimund::simd::WidestForm() == gravimund::simd::Form::Avx512;
    uint32_t state = 11;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((uint64_t{state} * range) >> 32);
    };
    auto value = [&next] {
        const int pick = next(8);
        return pick == 0 ? -16383 : pick == 1 ? 49152 : next(65536) - 16383;
    };
    auto weight = [&next] {
        const int pick = next(8);
        return pick == 0 ? 0 : pick == 1 ? 1 << 18 : pick < 5 ? next(64) : next(1 << 18);
    };
    for (int k = 0; k < 50000; ++k) {
        int a[16], wa[16], b[16], wb[16], got[16], gotWide[16], gotLevelled[16];
        for (int i = 0; i < 16; ++i) {
            a[i] = value();
            b[i] = value();
            wa[i] = weight();
            wb[i] = weight();
        }
        MeanQuotients(a, wa, b, wb, got);
        MeanQuotients(a + 8, wa + 8, b + 8, wb + 8, got + 8);
        if (wide) {
            WideMeans(a, wa, b, wb, 0, gotWide);
            WideMeans(a, wa, b, wb, gravimund::demosaic::kStoredZero, gotLevelled);
        }
        for (int i = 0; i < 16; ++i) {
            const int64_t weights = int64_t{wa[i]} + wb[i];
            const int64_t sum = int64_t{a[i]} * wa[i] + int64_t{b[i]} * wb[i];
            const int64_t expected = weights > 0 ? sum / weights : 0;
            const std::string what = std::to_string(a[i]) + " " + std::to_string(wa[i]) + " " + std::to_string(b[i]) +
                                     " " + std::to_string(wb[i]);
            ASSERT_EQ(got[i], expected) << what;
            if (wide) {
                const int64_t wideExpected = weights > 0 ? expected : (int64_t{a[i]} + b[i]) >> 1;
                ASSERT_EQ(gotWide[i], wideExpected) << what;
                ASSERT_EQ(gotLevelled[i], wideExpected) << what;
            }
        }
    }
}

// A member that overrides nothing takes the per-cell path: the whole-row steps of the live
// default must give the same planes, also for samples of the full 16 bits and guides of 0 or 1
// beside the maximum, where quotients and reliabilities are at their largest, and send the same
// progress messages.
class PerCell : public BMFarbinterpolationD032 {};

// The progress calls in order: intervals as they are set, pixel counts negated.
class RecordingMonitor : public AblaufUeberwachung {
public:
    RecordingMonitor() : AblaufUeberwachung(3) {}
    int UpdatePixelCounter(int pixels) override
    {
        calls.push_back(-pixels);
        return AblaufUeberwachung::UpdatePixelCounter(pixels);
    }
    int SetSendCountIntervall(int pixelsPerStep) override
    {
        calls.push_back(pixelsPerStep);
        return AblaufUeberwachung::SetSendCountIntervall(pixelsPerStep);
    }
    std::vector<int> calls;
};

TEST(ColourDifferenceRun, WholeRowStepsEqualThePerCellOperations)
{
    RgbScene extreme(90, 100);
    uint32_t state = 7;
    extreme.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
        state = state * 1103515245u + 12345u;
        const uint32_t pick = state >> 16;
        r = static_cast<uint16_t>(pick % 3 == 0 ? 65535 : pick % 3 == 1 ? 0 : state >> 20);
        g = static_cast<uint16_t>(pick % 5 == 0 ? 1 : pick % 5 == 1 ? 65535 : state >> 18);
        b = static_cast<uint16_t>(pick % 7 == 0 ? 0 : 65535 - (state >> 22));
    });
    // Uniform noise of 12 bits in a frame of odd sides.
    RgbScene noise12(71, 97);
    noise12.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
        state = state * 1103515245u + 12345u;
        r = static_cast<uint16_t>(state >> 20);
        g = static_cast<uint16_t>((state >> 8) & 4095);
        b = static_cast<uint16_t>((state >> 2) & 4095);
    });
    // Flat green over noisy red and blue below it: equal greens give the means of zero weights,
    // negative differences with odd sums halve differently by floor and by truncation.
    RgbScene flatGreen(72, 83);
    flatGreen.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
        state = state * 1103515245u + 12345u;
        g = 3000;
        r = static_cast<uint16_t>(1000 + ((state >> 16) & 1023));
        b = static_cast<uint16_t>(2000 + ((state >> 4) & 511));
    });
    const RgbScene zone = ZonePlate(90, 100, 16383);
    const RgbScene zone12 = ZonePlate(90, 100, 4095);
    // Odd sizes: the working area's cells end a sample short of the frame on two sides.
    const RgbScene odd = ZonePlate(77, 123, 16383);
    // Rows of more cells than the vector forms compute before they store, and rows whose later
    // steps have fewer cells than a 512-bit block.
    const RgbScene wide = ZonePlate(72, 389, 16383);
    const RgbScene narrow = ZonePlate(72, 81, 16383);
    struct Case {
        const RgbScene* scene;
        int maximum;
    } cases[] = {{&zone, 16383}, {&zone12, 4095}, {&extreme, 65535}, {&extreme, 16383}, {&odd, 16383},
                 {&wide, 16383}, {&narrow, 16383}, {&noise12, 4095}, {&flatGreen, 16383}};
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const gravimund::simd::Form form :
         {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512}) {
        gravimund::demosaic::UseKernelForm(form);
        for (const Case& c : cases) {
            for (int offset = 0; offset < 4; ++offset) {
                for (int repetitions : {0, 2}) {
                    BMFarbinterpolationD032 rows;
                    PerCell cells;
                    RecordingMonitor rowMessages, cellMessages;
                    rows.SetAblaufUeberwachung(&rowMessages);
                    cells.SetAblaufUeberwachung(&cellMessages);
                    int ints[8] = {0, 0, 0, 0, repetitions, 1, 100, 2};
                    rows.SetParameter(ints, nullptr);
                    cells.SetParameter(ints, nullptr);
                    rows.maximum = cells.maximum = c.maximum;
                    int a = -1, b = -1;
                    const RgbPlanes x = DemosaicScene(rows, *c.scene, a, offset);
                    const RgbPlanes y = DemosaicScene(cells, *c.scene, b, offset);
                    ASSERT_EQ(a, 0);
                    ASSERT_EQ(b, 0);
                    const std::string what = std::to_string(c.maximum) + " " + std::to_string(offset) + " " +
                                             std::to_string(repetitions) + " form " +
                                             std::to_string(static_cast<int>(form));
                    EXPECT_EQ(x.red.samples(), y.red.samples()) << what;
                    EXPECT_EQ(x.green.samples(), y.green.samples()) << what;
                    EXPECT_EQ(x.blue.samples(), y.blue.samples()) << what;
                    EXPECT_EQ(rowMessages.calls, cellMessages.calls) << what;
                }
            }
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

// The whole run as one wavefront against the same row steps one after another over their areas:
// frames of odd and even sides, planes so small that the later steps have few cells or none,
// regions that start and end inside the mosaic as a tile's do, every Bayer phase, refinement
// passes that keep the green in the blue plane between them, and every kernel form; the planes,
// the progress calls and the step entries must be the same.
TEST(ColourDifferenceRun, WavefrontEqualsTheStepsInTurn)
{
    // The mosaic's size and the region's margins inside it.
    struct Frame {
        int rows, cols, top, left, bottom, right;
    } frames[] = {{77, 123, 0, 0, 0, 0}, {96, 64, 0, 0, 0, 0}, {90, 75, 5, 3, 4, 6}, {70, 98, 1, 2, 3, 1},
                  {40, 101, 0, 0, 0, 0}, {31, 29, 0, 0, 0, 0}, {12, 15, 0, 0, 0, 0}};
    struct Passes {
        int refinement, repetitions;
    } passes[] = {{1, 2}, {2, 0}, {3, 1}};
    uint32_t state = 11;
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const gravimund::simd::Form form :
         {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512}) {
        gravimund::demosaic::UseKernelForm(form);
        for (const Frame& f : frames) {
            // 14-bit noise with the extremes mixed in.
            RgbScene scene(f.rows, f.cols);
            scene.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
                state = state * 1103515245u + 12345u;
                const uint32_t pick = state >> 16;
                r = static_cast<uint16_t>(pick % 11 == 0 ? 16383 : (state >> 4) & 16383);
                g = static_cast<uint16_t>(pick % 13 == 0 ? 0 : (state >> 9) & 16383);
                b = static_cast<uint16_t>(pick % 7 == 0 ? 1 : (state >> 14) & 16383);
            });
            for (int offset = 0; offset < 4; ++offset) {
                Plane mosaic = Mosaic(scene, offset);
                const CBereich_Offset region =
                    Region(f.top, f.left, f.rows - 1 - f.bottom, f.cols - 1 - f.right, offset);
                for (const Passes& p : passes) {
                    BMFarbinterpolationD032 wavefront, inTurn;
                    inTurn.rowWavefront = false;
                    RecordingMonitor wavefrontMessages, inTurnMessages;
                    wavefront.SetAblaufUeberwachung(&wavefrontMessages);
                    inTurn.SetAblaufUeberwachung(&inTurnMessages);
                    int ints[8] = {0, 0, 0, 0, p.repetitions, 1, 100, p.refinement};
                    wavefront.SetParameter(ints, nullptr);
                    inTurn.SetParameter(ints, nullptr);
                    RgbPlanes x(region), y(region);
                    ASSERT_EQ(Demosaic(wavefront, region, mosaic, x), 0);
                    ASSERT_EQ(Demosaic(inTurn, region, mosaic, y), 0);
                    const std::string what = std::to_string(f.rows) + " x " + std::to_string(f.cols) + " at " +
                                             std::to_string(f.top) + "," + std::to_string(f.left) + " offset " +
                                             std::to_string(offset) + " passes " + std::to_string(p.refinement) + "/" +
                                             std::to_string(p.repetitions) + " form " +
                                             std::to_string(static_cast<int>(form));
                    EXPECT_EQ(x.red.samples(), y.red.samples()) << what;
                    EXPECT_EQ(x.green.samples(), y.green.samples()) << what;
                    EXPECT_EQ(x.blue.samples(), y.blue.samples()) << what;
                    EXPECT_EQ(wavefrontMessages.calls, inTurnMessages.calls) << what;
                    ASSERT_EQ(wavefront.timeTable->count, inTurn.timeTable->count) << what;
                    for (int entry = 0; entry < inTurn.timeTable->count; ++entry)
                        EXPECT_EQ(EntryOfStep(wavefront, entry), EntryOfStep(inTurn, entry)) << what;
                }
            }
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

// A run whose stop row is set (another thread sets it while the run goes on, and the run reads it
// between its rounds; here it is set before the first): every plane row above the stop is the
// whole run's, the progress it tells reaches the stop, the rows well below it are left as they
// were (another run computes them), and every step still ends in turn. Stops on and off the Bayer
// rows' parity, at the region's edges and past them, every kernel form.
TEST(ColourDifferenceRun, StoppedWavefrontGivesTheRowsAboveItsStop)
{
    constexpr int kRows = 123;
    constexpr int kCols = 77;
    // No 14-bit sample: rows the run never wrote keep it.
    constexpr uint16_t kUntouched = 0xFFFF;
    // More rows than the steps' lag behind each other, four rows a step.
    constexpr int kLeftBelow = 80;
    uint32_t state = 5;
    RgbScene scene(kRows, kCols);
    scene.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
        state = state * 1103515245u + 12345u;
        r = static_cast<uint16_t>((state >> 4) & 16383);
        g = static_cast<uint16_t>((state >> 9) & 16383);
        b = static_cast<uint16_t>((state >> 14) & 16383);
    });
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    for (const gravimund::simd::Form form :
         {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512}) {
        gravimund::demosaic::UseKernelForm(form);
        for (const int offset : {0, 3}) {
            Plane mosaic = Mosaic(scene, offset);
            const CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, offset);
            for (const int refinement : {1, 2}) {
                int ints[8] = {0, 0, 0, 0, 1, 1, 100, refinement};
                BMFarbinterpolationD032 whole;
                whole.SetParameter(ints, nullptr);
                RgbPlanes expected(region, kUntouched);
                ASSERT_EQ(Demosaic(whole, region, mosaic, expected), 0);
                for (const int stopRow : {0, 1, 30, 57, 122, 123, 400}) {
                    const std::string what = "stop " + std::to_string(stopRow) + " offset " + std::to_string(offset) +
                                             " passes " + std::to_string(refinement) + " form " +
                                             std::to_string(static_cast<int>(form));
                    BMFarbinterpolationD032 stopped;
                    stopped.SetParameter(ints, nullptr);
                    gravimund::demosaic::RowStop stop;
                    stop.stop.store(stopRow);
                    stopped.rowStop = &stop;
                    RgbPlanes planes(region, kUntouched);
                    ASSERT_EQ(Demosaic(stopped, region, mosaic, planes), 0) << what;
                    const auto above = static_cast<std::ptrdiff_t>(std::min(stopRow, kRows)) * kCols;
                    const auto below = static_cast<std::ptrdiff_t>(std::min(stopRow + kLeftBelow, kRows)) * kCols;
                    for (const auto& [got, want] : {std::pair{&planes.red, &expected.red},
                                                    {&planes.green, &expected.green},
                                                    {&planes.blue, &expected.blue}}) {
                        const std::vector<uint16_t>& samples = got->samples();
                        EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + above, want->samples().begin()))
                            << what;
                        EXPECT_TRUE(std::all_of(samples.begin() + below, samples.end(), [](uint16_t v) {
                            return v == kUntouched;
                        })) << what;
                    }
                    if (stopRow < kRows / 2) {
                        EXPECT_GE(stop.reached.load(), stopRow) << what;
                    }
                    EXPECT_GE(stop.front.load(), stop.reached.load()) << what;
                    EXPECT_EQ(stopped.timeTable->count, whole.timeTable->count) << what;
                }
            }
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}

} // namespace
