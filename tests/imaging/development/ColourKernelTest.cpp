#include "imaging/development/FarbTransformation_3x3.h"
#include "imaging/development/FarbTransformationPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using gravimund::simd::Form;
namespace ck = gravimund::colourkernel;

enum class Kind { Einfach, Double, Float, Int, mO, mG, mOmG, IntLut, mOLut, mGLut, mOmGLut, RG, BG, RB };

using Matrix = std::array<double, 9>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct KernelSetup {
    int max = 16383;
    int offset = 0;
    FarbClipLevels levels{16383, 16383, 16383};
    Matrix first = kIdentity;
    Matrix second = kIdentity;
};

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

bool HasLut(Kind kind)
{
    return kind == Kind::IntLut || kind == Kind::mOLut || kind == Kind::mGLut || kind == Kind::mOmGLut;
}

int Top(Kind kind, const KernelSetup& s)
{
    switch (kind) {
    case Kind::mG:
    case Kind::mOmG:
    case Kind::mGLut:
    case Kind::mOmGLut: return std::max({s.levels.red, s.levels.green, s.levels.blue});
    default: return s.max;
    }
}

// A tone table that tells its index: lut[i] = top - i / 2, so that a wrong index shows.
std::vector<unsigned short> ToneTable(int top)
{
    std::vector<unsigned short> lut(static_cast<std::size_t>(top) + 1);
    for (int i = 0; i <= top; ++i) {
        lut[static_cast<std::size_t>(i)] = static_cast<unsigned short>(top - i / 2);
    }
    return lut;
}

// The formulas pixel by pixel, in 64-bit arithmetic, as the kernels are specified.
Pixel Reference(Kind kind, const KernelSetup& s, Pixel in)
{
    const int input[3] = {in.r, in.g, in.b};
    const int top = Top(kind, s);
    std::int64_t v[3];
    int out[3];
    if (kind == Kind::Einfach || kind == Kind::Double || kind == Kind::Float) {
        double m[9];
        for (int k = 0; k < 9; ++k) {
            m[k] = kind == Kind::Float ? static_cast<float>(s.first[k]) : s.first[k];
        }
        double x[3];
        for (int c = 0; c < 3; ++c) {
            x[c] = std::min(input[c], s.max);
        }
        for (int row = 0; row < 3; ++row) {
            const double* k = m + row * 3;
            const double sum = kind == Kind::Einfach ? k[1] * x[1] + k[0] * x[0] + k[2] * x[2]
                                                      : k[0] * x[0] + k[1] * x[1] + k[2] * x[2];
            out[row] = std::clamp(static_cast<int>(std::trunc(sum)), 0, s.max);
        }
        return {out[0], out[1], out[2]};
    }
    double scale = 1.0;
    std::int64_t offset = 0;
    std::int64_t limit[3] = {s.max, s.max, s.max};
    if (kind == Kind::mO || kind == Kind::mOLut) {
        offset = s.offset;
        scale = static_cast<double>(s.max) / (s.max - s.offset);
        std::fill(limit, limit + 3, s.max - s.offset);
    } else if (kind == Kind::mG || kind == Kind::mGLut) {
        limit[0] = s.levels.red;
        limit[1] = s.levels.green;
        limit[2] = s.levels.blue;
    } else if (kind == Kind::mOmG || kind == Kind::mOmGLut) {
        offset = s.offset;
        scale = static_cast<double>(top) / (top - s.offset);
        limit[0] = static_cast<std::int64_t>(std::trunc(s.levels.red / scale));
        limit[1] = static_cast<std::int64_t>(std::trunc(s.levels.green / scale));
        limit[2] = static_cast<std::int64_t>(std::trunc(s.levels.blue / scale));
    }
    for (int c = 0; c < 3; ++c) {
        v[c] = std::min<std::int64_t>(input[c] - offset, limit[c]);
    }
    const Matrix* m = &s.first;
    if ((kind == Kind::RG && !(v[0] < v[1])) || (kind == Kind::BG && !(v[2] < v[1])) ||
        (kind == Kind::RB && !(v[0] < v[2]))) {
        m = &s.second;
    }
    const std::vector<unsigned short> lut = HasLut(kind) ? ToneTable(top) : std::vector<unsigned short>{};
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = 0;
        for (int c = 0; c < 3; ++c) {
            sum += static_cast<std::int64_t>(std::trunc((*m)[row * 3 + c] * scale * 1024.0)) * v[c];
        }
        const std::int64_t t1024 = static_cast<std::int64_t>(top) * 1024;
        if (HasLut(kind)) {
            out[row] = lut[static_cast<std::size_t>(std::clamp<std::int64_t>(sum, 0, t1024) >> 10)];
        } else {
            out[row] = sum < 0 ? 0 : (sum > t1024 ? top : static_cast<int>(sum >> 10));
        }
    }
    return {out[0], out[1], out[2]};
}

