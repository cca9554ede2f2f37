// The colour-plane double-column corrections: flat planes, the best step and its colour samples,
// the 003 weight threshold, the clamp, mismatched planes, and a noisy image against a plain
// reference of the fit, quality, mix and colour ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/RGBBlemishDSKorrektur.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

struct Planes {
    Planes(int rows, int columns, int value) : a(rows, columns, value), g(rows, columns, value), c(rows, columns, value) {}
    Field a, g, c;
    int Run(RGBBlemishDSKorrektur000& k, CBlemishPixel2& map) { return k.Korrektur(&a.image, &g.image, &c.image, &map); }
};

CBlemishPixel2 PairMap(int column, int firstRow, int lastRow)
{
    CBlemishPixel2 map;
    map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(column, firstRow, lastRow);
    return map;
}

TEST(ColourPlaneDoubleColumns, FlatPlanesAreRestoredBetweenTheEdgeRows)
{
    for (bool use003 : {false, true}) {
        SCOPED_TRACE(use003 ? "003" : "000");
        Planes p(30, 30, 600);
        for (Field* f : {&p.a, &p.g, &p.c})
            for (int r = 0; r < 30; ++r) {
                f->Set(r, 12, 0);
                f->Set(r, 13, 0);
            }
        CBlemishPixel2 map = PairMap(12, 0, 29);
        RGBBlemishDSKorrektur000 k000;
        RGBBlemishDSKorrektur003 k003;
        EXPECT_EQ(p.Run(use003 ? k003 : k000, map), 1);
        for (Field* f : {&p.a, &p.g, &p.c})
            for (int r = 0; r < 30; ++r)
                for (int c : {12, 13})
                    EXPECT_EQ(f->At(r, c), r >= 9 && r <= 20 ? 600 : 0) << r << "," << c;
    }
}

// Flat green: every direction has quality 1, so the row is the best step; the first plane's row
// neighbours of the pair (one left of L, one right of R) differ from everything else.
TEST(ColourPlaneDoubleColumns, EqualQualitiesTakeTheRowsNearestSamplesForTheColours)
{
    Planes p(30, 30, 600);
    p.a.Set(15, 11, 300);
    p.a.Set(15, 14, 300);
    CBlemishPixel2 map = PairMap(12, 15, 15);
    RGBBlemishDSKorrektur000 k;
    p.Run(k, map);
    EXPECT_EQ(k.bestStep, 1);
    EXPECT_EQ(p.a.At(15, 12), 300);
    EXPECT_EQ(p.a.At(15, 13), 300);
    EXPECT_EQ(p.c.At(15, 12), 600);
}

// Row quality twice the diagonals': normalised weights 0.2, 0.4, 0.4.
TEST(ColourPlaneDoubleColumns, WeightsAtTheThresholdDoNotContributeIn003)
{
    struct Case {
        bool use003;
        int expected;
    };
    const Case table[] = {{false, 2200}, {true, 2500}};
    for (const Case& t : table) {
        RGBBlemishDSKorrektur000 k000;
        RGBBlemishDSKorrektur003 k003;
        RGBBlemishDSKorrektur000& k = t.use003 ? k003 : k000;
        k.columns = 30;
        k.rowEstimate = 1000;
        k.downRightEstimate = 2000;
        k.upRightEstimate = 3000;
        k.rowQuality = 2.0;
        k.downRightQuality = k.upRightQuality = 1.0;
        EXPECT_EQ(k.RichtungsMittelung(), t.expected) << t.use003;
        EXPECT_EQ(k.bestStep, 31) << "ties keep the earlier diagonal";
    }
}

TEST(ColourPlaneDoubleColumns, ColoursAboveTheUpperLimitAreClamped)
{
    Field green(1, 5, 100), colour(1, 5, 9000);
    RGBBlemishDSKorrektur000 k;
    k.upperLimit = 4000;
    EXPECT_EQ(k.FarbRtgInterpolation(&green.samples[2], &colour.samples[2], 1, 2), 4000);
    // Green samples of 0 count as 1.
    green.Set(0, 1, 0);
    green.Set(0, 4, 0);
    colour.Set(0, 1, 30);
    colour.Set(0, 4, 30);
    k.upperLimit = 65535;
    EXPECT_EQ(k.FarbRtgInterpolation(&green.samples[2], &colour.samples[2], 1, 2), 3000);
}

TEST(ColourPlaneDoubleColumns, MismatchedPlanesOrAMissingMapAreLeftAlone)
{
    Planes p(30, 30, 600);
    Field narrow(30, 29, 0);
    p.g.Set(15, 12, 0);
    CBlemishPixel2 map = PairMap(12, 0, 29);
    RGBBlemishDSKorrektur000 k;
    EXPECT_EQ(k.Korrektur(&p.a.image, &narrow.image, &p.c.image, &map), 0);
    EXPECT_EQ(k.Korrektur(&p.a.image, &p.g.image, &p.c.image, nullptr), 0);
    EXPECT_EQ(p.g.At(15, 12), 0);
}

