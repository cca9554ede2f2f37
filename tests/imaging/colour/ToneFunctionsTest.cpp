/*
 * Checks the tone functions that split three colour planes into a brightness and two chromaticity
 * planes, in place, and their inverses. Small planes of a few pixels pin down exact integer
 * results, including truncation, black, missing scale and refused arguments. The plain and the
 * AVX2 kernel are run on copies of the same data and must agree bit for bit. Round trips bound the
 * loss of going forward and back, which must use the same scale in both directions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/colour/FarbTon.h"
#include "imaging/colour/FarbTonKernel.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

using Pixel = std::array<int, 3>;

// Three planes of one row, one pixel per column.
struct Planes {
    // Splits the pixels over three planes of equal size, so that pixel i is column i in each of
    // them.
    explicit Planes(const std::vector<Pixel>& pixels)
        : p1(1, static_cast<int>(pixels.size())), p2(1, static_cast<int>(pixels.size())),
          p3(1, static_cast<int>(pixels.size()))
    {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            p1.samples[i] = static_cast<uint16_t>(pixels[i][0]);
            p2.samples[i] = static_cast<uint16_t>(pixels[i][1]);
            p3.samples[i] = static_cast<uint16_t>(pixels[i][2]);
        }
    }
    Pixel at(int i) const { return {p1.samples[i], p2.samples[i], p3.samples[i]}; }

    TestPlane p1, p2, p3;
};

using Tone = int (*)(CI2Matrix*, CI2Matrix*, CI2Matrix*, int);

// One pixel in and out. result is the return value on success, which is 1 for the Ton1 pair and 0
// for the Ton2 pair.
struct ToneCase {
    const char* name;
    Tone tone;
    int a;
    Pixel in, out;
    int result;
};

TEST(FarbTon, PixelCases)
{
    // Ton2 puts the sum in the middle plane and truncates the shares: 10, 20, 40 add up to 70, and
    // 1000 · 10 / 70 gives 142. Its inverse computes 142 · 70 / 1000 = 9 and 571 · 70 / 1000 = 39
    // and leaves the rest, 22, to green, so the truncation losses of both channels gather there.
    const ToneCase cases[] = {
        {"Ton1", Farb_Ton1, 16383, {100, 100, 100}, {5461, 100, 5461}, 1},
        {"Ton1 of black", Farb_Ton1, 16383, {0, 0, 0}, {0, 0, 0}, 1},
        {"Ton1Invers", Farb_Ton1Invers, 16383, {5461, 100, 5461}, {100, 100, 100}, 1},
        {"Ton1Invers of black", Farb_Ton1Invers, 16383, {0, 0, 0}, {0, 0, 0}, 1},
        // Chromaticities that reach a are normalised and green gets the share 1; the sum is
        // limited to G + 2a, each channel to a.
        {"Ton1Invers beyond a", Farb_Ton1Invers, 1000, {600, 10, 600}, {1000, 10, 1000}, 1},
        {"Ton1Invers without scale", Farb_Ton1Invers, 0, {0, 50, 0}, {0, 50, 0}, 1},
        {"Ton2", Farb_Ton2, 1000, {10, 20, 40}, {142, 70, 571}, 0},
        {"Ton2 large", Farb_Ton2, 1000, {100, 200, 300}, {166, 600, 500}, 0},
        {"Ton2 of black", Farb_Ton2, 1000, {0, 0, 0}, {0, 0, 0}, 0},
        {"Ton2Invers", Farb_Ton2Invers, 1000, {142, 70, 571}, {9, 22, 39}, 0},
        {"Ton2Invers large", Farb_Ton2Invers, 1000, {166, 600, 500}, {99, 201, 300}, 0},
        {"Ton2Invers of black", Farb_Ton2Invers, 1000, {0, 0, 0}, {0, 0, 0}, 0},
        {"Ton2Invers keeps G at least 0", Farb_Ton2Invers, 1000, {900, 100, 900}, {90, 0, 90}, 0},
        {"Ton2Invers without scale", Farb_Ton2Invers, 0, {5, 100, 5}, {0, 100, 0}, 0},
    };
    for (const ToneCase& c : cases) {
        // The functions overwrite their planes, so each case builds new ones.
        Planes planes({c.in});
        EXPECT_EQ(c.tone(&planes.p1.matrix, &planes.p2.matrix, &planes.p3.matrix, c.a), c.result) << c.name;
        EXPECT_EQ(planes.at(0), c.out) << c.name;
    }
}

TEST(FarbTon, Ton1KernelFormsAgree)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(0, 65535), small(0, 3);
    for (int a : {16383, 65535, 1, 0}) {
        const int n = 1003;
        std::vector<uint16_t> p1(n), p2(n), p3(n);
        for (int i = 0; i < n; ++i) {
            // Blacks and single-channel pixels among the random ones.
            const bool dark = small(random) == 0;
            p1[i] = dark ? 0 : static_cast<uint16_t>(sample(random));
            p2[i] = static_cast<uint16_t>(small(random) == 1 ? 0 : sample(random));
            p3[i] = dark ? 0 : static_cast<uint16_t>(sample(random));
        }
        // Greys, lone channels and halves: quotients that are whole numbers, which a product with
        // a rounded reciprocal approaches from either side.
        for (int v = 1; v < 65536; v += 7) {
            const auto s = static_cast<uint16_t>(v), half = static_cast<uint16_t>(v / 2);
            for (const std::array<uint16_t, 3>& p : {std::array<uint16_t, 3>{s, s, s}, {s, 0, 0}, {half, half, s}}) {
                p1.push_back(p[0]);
                p2.push_back(p[1]);
                p3.push_back(p[2]);
            }
        }
        // 1003 random and 3 · 9363 constructed pixels make 29092, which is 4 more than a multiple
        // of 16, so a remainder after full blocks is covered as well.
        const long size = static_cast<long>(p1.size());
        // Only the outer planes are copied, since Ton1 leaves green as it is and both runs can
        // read the same one. The copies must be taken before the first run overwrites p1 and p3.
        std::vector<uint16_t> q1 = p1, q3 = p3;
        using gravimund::simd::Form;
        gravimund::colour::ChooseTon1(Form::Plain, a)(size, p1.data(), p2.data(), p3.data(), a);
        gravimund::colour::ChooseTon1(Form::Avx2, a)(size, q1.data(), p2.data(), q3.data(), a);
        EXPECT_EQ(p1, q1) << a;
        EXPECT_EQ(p3, q3) << a;
    }
}

// The logarithmic step's wide form against its plain one: samples above a and at 0, a equal to
// b · 2^k (which would reduce a to b), a below b, a beyond 16 bits, the largest table, and a
// table of random entries whose sums leave 0 … 65535 (both forms keep the low 16 bits); the
// pixel count is not a multiple of the lane width.
TEST(FarbTon, LogTon1KernelFormsAgree)
{
    struct Case {
        int a, b;
        bool randomTable;
    } cases[] = {{16383, 4096, false}, {16384, 4096, false}, {300, 1000, false}, {70000, 3000, false},
                 {65535, 65536, false}, {1, 2, false},       {16383, 4096, true}};
    std::mt19937 random(9);
    std::uniform_int_distribution<int> sample(0, 65535), pick(0, 7);
    for (const Case& c : cases) {
        // The table has b + 1 entries. The random branch fills 0 to b − 1, so the last one stays 0
        // there.
        std::vector<uint16_t> log(static_cast<std::size_t>(c.b) + 1, 0);
        if (c.randomTable)
            for (std::size_t i = 0; i < static_cast<std::size_t>(c.b); ++i)
                log[i] = static_cast<uint16_t>(sample(random));
        else
            LutLogarithmisch(c.b - 1, log.data());
        // The smallest k with b · 2^k at least a: 4096 and 16383 give 2, 3000 and 70000 give 5,
        // and b above a gives 0. The shift is done in 64 bits.
        int shift = 0;
        while (static_cast<long long>(c.b) << shift < c.a)
            ++shift;
        const int n = 4099;
        std::vector<uint16_t> p[3];
        // The edge values lie at and just below a and at both ends of the 16-bit range. About one
        // sample in eight is taken from here; the others are drawn modulo a + 2, so that a + 1 can
        // occur too.
        const uint16_t edges[] = {0, 1, static_cast<uint16_t>(std::min(c.a, 65535)),
                                  static_cast<uint16_t>(std::min(c.a - 1, 65535)), 65535};
        for (std::vector<uint16_t>& plane : p)
            for (int i = 0; i < n; ++i)
                plane.push_back(pick(random) == 0 ? edges[i % 5] : static_cast<uint16_t>(sample(random) % (c.a + 2)));
        // Unlike Ton1, this step rewrites green as well, so all three planes need a copy.
        std::vector<uint16_t> q[3] = {p[0], p[1], p[2]};
        using gravimund::simd::Form;
        gravimund::colour::ChooseLogTon1(Form::Plain, c.a, c.b)(n, p[0].data(), p[1].data(), p[2].data(), c.a, c.b,
                                                                shift, log.data());
        gravimund::colour::ChooseLogTon1(Form::Avx2, c.a, c.b)(n, q[0].data(), q[1].data(), q[2].data(), c.a, c.b,
                                                               shift, log.data());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k], q[k]) << c.a << " " << c.b << " plane " << k;
    }
}

TEST(FarbTon, Ton1RoundTripsWithinRounding)
{
    // The inverse takes its brightness from green alone. At (1, 0, 0) green is 0 and there is
    // nothing to scale from, but even a black result stays within the tolerance of 2.
    Planes planes({{4000, 8000, 2000}, {16383, 16383, 16383}, {1, 0, 0}, {0, 12000, 0}});
    const std::vector<Pixel> before = {planes.at(0), planes.at(1), planes.at(2), planes.at(3)};
    Farb_Ton1(&planes.p1.matrix, &planes.p2.matrix, &planes.p3.matrix, 16383);
    Farb_Ton1Invers(&planes.p1.matrix, &planes.p2.matrix, &planes.p3.matrix, 16383);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(planes.at(i)[c], before[i][c], 2) << i << " " << c;
}

TEST(FarbTon, LogTon)
{
    Planes grey({{1000, 1000, 1000}, {16383, 16383, 16383}, {0, 0, 0}});
    EXPECT_EQ(Farb_LogTon1(&grey.p1.matrix, &grey.p2.matrix, &grey.p3.matrix, 16383, 4096), 1);
    // Green is shifted down by k, 1000 / 4 = 250. The outer planes hold b plus the difference of
    // two table values, which is 0 for a grey and leaves 4096.
    EXPECT_EQ(grey.at(0), (Pixel{4096, 250, 4096})) << "k = 2";
    EXPECT_EQ(grey.at(1), (Pixel{4096, 4095, 4096}));
    EXPECT_EQ(grey.at(2), (Pixel{4096, 1, 4096})) << "raised to 1";

    // a = b · 2^k exactly: the largest input reduces to b, limited to the last entry.
    Planes top({{16384, 16384, 4}, {16384, 100, 16384}});
    EXPECT_EQ(Farb_LogTon1(&top.p1.matrix, &top.p2.matrix, &top.p3.matrix, 16384, 4096), 1);
    // 16384 / 4 is 4096, one past the last table index, and is therefore limited to 4095. In the
    // second pixel red exceeds green, so its value lies above b.
    EXPECT_EQ(top.at(0)[1], 4095);
    EXPECT_EQ(top.at(0)[0], 4096);
    EXPECT_EQ(top.at(1)[1], 25);
    EXPECT_GT(top.at(1)[0], 4096);

    Planes colour({{8000, 2000, 400}, {1000, 1000, 1000}, {300, 9000, 16000}});
    const std::vector<Pixel> before = {colour.at(0), colour.at(1), colour.at(2)};
    Farb_LogTon1(&colour.p1.matrix, &colour.p2.matrix, &colour.p3.matrix, 16383, 4096);
    EXPECT_EQ(Farb_LogTon1Invers(&colour.p1.matrix, &colour.p2.matrix, &colour.p3.matrix, 16383, 4096), 1);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(colour.at(i)[c], before[i][c], before[i][c] / 50 + 4) << i << " " << c;

    // A table size b of 1 and a scale a of 0 are both refused, and the pixel must come through
    // unchanged.
    Planes invalid({{1, 2, 3}});
    EXPECT_EQ(Farb_LogTon1(&invalid.p1.matrix, &invalid.p2.matrix, &invalid.p3.matrix, 16383, 1), -1);
    EXPECT_EQ(Farb_LogTon1Invers(&invalid.p1.matrix, &invalid.p2.matrix, &invalid.p3.matrix, 0, 4096), -1);
    EXPECT_EQ(invalid.at(0), (Pixel{1, 2, 3}));
}

TEST(FarbTon, PlanesSmallerThanTheFirstAreRefused)
{
    // The third plane has one row less than the first, whose size sets how many pixels are
    // processed.
    TestPlane p1(2, 2, 5), p2(2, 2, 5), p3(1, 2, 5);
    for (Tone tone : {Farb_Ton1, Farb_Ton1Invers, Farb_Ton2, Farb_Ton2Invers})
        EXPECT_EQ(tone(&p1.matrix, &p2.matrix, &p3.matrix, 100), -1);
    // With −1 the check comes before any writing, so the first plane still holds its four fives.
    EXPECT_EQ(Farb_LogTon1(&p1.matrix, &p2.matrix, &p3.matrix, 100, 64), -1);
    EXPECT_EQ(p1.samples, std::vector<uint16_t>(4, 5));
    // Planes without any pixel are not an error: Farb_Ton1 has nothing to do and returns its
    // normal 1.
    TestPlane e1(0, 0), e2(0, 0), e3(0, 0);
    EXPECT_EQ(Farb_Ton1(&e1.matrix, &e2.matrix, &e3.matrix, 100), 1);
}

}  // namespace