struct Planes {
    std::vector<unsigned short> r, g, b;
    explicit Planes(std::size_t n = 0) : r(n), g(n), b(n) {}
    Pixel At(std::size_t i) const { return {r[i], g[i], b[i]}; }
    bool operator==(const Planes&) const = default;
};

// Calls the exported function of the kind.
int Call(Kind kind, const KernelSetup& s, Planes& p, const std::vector<unsigned short>& lut, int columns, int rows)
{
    unsigned short* r = p.r.data();
    unsigned short* g = p.g.data();
    unsigned short* b = p.b.data();
    const double* m = s.first.data();
    const double* m2 = s.second.data();
    switch (kind) {
    case Kind::Einfach: return FarbTransformationEinfach_3x3(s.max, m, columns, rows, r, g, b);
    case Kind::Double: return FarbTransformationDouble_3x3(s.max, m, columns, rows, r, g, b);
    case Kind::Float: return FarbTransformationFloat_3x3(s.max, m, columns, rows, r, g, b);
    case Kind::Int: return FarbTransformationInt_3x3(s.max, m, columns, rows, r, g, b);
    case Kind::mO: return FarbTransformationInt_3x3mO(s.offset, s.max, m, columns, rows, r, g, b);
    case Kind::mG: return FarbTransformationInt_3x3mG(s.levels, m, columns, rows, r, g, b);
    case Kind::mOmG: return FarbTransformationInt_3x3mOmG(s.offset, s.levels, m, columns, rows, r, g, b);
    case Kind::IntLut: return FarbTransformationInt_3x3Lut(s.max, m, columns, rows, r, g, b, lut.data());
    case Kind::mOLut: return FarbTransformationInt_3x3mOLut(s.offset, s.max, m, columns, rows, r, g, b, lut.data());
    case Kind::mGLut: return FarbTransformationInt_3x3mGLut(s.levels, m, columns, rows, r, g, b, lut.data());
    case Kind::mOmGLut:
        return FarbTransformationInt_3x3mOmGLut(s.offset, s.levels, m, columns, rows, r, g, b, lut.data());
    case Kind::RG: return FarbTransformationIntRG_3x3(s.max, m, m2, columns, rows, r, g, b);
    case Kind::BG: return FarbTransformationIntBG_3x3(s.max, m, m2, columns, rows, r, g, b);
    case Kind::RB: return FarbTransformationIntRB_3x3(s.max, m, m2, columns, rows, r, g, b);
    }
    return -99;
}

// On the planes as one row.
int Call(Kind kind, const KernelSetup& s, Planes& p, const std::vector<unsigned short>& lut)
{
    return Call(kind, s, p, lut, static_cast<int>(p.r.size()), 1);
}

// The same pass with the instruction-set form given, for the fixed-point and double kinds.
void CallForm(Kind kind, Form form, const KernelSetup& s, Planes& p, const std::vector<unsigned short>& lut)
{
    const double* m = s.first.data();
    ck::Q10Plan plan;
    switch (kind) {
    case Kind::Einfach: return;
    case Kind::Double:
    case Kind::Float: {
        double rounded[9];
        for (int k = 0; k < 9; ++k) {
            rounded[k] = kind == Kind::Float ? static_cast<float>(m[k]) : m[k];
        }
        ck::RunDouble(form, s.max, rounded, p.r.size(), p.r.data(), p.g.data(), p.b.data());
        return;
    }
    case Kind::Int:
    case Kind::IntLut: plan = ck::PlanInt(s.max, m); break;
    case Kind::mO:
    case Kind::mOLut: plan = ck::PlanOffset(s.offset, s.max, m); break;
    case Kind::mG:
    case Kind::mGLut: plan = ck::PlanLevels(s.levels, m); break;
    case Kind::mOmG:
    case Kind::mOmGLut: plan = ck::PlanOffsetLevels(s.offset, s.levels, m); break;
    case Kind::RG: plan = ck::PlanTwo(s.max, m, s.second.data(), ck::Choice::RedBelowGreen); break;
    case Kind::BG: plan = ck::PlanTwo(s.max, m, s.second.data(), ck::Choice::BlueBelowGreen); break;
    case Kind::RB: plan = ck::PlanTwo(s.max, m, s.second.data(), ck::Choice::RedBelowBlue); break;
    }
    plan.lut = HasLut(kind) ? lut.data() : nullptr;
    ck::RunQ10(form, plan, p.r.size(), p.r.data(), p.g.data(), p.b.data());
}