// The whole correction of a noisy image by the formulas, walked plainly.
TEST(ColourPlaneDoubleColumns, NoisyPlanesMatchThePlainReference)
{
    for (bool use003 : {false, true}) {
        SCOPED_TRACE(use003 ? "003" : "000");
        const int R = 24, W = 26, x = 11;
        Planes original(R, W, 0);
        std::mt19937 random(6);
        std::uniform_int_distribution<int> value(300, 9000);
        for (Field* f : {&original.a, &original.g, &original.c})
            for (auto& s : f->samples)
                s = static_cast<std::uint16_t>(value(random));
        Planes expected = original;
        const double lambda = use003 ? 0.25 : 0.0;
        const auto G = [&](std::ptrdiff_t i) { return double(expected.g.samples[static_cast<std::size_t>(i)]); };
        const auto sample = [&](std::ptrdiff_t at, const std::ptrdiff_t starts[3], bool second) {
            const int steps[3] = {1, W + 1, 1 - W};
            double X[3], q[3];
            for (int d = 0; d < 3; ++d) {
                const std::ptrdiff_t p = starts[d], s = steps[d];
                const double f = 6 + 2 * lambda;
                const double A = 4 * G(p - s) - (1 - lambda) * (G(p - 2 * s) + G(p + 2 * s));
                const double B = 4 * G(p + 2 * s) - (1 - lambda) * (G(p - s) + G(p + 3 * s));
                const double x0 = (f * A + 4 * B) / (f * f - 16), x1 = (4 * A + f * B) / (f * f - 16);
                const double line[6] = {G(p - 2 * s), G(p - s), x0, x1, G(p + 2 * s), G(p + 3 * s)};
                double worst = 0, d1 = 0, d2 = 0;
                for (int k = 1; k <= 4; ++k) {
                    const double a = line[k - 1] - line[k + 1], b = line[k - 1] - 2 * line[k] + line[k + 1];
                    worst = std::max(worst, std::abs(a) + std::abs(b));
                    d1 += a * a;
                    d2 += b * b;
                }
                q[d] = std::max(1.0, use003 ? lambda * d1 + d2 : worst);
                X[d] = second ? x1 : x0;
            }
            const double w[3] = {q[1] * q[2], q[0] * q[2], q[0] * q[1]};
            int best = 0;
            for (int d = 1; d < 3; ++d)
                if (w[d] > w[best])
                    best = d;
            double green = (w[0] * X[0] + w[1] * X[1] + w[2] * X[2]) / (w[0] + w[1] + w[2]);
            if (use003) {
                double sum = 0, weights = 0;
                for (int d = 0; d < 3; ++d) {
                    const double n = w[d] / (w[0] + w[1] + w[2]);
                    if (n > 0.2) {
                        sum += n * X[d];
                        weights += n;
                    }
                }
                green = sum / weights;
            }
            expected.g.samples[static_cast<std::size_t>(at)] =
                static_cast<std::uint16_t>(std::clamp(std::trunc(green), 1.0, 16383.0));
            const int s = steps[best];
            const std::ptrdiff_t back = second ? 2 * s : s, forward = second ? s : 2 * s;
            for (Field* plane : {&expected.a, &expected.c}) {
                const auto X2 = [&](std::ptrdiff_t i) { return double(plane->samples[static_cast<std::size_t>(i)]); };
                const double v = (X2(at - back) + X2(at + forward)) / (G(at - back) + G(at + forward)) * G(at);
                plane->samples[static_cast<std::size_t>(at)] = static_cast<std::uint16_t>(std::clamp(std::trunc(v), 1.0, 16383.0));
            }
        };
        for (int y = 9; y <= R - 10; ++y) {
            const std::ptrdiff_t L = y * W + x;
            const std::ptrdiff_t left[3] = {L, L, L}, right[3] = {L, L - W, L + W};
            sample(L, left, false);
            sample(L + 1, right, true);
        }
        Planes p = original;
        CBlemishPixel2 map = PairMap(x, 0, R - 1);
        RGBBlemishDSKorrektur000 k000;
        RGBBlemishDSKorrektur003 k003;
        p.Run(use003 ? k003 : k000, map);
        EXPECT_EQ(p.a.samples, expected.a.samples);
        EXPECT_EQ(p.g.samples, expected.g.samples);
        EXPECT_EQ(p.c.samples, expected.c.samples);
    }
}

}  // namespace
