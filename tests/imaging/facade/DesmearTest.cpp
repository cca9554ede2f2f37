// The desmear algorithms on hand-worked columns and on random planes against a plain
// column-by-column reference, the coefficients that would divide by zero, the 64-bit column sums;
// the facade's code tables and frames for desmear and seam removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/development/TRGGBBitmapDestitchHV.h"
#include "imaging/facade/ZaleqDesmear.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"

namespace {

using namespace facade_test;
using gravimund::DesmearCoefficients;
using gravimund::DesmearForm;

std::vector<uint16_t> Desmeared(DesmearForm form, const DesmearCoefficients& k, std::vector<uint16_t> samples, int rows)
{
    CI2Matrix plane;
    plane.Init(rows, static_cast<int>(samples.size()) / rows, samples.data());
    gravimund::Desmear(form, k, plane);
    return samples;
}

// The plain reference: one column at a time, top to bottom, as the formulas read.
template <class T>
int RoundLimit(T v, int m)
{
    const double t = static_cast<double>(v + T(0.5));
    const long long cut = t < 0 ? 0 : static_cast<long long>(t);
    return static_cast<int>(cut > m ? m : cut);
}

int CutLimit(double v, int m)
{
    const long long cut = v < 1 ? 0 : static_cast<long long>(v);
    return static_cast<int>(cut > m ? m : cut);
}

std::vector<uint16_t> Reference(DesmearForm form, const DesmearCoefficients& q, const std::vector<uint16_t>& in,
                                int rows)
{
    const int cols = static_cast<int>(in.size()) / rows;
    std::vector<uint16_t> out(in);
    const auto at = [&](std::vector<uint16_t>& v, int r, int x) -> uint16_t& {
        return v[static_cast<size_t>(r) * cols + x];
    };
    const double k = q.b / q.a;
    const int m = q.maximum;
    for (int x = 0; x < cols; ++x) {
        std::vector<uint16_t> p(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            p[r] = at(out, r, x);
        switch (form) {
        case DesmearForm::RecursiveDouble: {
            double s = p[0];
            for (int r = 1; r < rows; ++r) {
                const double v = p[r] - k * s;
                at(out, r, x) = static_cast<uint16_t>(RoundLimit(v, m));
                s += v;
            }
            break;
        }
        case DesmearForm::RecursiveFloat: {
            const float kf = static_cast<float>(k);
            float u = p[0], prev = p[0];
            for (int r = 1; r < rows; ++r) {
                const float next = static_cast<float>(p[r]) - prev + (1.0f - kf) * u;
                at(out, r, x) = static_cast<uint16_t>(RoundLimit(next, m));
                prev = p[r];
                u = next;
            }
            break;
        }
        case DesmearForm::RecursiveFloatSaturation: {
            const float kf = static_cast<float>(k);
            float u = p[0], prev = p[0];
            for (int r = 1; r < rows; ++r) {
                const float o = p[r];
                float v = o - prev + (1.0f - kf) * u;
                if (r >= 4 && o >= static_cast<float>(m) && v - static_cast<float>(at(out, r - 2, x)) < 8000.0f) {
                    const float a = at(out, r - 2, x);
                    const float d = a - static_cast<float>(at(out, r - 4, x));
                    v = d < 8000.0f ? a + d : a;
                    at(out, r, x) = static_cast<uint16_t>(RoundLimit(v, m));
                    prev = (kf - 1.0f) * u + v + prev;
                } else {
                    at(out, r, x) = static_cast<uint16_t>(RoundLimit(v, m));
                    prev = o;
                }
                u = v;
            }
            break;
        }
        case DesmearForm::RecursiveCounts: {
            const double t = (q.n - 1) * 0.5 * q.c + q.a;
            const double u = ((q.n - 1) * q.c + q.b) / t;
            const double w = q.a / t;
            double s = w * p[0];
            at(out, 0, x) = static_cast<uint16_t>(RoundLimit(s, 65535));
            for (int r = 1; r < rows; ++r) {
                const double v = w * p[r] - u * s;
                at(out, r, x) = static_cast<uint16_t>(RoundLimit(v, m));
                s += v;
            }
            break;
        }
        case DesmearForm::ColumnSumExposure: {
            long long sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += p[r];
            const double mm = q.a / (q.a - q.b);
            const double f = (q.b * mm) / ((q.a - q.b) + q.b * rows);
            const long long c = static_cast<long long>(static_cast<double>(sum) * f);
            for (int r = 0; r < rows; ++r)
                at(out, r, x) = static_cast<uint16_t>(CutLimit(mm * p[r] - static_cast<double>(c), m));
            break;
        }
        case DesmearForm::ColumnSumCounts: {
            long long sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += p[r];
            const double g = 1.0 / (q.a / ((q.n - 1) * q.c + q.b) + rows);
            const long long c = static_cast<long long>(static_cast<double>(sum) * g);
            for (int r = 0; r < rows; ++r) {
                const long long v = p[r] - c;
                at(out, r, x) = static_cast<uint16_t>(v < 0 ? 0 : v > m ? m : v);
            }
            break;
        }
        }
    }
    return out;
}

constexpr DesmearForm kForms[] = {DesmearForm::RecursiveDouble,          DesmearForm::RecursiveFloat,
                                  DesmearForm::RecursiveFloatSaturation, DesmearForm::RecursiveCounts,
                                  DesmearForm::ColumnSumExposure,        DesmearForm::ColumnSumCounts};

TEST(DesmearAlgorithms, TheHandWorkedColumn)
{
    const DesmearCoefficients defaults;
    const std::vector<uint16_t> column{400, 2000, 4000};
    EXPECT_EQ(Desmeared(DesmearForm::RecursiveDouble, defaults, column, 3), (std::vector<uint16_t>{400, 1210, 820}));
    EXPECT_EQ(Desmeared(DesmearForm::RecursiveFloat, defaults, column, 3), (std::vector<uint16_t>{400, 1210, 820}));
    // t = 6 · 0.5 · 42 + 100 = 226: row 0 becomes 400 · 100 / 226 = 176.99, rounded.
    EXPECT_EQ(Desmeared(DesmearForm::RecursiveCounts, defaults, column, 3)[0], 177);
}

TEST(DesmearAlgorithms, OneRowIsKeptByTheRecursiveExposureFormsAndCorrectedByTheColumnSums)
{
    const DesmearCoefficients defaults;
    const std::vector<uint16_t> row{1000, 3000, 8000};
    for (const DesmearForm form :
         {DesmearForm::RecursiveDouble, DesmearForm::RecursiveFloat, DesmearForm::RecursiveFloatSaturation})
        EXPECT_EQ(Desmeared(form, defaults, row, 1), row) << static_cast<int>(form);
    for (const DesmearForm form : {DesmearForm::ColumnSumExposure, DesmearForm::ColumnSumCounts}) {
        EXPECT_NE(Desmeared(form, defaults, row, 1), row) << static_cast<int>(form);
        EXPECT_EQ(Desmeared(form, defaults, row, 1), Reference(form, defaults, row, 1)) << static_cast<int>(form);
    }
}

std::vector<uint16_t> RandomPlane(std::mt19937& random, int rows, int cols, int maximum)
{
    std::vector<uint16_t> plane(static_cast<size_t>(rows) * cols);
    for (uint16_t& s : plane)
        s = static_cast<uint16_t>(random() % 8 == 0 ? maximum : random() % (maximum + 1));
    return plane;
}

constexpr gravimund::simd::Form kSimdForms[] = {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2,
                                                gravimund::simd::Form::Avx512};

std::vector<uint16_t> DesmearedBy(gravimund::simd::Form simdForm, DesmearForm form, const DesmearCoefficients& k,
                                  std::vector<uint16_t> samples, int rows)
{
    CI2Matrix matrix;
    matrix.Init(rows, static_cast<int>(samples.size()) / rows, samples.data());
    gravimund::Desmear(simdForm, form, k, matrix);
    return samples;
}

TEST(DesmearAlgorithms, RandomPlanesEqualThePlainColumnLoop)
{
    std::mt19937 random(11);
    // Widths below, at and beyond a vector with remainders; heights whose rows after the first
    // leave each remainder of the several-rows pass.
    const struct {
        int rows;
        int cols;
    } shapes[] = {{37, 45}, {2, 1}, {5, 7}, {6, 8}, {7, 9}, {8, 17}, {9, 23}};
    // A mild smear, the defaults (the recursion swings far beyond both limits) and a 16-bit range.
    const struct {
        int bits;
        double b;
    } settings[] = {{12, 3.5}, {14, 3.5}, {14, 197.5}, {16, 197.5}};
    for (const auto& shape : shapes)
        for (const auto& setting : settings) {
            const int maximum = (1 << setting.bits) - 1;
            const std::vector<uint16_t> plane = RandomPlane(random, shape.rows, shape.cols, maximum);
            DesmearCoefficients k;
            k.maximum = maximum;
            k.b = setting.b;
            for (const DesmearForm form : kForms) {
                const std::vector<uint16_t> expected = Reference(form, k, plane, shape.rows);
                for (const auto simdForm : kSimdForms)
                    EXPECT_EQ(DesmearedBy(simdForm, form, k, plane, shape.rows), expected)
                        << shape.rows << "x" << shape.cols << " " << setting.bits << " " << setting.b << " "
                        << static_cast<int>(form) << " " << static_cast<int>(simdForm);
            }
        }
}

// A smear factor above 2 makes the recursions grow until they overflow to infinities and NaNs,
// which both limits and the cut must treat as the plain loop does.
TEST(DesmearAlgorithms, DivergingRecursionsGiveThePlainResults)
{
    std::mt19937 random(12);
    const int rows = 600;
    const int cols = 13;
    const std::vector<uint16_t> plane = RandomPlane(random, rows, cols, 16383);
    DesmearCoefficients k;
    k.b = 500.0;
    for (const DesmearForm form : kForms)
        for (const auto simdForm : {gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512})
            EXPECT_EQ(DesmearedBy(simdForm, form, k, plane, rows),
                      DesmearedBy(gravimund::simd::Form::Plain, form, k, plane, rows))
                << static_cast<int>(form) << " " << static_cast<int>(simdForm);
}

// Every width up to four 16-column steps and a partial one, so each masked or scalar column tail
// of the vector forms runs, and widths where one or two 64-column steps come before a full and a
// partial 16-column step, on planes of only 0 and the maximum, random ones, and settings whose
// values leave 0 … maximum on both sides or diverge to infinities and NaNs.
TEST(DesmearAlgorithms, EveryWidthGivesThePlainResults)
{
    std::mt19937 random(13);
    const struct {
        double b;
        int bits;
    } settings[] = {{3.5, 12}, {197.5, 14}, {-300.0, 14}, {500.0, 16}};
    std::vector<int> widths(67);
    std::iota(widths.begin(), widths.end(), 1);
    widths.insert(widths.end(), {83, 147});
    for (const int cols : widths)
        for (const int rows : {1, 6, 9, 600})
            for (const auto& setting : settings) {
                const int maximum = (1 << setting.bits) - 1;
                std::vector<uint16_t> extremes = RandomPlane(random, rows, cols, maximum);
                for (uint16_t& s : extremes)
                    s = s % 2 == 0 ? 0 : static_cast<uint16_t>(maximum);
                DesmearCoefficients k;
                k.maximum = maximum;
                k.b = setting.b;
                for (const std::vector<uint16_t>& plane : {extremes, RandomPlane(random, rows, cols, maximum)})
                    for (const DesmearForm form : kForms) {
                        const std::vector<uint16_t> plain =
                            DesmearedBy(gravimund::simd::Form::Plain, form, k, plane, rows);
                        for (const auto simdForm : {gravimund::simd::Form::Avx2, gravimund::simd::Form::Avx512})
                            ASSERT_EQ(DesmearedBy(simdForm, form, k, plane, rows), plain)
                                << rows << "x" << cols << " b " << setting.b << " form " << static_cast<int>(form)
                                << " simd " << static_cast<int>(simdForm);
                    }
            }
}

TEST(DesmearAlgorithms, ASaturatedPixelFromRowFourOnTakesTheStepOfItsColourAbove)
{
    DesmearCoefficients k;
    k.b = 10.0;
    // Three columns of six rows: row 5 saturated with a small step two rows above (repaired as
    // the corrected pixel two rows above plus its step from four rows above), with a step of
    // 8000 or more (the pixel two rows above alone); row 3 saturated, which has no pixel four
    // rows above and runs without repair.
    const std::vector<uint16_t> columns{100, 100, 100,     3000, 200,  3000, 300,   300,  300,
                                        9000, 9000, 16383, 9000, 9000, 9000, 16383, 16383, 9000};
    const std::vector<uint16_t> out = Desmeared(DesmearForm::RecursiveFloatSaturation, k, columns, 6);
    EXPECT_EQ(out, Reference(DesmearForm::RecursiveFloatSaturation, k, columns, 6));
    const auto at = [&](int r, int c) { return static_cast<int>(out[static_cast<size_t>(r) * 3 + c]); };
    EXPECT_EQ(at(5, 0), 2 * at(3, 0) - at(1, 0));
    EXPECT_EQ(at(5, 1), at(3, 1));
    const std::vector<uint16_t> plain = Desmeared(DesmearForm::RecursiveFloat, k, columns, 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(at(r, 2), plain[static_cast<size_t>(r) * 3 + 2]) << r;
}

TEST(DesmearAlgorithms, CoefficientsThatDivideByZeroLeaveThePlane)
{
    const std::vector<uint16_t> plane{400, 2000, 4000, 900, 100, 50};
    const struct {
        DesmearCoefficients k;
        std::vector<DesmearForm> forms;
    } cases[] = {
        {{0.0, 197.5, 42.0, 7, 16383}, std::vector<DesmearForm>(std::begin(kForms), std::end(kForms))},
        {{100.0, 100.0, 42.0, 7, 16383}, {DesmearForm::ColumnSumExposure}},
        {{-126.0, 197.5, 42.0, 7, 16383}, {DesmearForm::RecursiveCounts}},
        {{100.0, -252.0, 42.0, 7, 16383}, {DesmearForm::ColumnSumCounts}},
    };
    for (const auto& c : cases)
        for (const DesmearForm form : c.forms)
            EXPECT_EQ(Desmeared(form, c.k, plane, 3), plane) << c.k.a << " " << c.k.b << " " << static_cast<int>(form);
}

TEST(DesmearAlgorithms, ColumnSumsDoNotWrapAt32Bits)
{
    DesmearCoefficients k;
    k.maximum = 65535;
    const int rows = 70000;
    const std::vector<uint16_t> column(rows, 65535);
    const std::vector<uint16_t> out = Desmeared(DesmearForm::ColumnSumCounts, k, column, rows);
    EXPECT_EQ(out, Reference(DesmearForm::ColumnSumCounts, k, column, rows));
    EXPECT_EQ(out[0], 1);
}

using DesmearOperationsTest = FacadeTest;

TEST_F(DesmearOperationsTest, EachOperationRunsTheFormOfItsCodeInItsFrame)
{
    using Operation = int (ZaleqInterpolationsInterface1::*)(int, CI2Matrix*);
    const struct {
        Operation operation;
        int code;
        DesmearForm form;
    } cases[] = {
        {&ZaleqInterpolationsInterface1::DesmearPur, 13002, DesmearForm::RecursiveDouble},
        {&ZaleqInterpolationsInterface1::DesmearPur, 13003, DesmearForm::RecursiveFloat},
        {&ZaleqInterpolationsInterface1::DesmearPur, 13004, DesmearForm::RecursiveFloatSaturation},
        {&ZaleqInterpolationsInterface1::DesmearPur, 13005, DesmearForm::ColumnSumExposure},
        {&ZaleqInterpolationsInterface1::DesmearPur, 1, DesmearForm::RecursiveFloat},
        {&ZaleqInterpolationsInterface1::DesmearPurKodak, 13002, DesmearForm::ColumnSumExposure},
        {&ZaleqInterpolationsInterface1::Desmear, 13003, DesmearForm::ColumnSumCounts},
        {&ZaleqInterpolationsInterface1::Desmear, 13002, DesmearForm::RecursiveCounts},
        {&ZaleqInterpolationsInterface1::Desmear, 0, DesmearForm::RecursiveCounts},
        {&ZaleqInterpolationsInterface1::DesmearKodak, 13002, DesmearForm::ColumnSumCounts},
    };
    std::mt19937 random(3);
    std::vector<uint16_t> samples(12 * 10);
    for (uint16_t& s : samples)
        s = static_cast<uint16_t>(random() % 4096 + (random() % 10 == 0 ? 12000 : 0));
    facade.satz1999.ints[0] = 4095;
    facade.satz13001.doubles[1] = 20.0;
    DesmearCoefficients k;
    k.b = 20.0;
    k.maximum = 4095;
    for (const auto& c : cases) {
        std::vector<uint16_t> copy(samples);
        CI2Matrix plane;
        plane.Init(12, 10, copy.data());
        EXPECT_EQ((facade.*c.operation)(c.code, &plane), 0);
        EXPECT_EQ(copy, Desmeared(c.form, k, samples, 12)) << c.code << " " << static_cast<int>(c.form);
        EXPECT_EQ(Steps(*facade.stepTable),
                  (std::vector<StepEntry>{{0, "Start : 12 10 0 0"}, {1, "Ende : 12 10 0 0"}}));
        EXPECT_FALSE(facade.operationRunning);
    }
    EXPECT_EQ(facade.DesmearPur(13002, nullptr), gravimund::kNotServed);
}

TEST_F(DesmearOperationsTest, DestitchRunsTheSeamClassOrTheDualOutputCorrectionOfItsCode)
{
    // Three tile columns (seams before columns 152 and 328) and two tile rows (from row 200) of a
    // sensor with four outputs, the middle column and the lower row 5 % brighter: the default two
    // passes leave the vertical seams, three even them out.
    const int rows = 400;
    const int cols = 480;
    const int cell[4] = {8000, 6000, 6000, 4000};
    std::vector<uint16_t> samples(static_cast<size_t>(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double gain = (c >= 152 && c < 328 ? 1.05 : 1.0) * (r >= 200 ? 1.05 : 1.0);
            samples[static_cast<size_t>(r) * cols + c] = static_cast<uint16_t>(cell[(r % 2) * 2 + c % 2] * gain);
        }
    const auto seams = [&](int passes) {
        return [&, passes](std::vector<uint16_t>& s) {
            TRGGBBitmapDestitchHV bare(s.data(), cols, rows);
            if (passes != 0)
                bare.m_nDurchgaenge = passes;
            bare.Destitch();
        };
    };
    const auto dual = [&](bool second) {
        return [&, second](std::vector<uint16_t>& s) {
            CDualOutputCorrectionRR00 rr00;
            CDualOutputCorrectionRR01 rr01;
            CDualOutputCorrectionRR00& correction = second ? rr01 : rr00;
            int ints[3] = {576, 40, 3};
            double doubles[1] = {2.6};
            correction.SetParameter(ints, doubles);
            CI2Matrix plane;
            plane.Init(rows, cols, s.data());
            correction.Korrektur(&plane);
        };
    };
    const struct {
        int code;
        std::function<void(std::vector<uint16_t>&)> bare;
    } cases[] = {{16002, seams(3)}, {16003, dual(false)}, {16004, dual(true)}, {16005, seams(0)}};
    std::vector<uint16_t> twoPasses(samples), threePasses(samples);
    seams(0)(twoPasses);
    seams(3)(threePasses);
    EXPECT_NE(twoPasses, samples);
    EXPECT_NE(threePasses, twoPasses);
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(16001, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{576, 40, 3}));
    EXPECT_EQ(doubles[0], 2.6);
    for (const auto& c : cases) {
        std::vector<uint16_t> expected(samples);
        c.bare(expected);
        std::vector<uint16_t> copy(samples);
        CI2Matrix plane;
        plane.Init(rows, cols, copy.data());
        EXPECT_EQ(facade.Destitch(c.code, &plane), 0);
        EXPECT_EQ(copy, expected) << c.code;
        EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Ende"}));
    }
}

}  // namespace