Pixel TransformOne(Kind kind, const KernelSetup& s, Pixel in)
{
    Planes p(1);
    p.r[0] = static_cast<unsigned short>(in.r);
    p.g[0] = static_cast<unsigned short>(in.g);
    p.b[0] = static_cast<unsigned short>(in.b);
    const std::vector<unsigned short> lut = HasLut(kind) ? ToneTable(Top(kind, s)) : std::vector<unsigned short>{};
    EXPECT_EQ(Call(kind, s, p, lut), 0);
    return p.At(0);
}

KernelSetup WithMax(int max, Matrix m = kIdentity)
{
    KernelSetup s;
    s.max = max;
    s.first = m;
    return s;
}

KernelSetup WithOffset(int max, int offset)
{
    KernelSetup s = WithMax(max);
    s.offset = offset;
    return s;
}

KernelSetup WithLevels(FarbClipLevels levels, int offset = 0, Matrix m = kIdentity)
{
    KernelSetup s = WithMax(16383, m);
    s.levels = levels;
    s.offset = offset;
    return s;
}

KernelSetup TwoMatrices(Matrix first, Matrix second)
{
    KernelSetup s = WithMax(16383, first);
    s.second = second;
    return s;
}

struct Case {
    const char* name;
    Kind kind;
    KernelSetup setup;
    Pixel in;
    Pixel out;
};

