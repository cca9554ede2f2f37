// The Bayer flickering-pixel kernels: the levels of a bit depth, the median of eight, the search
// kernel against a plain reference of its rule and its AVX2 form against the plain one, and the
// correction kernel's cases, pair conditions, dark pass, surroundings and frame border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/defects/BlinkerKernParameter.h"
#include "imaging/defects/BlinkerSucheZeilen.h"

namespace {

struct Frame {
    Frame(int rows, int columns, int value)
        : rows(rows), columns(columns), s(static_cast<std::size_t>(rows) * columns, static_cast<std::uint16_t>(value))
    {
    }
    std::uint16_t& operator()(int r, int c) { return s[static_cast<std::size_t>(r) * columns + c]; }
    int rows, columns;
    std::vector<std::uint16_t> s;
};

TEST(BayerBlinkerKernels, LevelsOfABitDepth)
{
    struct Case {
        int bits, maximum, half, low, high;
    };
    for (const Case t : {Case{14, 16383, 8191, 819, 15563}, Case{12, 4095, 2047, 204, 3890}}) {
        const BlinkerKernParameter p(static_cast<std::uint16_t>(t.bits));
        EXPECT_EQ((std::vector<int>{p.maximum, p.half, p.level5, p.level95}),
                  (std::vector<int>{t.maximum, t.half, t.low, t.high}));
    }
}

TEST(BayerBlinkerKernels, MedianOfEightIsTheMeanOfTheMiddleTwo)
{
    EXPECT_EQ(Median8(1, 2, 3, 4, 5, 6, 7, 8), 4);
    EXPECT_EQ(Median8(8, 1, 7, 2, 6, 3, 5, 4), 4);
    EXPECT_EQ(Median8(0, 10, 0, 10, 0, 10, 0, 10), 5);
    EXPECT_EQ(Median8(65535, 65535, 65535, 65535, 65535, 0, 0, 0), 65535);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(0, 20);
    for (int k = 0; k < 2000; ++k) {
        std::vector<std::uint16_t> s(8);
        for (auto& v : s)
            v = static_cast<std::uint16_t>(value(random));
        const int m = Median8(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
        std::sort(s.begin(), s.end());
        ASSERT_EQ(m, (s[3] + s[4]) / 2);
    }
}

TEST(BayerBlinkerKernels, SearchKernelRefusesBadArguments)
{
    const BlinkerKernParameter p(14);
    Frame in(16, 16, 100), out(16, 16, 7);
    EXPECT_EQ(p.BlinkerSucheKern(16, 16, in.s.data(), out.s.data(), 9, 0.5f, 8, 0.5f), 3);
    EXPECT_EQ(p.BlinkerSucheKern(16, 16, in.s.data(), out.s.data(), 8, 0.0f, 8, 0.5f), 3);
    EXPECT_EQ(p.BlinkerSucheKern(16, 16, in.s.data(), out.s.data(), 8, 0.5f, 9, 0.5f), 3);
    EXPECT_EQ(p.BlinkerSucheKern(16, 16, in.s.data(), out.s.data(), 8, 0.5f, 8, -1.0f), 3);
    EXPECT_EQ(out.s, Frame(16, 16, 7).s);
}

// With the facade's defaults every pixel not below half of each of its own neighbours is replaced
// by their median; the outer three rows and columns of the output are not written.
TEST(BayerBlinkerKernels, SearchKernelMatchesThePlainRuleWithTheDefaults)
{
    const int R = 40, C = 48;
    Frame in(R, C, 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(1000, 3000);
    for (auto& v : in.s)
        v = static_cast<std::uint16_t>(value(random));
    for (int k = 0; k < 30; ++k)
        in(3 + k % 34, 3 + (k * 7) % 42) = static_cast<std::uint16_t>(7000 + k);
    Frame out(R, C, 9);
    const BlinkerKernParameter p(14);
    ASSERT_EQ(p.BlinkerSucheKern(C, R, in.s.data(), out.s.data(), 8, 0.5f, 8, 0.5f), 0);
    int replaced = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (r < 3 || r > R - 4 || c < 3 || c > C - 4) {
                EXPECT_EQ(out(r, c), 9);
                continue;
            }
            std::vector<int> n;
            for (int dr : {-2, 0, 2})
                for (int dc : {-2, 0, 2})
                    if (dr != 0 || dc != 0)
                        n.push_back(in(r + dr, c + dc));
            const bool stands = std::all_of(n.begin(), n.end(), [&](int x) { return x / 2 < in(r, c); });
            std::sort(n.begin(), n.end());
            const int expected = stands ? (n[3] + n[4]) / 2 : in(r, c);
            replaced += stands;
            ASSERT_EQ(out(r, c), expected) << r << "," << c;
        }
    EXPECT_GT(replaced, 20);
}

// The AVX2 form against the plain one on noisy frames with hot pixels and samples above the bit
// depth, over widths that leave a plain tail, with each threshold in play.
TEST(BayerBlinkerKernels, SearchKernelFormsAgree)
{
    struct Case {
        int bits, E, F;
        float x, y;
    };
    const Case cases[] = {{14, 8, 8, 0.5f, 0.5f}, {12, 6, 3, 0.7f, 0.9f}, {14, 0, 0, 1.0f, 1.0f},
                          {16, 7, 5, 0.33f, 1.7f}, {12, -3, 7, 3.0f, 0.01f}, {14, 4, 2, 1e-30f, 1e30f}};
    std::mt19937 random(11);
    for (const int columns : {7, 14, 37, 64}) {
        Frame in(19, columns, 0);
        std::uniform_int_distribution<int> value(0, 20000), hot(0, 9);
        for (auto& v : in.s)
            v = static_cast<std::uint16_t>(hot(random) == 0 ? 65535 - value(random) : value(random));
        for (const Case t : cases) {
            gravimund::blinker::SucheAuftrag job;
            job.columns = columns;
            job.rows = in.rows;
            job.in = in.s.data();
            job.E = t.E;
            job.F = t.F;
            job.x = t.x;
            job.y = t.y;
            job.maximum = t.bits == 16 ? 65535 : (1 << t.bits) - 1;
            Frame plain(in.rows, columns, 1), wide(in.rows, columns, 1);
            job.out = plain.s.data();
            gravimund::blinker::SucheKern(gravimund::simd::Form::Plain, job);
            job.out = wide.s.data();
            gravimund::blinker::SucheKern(gravimund::simd::Form::Avx2, job);
            ASSERT_EQ(plain.s, wide.s) << columns << " columns, E " << t.E << ", F " << t.F << ", x " << t.x;
        }
    }
}

// With y = 1 the other-colour count is the number of directions that rise towards the pixel: a
// hot pixel on a flat frame has none, one in the middle of a bright spot has all eight.
TEST(BayerBlinkerKernels, SearchKernelLeavesBrightSpotsOfEveryColour)
{
    const BlinkerKernParameter p(14);
    Frame lone(16, 16, 1000);
    lone(8, 8) = 6000;
    Frame spot = lone;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0)
                spot(8 + dr, 8 + dc) = 3000;
    Frame out(16, 16, 0);
    p.BlinkerSucheKern(16, 16, lone.s.data(), out.s.data(), 8, 0.5f, 0, 1.0f);
    EXPECT_EQ(out(8, 8), 1000);
    p.BlinkerSucheKern(16, 16, spot.s.data(), out.s.data(), 8, 0.5f, 0, 1.0f);
    EXPECT_EQ(out(8, 8), 6000);
}

TEST(BayerBlinkerKernels, CorrectionKernelModesAndFlatFrames)
{
    const BlinkerKernParameter p(14);
    EXPECT_EQ(p.BlinkerKorrekturKern(16, 16, nullptr, 2, 0.5f), 3);
    Frame hot(20, 20, 5000);
    hot(9, 9) = 16000;
    const Frame before = hot;
    EXPECT_EQ(p.BlinkerKorrekturKern(20, 20, hot.s.data(), 5, 0.5f), 0);
    EXPECT_EQ(hot.s, before.s);
    for (int mode : {0, 1, 2}) {
        Frame flat(20, 20, 5000);
        EXPECT_EQ(p.BlinkerKorrekturKern(20, 20, flat.s.data(), mode, 0.5f), 0);
        EXPECT_EQ(flat.s, Frame(20, 20, 5000).s) << mode;
    }
}

// An isolated hot pixel anywhere, border and corners included, becomes the mean of its
// same-colour neighbours inside the frame; a sample above the bit depth's maximum is judged as
// the maximum.
TEST(BayerBlinkerKernels, HotPixelsAreCorrectedInTheInteriorAndOnTheBorder)
{
    const BlinkerKernParameter p(14);
    struct Case {
        int r, c, value;
    };
    for (const Case t : {Case{9, 9, 9000}, Case{1, 9, 9000}, Case{0, 0, 9000}, Case{9, 0, 9000}, Case{9, 18, 9000},
                         Case{19, 19, 9000}, Case{17, 3, 9000}, Case{9, 9, 20000}, Case{18, 1, 20000}}) {
        Frame f(20, 20, 1000);
        f(t.r, t.c) = static_cast<std::uint16_t>(t.value);
        p.BlinkerKorrekturKern(20, 20, f.s.data(), 0, 0.5f);
        EXPECT_EQ(f.s, Frame(20, 20, 1000).s) << t.r << "," << t.c << " " << t.value;
    }
}

// A vertical pair is corrected together (both the mean of the ten around them) when the partner
// below lies between the table's entry and the pixel judged first; a brighter partner keeps that
// pixel from being corrected and both stay; a partner dark against it makes it a single pixel,
// and the partner is then judged with the corrected pixel as its dark N neighbour.
TEST(BayerBlinkerKernels, PairsNeedAPartnerBelowTheFirstPixel)
{
    const BlinkerKernParameter p(14);
    struct Case {
        int first, second, firstAfter, secondAfter;
    };
    for (const Case t : {Case{5000, 4000, 1000, 1000}, Case{4000, 5000, 4000, 5000},
                         Case{5000, 2400, (7 * 1000 + 2400) / 8, (7 * 1000 + 1175) / 8}}) {
        Frame f(24, 24, 1000);
        f(10, 10) = static_cast<std::uint16_t>(t.first);
        f(12, 10) = static_cast<std::uint16_t>(t.second);
        p.BlinkerKorrekturKern(24, 24, f.s.data(), 0, 0.5f);
        EXPECT_EQ(f(10, 10), t.firstAfter) << t.first << " " << t.second;
        EXPECT_EQ(f(12, 10), t.secondAfter) << t.first << " " << t.second;
    }
}

// With a factor of at most 1 the dark table never makes a group unstructured by itself: a dark
// pixel is corrected only where its surroundings are all below the 5 % or all above the 95 %
// level.
TEST(BayerBlinkerKernels, DarkPixelsAreCorrectedOnlyInDarkOrBrightSurroundings)
{
    const BlinkerKernParameter p(14);
    struct Case {
        int level, dark;
        bool corrected;
    };
    for (const Case t : {Case{2000, 100, false}, Case{16000, 100, true}, Case{500, 10, true}}) {
        Frame f(20, 20, t.level);
        f(9, 9) = static_cast<std::uint16_t>(t.dark);
        p.BlinkerKorrekturKern(20, 20, f.s.data(), 1, 0.5f);
        EXPECT_EQ(f(9, 9), t.corrected ? t.level : t.dark) << t.level;
    }
}

// Structure in two of the three other colours keeps a single hot pixel; in one it does not.
TEST(BayerBlinkerKernels, StructuredSurroundingsKeepTheHotPixel)
{
    const BlinkerKernParameter p(14);
    struct Case {
        bool rowsAbove, diagonal;
        bool corrected;
    };
    for (const Case t : {Case{true, true, false}, Case{true, false, true}}) {
        Frame f(20, 20, 1000);
        // The odd rows hold the vertical-other colour at even columns and the diagonal colour at
        // odd ones; alternate them strongly between the row above and the row below the pixel.
        for (int c = 0; c < 20; ++c) {
            const bool diagonalColumn = c % 2 == 1;
            if (diagonalColumn ? t.diagonal : t.rowsAbove) {
                f(7, c) = 3000;
                f(9, c) = 3000;
                f(11, c) = 200;
            }
        }
        f(10, 10) = 9000;
        p.BlinkerKorrekturKern(20, 20, f.s.data(), 0, 0.5f);
        EXPECT_EQ(f(10, 10) != 9000, t.corrected) << t.rowsAbove << t.diagonal;
    }
}

}  // namespace