constexpr Matrix kSwapRB = {0, 0, 1, 0, 1, 0, 1, 0, 0};
constexpr Matrix kNearOne = {0.9999, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr Matrix kNegativeRed = {-1, 0.5, 0, 0, 1, 0, 0, 0, 1};
constexpr Matrix kHotRed = {2, 1, 0, 0, 1, 0, 0, 0, 1};
constexpr Matrix kEinfachRed = {0.5, 0.25, 0.25, 0, 1, 0, 0, 0, 1};
constexpr Matrix kWideRed = {120, -60, 20, 0, 1, 0, 0, 0, 1};  // magnitude 200

// A tone table entry as ToneTable writes it.
int LutAt(int top, int index)
{
    return top - index / 2;
}

const Case kCases[] = {
    {"IdentityKeepsSamples", Kind::Int, WithMax(16383), {0, 1, 16383}, {0, 1, 16383}},
    {"AboveMaxBecomesMax", Kind::Int, WithMax(16383), {16384, 65535, 20000}, {16383, 16383, 16383}},
    {"EntryTruncatedTo1023", Kind::Int, WithMax(16383, kNearOne), {1000, 5, 6}, {999, 5, 6}},
    {"NegativeSumGivesZero", Kind::Int, WithMax(16383, kNegativeRed), {3000, 1000, 0}, {0, 1000, 0}},
    {"SumAboveTopGivesMax", Kind::Int, WithMax(16383, kHotRed), {9000, 1000, 0}, {16383, 1000, 0}},
    {"LutNegativeSumIndexZero", Kind::IntLut, WithMax(16383, kNegativeRed), {3000, 1000, 0},
     {LutAt(16383, 0), LutAt(16383, 1000), LutAt(16383, 0)}},
    {"LutSumAboveTopIndexMax", Kind::IntLut, WithMax(16383, kHotRed), {9000, 1000, 0},
     {LutAt(16383, 16383), LutAt(16383, 1000), LutAt(16383, 0)}},
    {"mOMaxGives4093", Kind::mO, WithOffset(4095, 95), {4095, 65535, 2095}, {4093, 4093, 2046}},
    {"mOOffsetAndBelow", Kind::mO, WithOffset(4095, 95), {95, 94, 0}, {0, 0, 0}},
    {"mO16383Offset100", Kind::mO, WithOffset(16383, 100), {16383, 100, 101}, {16378, 0, 1}},
    {"mOLutSaturates", Kind::mOLut, WithOffset(4095, 95), {4095, 95, 2095},
     {LutAt(4095, 4093), LutAt(4095, 0), LutAt(4095, 2046)}},
    {"mGBlueClipped", Kind::mG, WithLevels({16383, 12000, 9000}), {65535, 13000, 10000}, {16383, 12000, 9000}},
    {"mGLutTopIsLargestLevel", Kind::mGLut, WithLevels({9000, 12000, 16383}), {65535, 13000, 10000},
     {LutAt(16383, 9000), LutAt(16383, 12000), LutAt(16383, 10000)}},
    {"mOmGScaledLevels", Kind::mOmG, WithLevels({16383, 12000, 9000}, 100), {65535, 13000, 100},
     {16378, 11995, 0}},
    {"mOmGBelowOffsetNegative", Kind::mOmG, WithLevels({16383, 12000, 9000}, 100, kNegativeRed), {50, 2100, 5000},
     {1056, 2011, 4928}},
    {"RGEqualTakesSecond", Kind::RG, TwoMatrices(kIdentity, kSwapRB), {500, 500, 7}, {7, 500, 500}},
    {"RGBelowTakesFirst", Kind::RG, TwoMatrices(kIdentity, kSwapRB), {499, 500, 7}, {499, 500, 7}},
    {"RGComparesClampedSamples", Kind::RG, TwoMatrices(kIdentity, kSwapRB), {20000, 30000, 7}, {7, 16383, 16383}},
    {"BGBelowTakesFirst", Kind::BG, TwoMatrices(kIdentity, kSwapRB), {1, 500, 499}, {1, 500, 499}},
    {"BGEqualTakesSecond", Kind::BG, TwoMatrices(kIdentity, kSwapRB), {1, 500, 500}, {500, 500, 1}},
    {"RBBelowTakesFirst", Kind::RB, TwoMatrices(kIdentity, kSwapRB), {1, 500, 2}, {1, 500, 2}},
    {"RBAboveTakesSecond", Kind::RB, TwoMatrices(kIdentity, kSwapRB), {3, 500, 2}, {2, 500, 3}},
    {"EinfachAdditionOrder", Kind::Einfach, WithMax(16383, kEinfachRed), {2001, 1002, 7}, {1252, 1002, 7}},
    {"EinfachLargestMax", Kind::Einfach, WithMax(65525), {65535, 65525, 1}, {65525, 65525, 1}},
    {"DoubleTruncates", Kind::Double, WithMax(16383, kEinfachRed), {2001, 1002, 7}, {1252, 1002, 7}},
    {"DoubleClamps", Kind::Double, WithMax(16383, kHotRed), {9000, 70, 0}, {16383, 70, 0}},
    {"FloatRoundsCoefficients", Kind::Float, WithMax(16383, kNearOne), {10000, 1, 2}, {9998, 1, 2}},
    {"WideSumClamps", Kind::Int, WithMax(16383, kWideRed), {16383, 0, 0}, {16383, 0, 0}},
    {"WideSumNegative", Kind::Int, WithMax(16383, kWideRed), {0, 16383, 0}, {0, 16383, 0}},
    {"WideSumInRange", Kind::Int, WithMax(16383, kWideRed), {1, 2, 0}, {0, 2, 0}},
    {"WideSumInRangePositive", Kind::Int, WithMax(16383, kWideRed), {10, 1, 30}, {1740, 1, 30}},
};

class ColourKernelCase : public testing::TestWithParam<Case> {};

TEST_P(ColourKernelCase, GivesTheSpecifiedPixel)
{
    const Case& c = GetParam();
    EXPECT_EQ(TransformOne(c.kind, c.setup, c.in), c.out);
    EXPECT_EQ(Reference(c.kind, c.setup, c.in), c.out) << "the test's reference disagrees";
}

INSTANTIATE_TEST_SUITE_P(Kernels, ColourKernelCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

constexpr Kind kAllKinds[] = {Kind::Einfach, Kind::Double, Kind::Float,  Kind::Int,   Kind::mO,
                              Kind::mG,      Kind::mOmG,   Kind::IntLut, Kind::mOLut, Kind::mGLut,
                              Kind::mOmGLut, Kind::RG,     Kind::BG,     Kind::RB};

Matrix RandomMatrix(std::mt19937& rng, double magnitude)
{
    std::uniform_real_distribution<double> entry(-magnitude, magnitude);
    Matrix m;
    for (double& e : m) {
        e = entry(rng);
    }
    return m;
}

Planes RandomPlanes(std::mt19937& rng, std::size_t n)
{
    std::uniform_int_distribution<int> sample(0, 17000);
    Planes p(n);
    for (std::size_t i = 0; i < n; ++i) {
        p.r[i] = static_cast<unsigned short>(sample(rng));
        p.g[i] = static_cast<unsigned short>(sample(rng));
        p.b[i] = static_cast<unsigned short>(sample(rng));
    }
    // Equal neighbours, so that the two-matrix forms meet the tie.
    for (std::size_t i = 0; i + 1 < n; i += 7) {
        p.g[i] = p.r[i];
        p.b[i + 1] = p.g[i + 1];
    }
    return p;
}

// Every kind against the reference on random planes, with matrices inside the callers' limits
// (the 32-bit pass) and far outside them (the wide pass); the fixed-point and double kinds in
// the plain and the AVX2 form as well.
TEST(ColourKernelRandom, EveryFormMatchesTheReference)
{
    std::mt19937 rng(20261219);
    for (const double magnitude : {1.5, 40.0, 300.0}) {
        for (const Kind kind : kAllKinds) {
            KernelSetup s = WithLevels({16383, 13107, 9830}, 120, RandomMatrix(rng, magnitude));
            s.second = RandomMatrix(rng, magnitude);
            const std::vector<unsigned short> lut =
                HasLut(kind) ? ToneTable(Top(kind, s)) : std::vector<unsigned short>{};
            const Planes input = RandomPlanes(rng, 1100);
            Planes expected(input.r.size());
            for (std::size_t i = 0; i < input.r.size(); ++i) {
                const Pixel p = Reference(kind, s, input.At(i));
                expected.r[i] = static_cast<unsigned short>(p.r);
                expected.g[i] = static_cast<unsigned short>(p.g);
                expected.b[i] = static_cast<unsigned short>(p.b);
            }
            const auto label = testing::Message() << "kind " << static_cast<int>(kind) << ", magnitude " << magnitude;
            Planes exported = input;
            ASSERT_EQ(Call(kind, s, exported, lut), 0) << label;
            EXPECT_EQ(exported, expected) << label;
            if (kind == Kind::Einfach) {
                continue;
            }
            for (const Form form : {Form::Plain, Form::Avx2}) {
                Planes formed = input;
                CallForm(kind, form, s, formed, lut);
                EXPECT_EQ(formed, expected) << label << ", form " << static_cast<int>(form);
            }
        }
    }
}

// Einfach checks its range before anything else; every kind leaves empty images alone.
TEST(ColourKernelRange, EinfachRefusesTooLargeOrNegativeMax)
{
    for (const int max : {65526, 70000, -1}) {
        Planes p(4);
        std::fill(p.r.begin(), p.r.end(), 123);
        const Planes before = p;
        EXPECT_EQ(FarbTransformationEinfach_3x3(max, kSwapRB.data(), 2, 2, p.r.data(), p.g.data(), p.b.data()), -1)
            << max;
        EXPECT_EQ(p, before) << max;
        EXPECT_EQ(FarbTransformationEinfach_3x3(max, kSwapRB.data(), 0, 0, p.r.data(), p.g.data(), p.b.data()), -1)
            << max;
    }
}

TEST(ColourKernelRange, EmptyImagesAreLeftAlone)
{
    for (const Kind kind : kAllKinds) {
        const KernelSetup s = TwoMatrices(kSwapRB, kSwapRB);
        const std::vector<unsigned short> lut = ToneTable(Top(kind, s));
        for (const auto& [columns, rows] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
            Planes p(1);
            p.r[0] = 1;
            p.g[0] = 2;
            p.b[0] = 3;
            EXPECT_EQ(Call(kind, s, p, lut, columns, rows), 0) << static_cast<int>(kind);
            EXPECT_EQ(p.At(0), (Pixel{1, 2, 3})) << static_cast<int>(kind);
        }
    }
}

// A LUT form whose top is negative has no table entry to write: the planes stay unchanged.
TEST(ColourKernelRange, LutFormWithNegativeTopLeavesPlanes)
{
    Planes p(2);
    p.r = {5, 6};
    const Planes before = p;
    const unsigned short lut[1] = {77};
    EXPECT_EQ(FarbTransformationInt_3x3Lut(-4, kIdentity.data(), 2, 1, p.r.data(), p.g.data(), p.b.data(), lut), 0);
    EXPECT_EQ(p, before);
}

// Several rows are one run of columns × rows samples.
TEST(ColourKernelRange, RowsAreOneRun)
{
    Planes p(6);
    p.r = {1, 2, 3, 4, 5, 6};
    p.b = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(FarbTransformationInt_3x3(16383, kSwapRB.data(), 3, 2, p.r.data(), p.g.data(), p.b.data()), 0);
    EXPECT_EQ(p.r, std::vector<unsigned short>(6, 9));
    EXPECT_EQ(p.b, (std::vector<unsigned short>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
