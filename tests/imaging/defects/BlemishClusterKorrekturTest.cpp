// The cluster filling on flat and ramp fixtures (outside-in order, damping, waiting threshold,
// clamps, margins) and the smoothing against a plain reference of its contrasts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/defects/BlemishClusterKorrektur.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

// One cluster over the box with every pixel defective unless a mask is given.
CBlemishPixel1 ClusterMap(int row, int column, int height, int width, std::vector<unsigned char> mask = {})
{
    CBlemishPixel1 map;
    ClusterDefektVektor clusters;
    if (mask.empty())
        clusters.AddClusterDefekt(row, column, height, width);
    else
        clusters.AddClusterDefekt(row, column, height, width, mask.data(), width);
    map.clusterDefects = clusters;
    map.clusterCount = clusters.count;
    return map;
}

// A field of value(r, c) with the box's pixels set to 0.
template <class Value>
Field Fixture(int rows, int columns, Value value, int boxRow, int boxColumn, int height, int width)
{
    Field f(rows, columns, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            f.Set(r, c, value(r, c));
    for (int r = boxRow; r < boxRow + height; ++r)
        for (int c = boxColumn; c < boxColumn + width; ++c)
            f.Set(r, c, 0);
    return f;
}

TEST(ClusterCorrection, ASinglePixelInAFlatAreaTakesItsValue)
{
    Field f = Fixture(12, 12, [](int, int) { return 900; }, 6, 5, 1, 1);
    CBlemishPixel1 map = ClusterMap(6, 5, 1, 1);
    BlemishClusterKorrektur3 k;
    EXPECT_EQ(k.Korrektur(&f.image, &map), 1);
    EXPECT_EQ(f.At(6, 5), 900);
}

// A row ramp rising 10 per sample: the eight border pixels of a 3 x 3 cluster are extrapolated in
// the first pass with the full gradient, the centre in the second with half of it.
TEST(ClusterCorrection, TheGradientIsDampedFromPassToPass)
{
    const auto ramp = [](int, int c) { return 100 + 10 * c; };
    Field f = Fixture(13, 13, ramp, 5, 5, 3, 3);
    CBlemishPixel1 map = ClusterMap(5, 5, 3, 3);
    BlemishClusterKorrektur3 k;
    k.Korrektur(&f.image, &map);
    for (int r = 5; r < 8; ++r)
        for (int c = 5; c < 8; ++c)
            EXPECT_EQ(f.At(r, c), r == 6 && c == 6 ? ramp(r, c) - 10 : ramp(r, c)) << r << "," << c;
}

// Every direction's gradient is at least 800 (rows rise 2s, columns s per sample): the pixel waits
// until the threshold, raised by 1000 after each pass without progress, passes the gradient 2s
// of the first direction, and is then extrapolated with the damping of the passes it waited.
TEST(ClusterCorrection, SteepSurroundingsWaitForTheThresholdToGrow)
{
    struct Case {
        int s;
        int waited;  // passes without progress before the correction
    };
    const Case table[] = {{300, 0}, {450, 1}, {950, 2}};
    for (const Case& t : table) {
        SCOPED_TRACE(t.s);
        const auto value = [&](int r, int c) { return t.s * c + 2 * t.s * r; };
        Field f = Fixture(12, 12, value, 6, 6, 1, 1);
        CBlemishPixel1 map = ClusterMap(6, 6, 1, 1);
        BlemishClusterKorrektur3 k;
        k.upperLimit = 65535;
        k.Korrektur(&f.image, &map);
        const int gradient = 2 * t.s;
        EXPECT_EQ(f.At(6, 6), value(6, 4) + (gradient >> t.waited));
        // One raise per pass without progress, the last pass (finding nothing) included.
        EXPECT_EQ(k.threshold, 800 + 1000 * (t.waited + 1));
    }
}

// One pixel in a gently noisy area: all eight directions are usable and merged in order, each
// new direction's terms weighted by the running colour term and the running ones by the new.
TEST(ClusterCorrection, DirectionsMergeByTheirColourTerms)
{
    std::mt19937 random(13);
    std::uniform_int_distribution<int> noise(0, 150);
    for (int trial = 0; trial < 20; ++trial) {
        Field f = Fixture(13, 13, [&](int, int) { return 1000 + noise(random); }, 6, 6, 1, 1);
        const int W = 13;
        const int steps[8] = {1, -1, W, -W, W - 1, -W - 1, 1 - W, W + 1};
        long long V = 0, G = 0, C = 0;
        for (int i = 0; i < 8; ++i) {
            const auto P = [&](int k) { return static_cast<long long>(f.samples[static_cast<std::size_t>(6 * W + 6 + k * steps[i])]); };
            const long long v = P(-2), g = P(-2) - P(-4), c = (P(-2) - P(-4)) - (P(-1) - P(-3));
            if (i == 0) {
                V = v, G = g, C = c;
                continue;
            }
            const long long S = std::llabs(C) + std::llabs(c);
            if (S > 0) {
                V = (std::llabs(C) * v + std::llabs(c) * V) / S;
                G = (std::llabs(C) * g + std::llabs(c) * G) / S;
                C = (std::llabs(C) * c + std::llabs(c) * C) / S;
            }
        }
        ASSERT_LT(std::llabs(G), 800);
        ASSERT_LT(std::llabs(C), 400);
        CBlemishPixel1 map = ClusterMap(6, 6, 1, 1);
        BlemishClusterKorrektur3 k;
        k.Korrektur(&f.image, &map);
        EXPECT_EQ(f.At(6, 6), V + G) << trial;
    }
}

TEST(ClusterCorrection, ValuesBelowZeroAreWrittenAsZero)
{
    // Falling 300 per column to 100 at column 5; zero from column 6 on.
    const auto falling = [](int, int c) { return std::max(0, 100 + 300 * (5 - c)); };
    Field f = Fixture(12, 12, falling, 5, 6, 1, 1);
    f.Set(5, 6, 5000);
    CBlemishPixel1 map = ClusterMap(5, 6, 1, 1);
    BlemishClusterKorrektur3 k;
    k.Korrektur(&f.image, &map);
    EXPECT_EQ(f.At(5, 6), 0);
}

// A box must keep four samples of margin on every side, after the offsets.
TEST(ClusterCorrection, ClustersReachingTheOuterFourLinesAreLeftAlone)
{
    struct Case {
        int row, column;
        bool corrected;
    };
    const Case table[] = {{4, 4, true}, {3, 6, false}, {6, 3, false}, {8, 6, true}, {9, 6, false}, {6, 9, false}};
    for (const Case& t : table) {
        SCOPED_TRACE(testing::Message() << t.row << "," << t.column);
        Field f = Fixture(14, 14, [](int, int) { return 900; }, t.row, t.column, 2, 2);
        for (int r = t.row; r < t.row + 2; ++r)
            for (int c = t.column; c < t.column + 2; ++c)
                f.Set(r, c, 4000);
        // Sensor coordinates shifted by the offsets (2 rows, 1 column).
        CBlemishPixel1 map = ClusterMap(t.row + 2, t.column + 1, 2, 2);
        int parameters[4] = {2, 1, 0, 0};
        BlemishClusterKorrektur3 k;
        BlemishClusterGlaettung2 s;
        k.SetParameter(parameters, nullptr);
        s.SetParameter(parameters, nullptr);
        EXPECT_EQ(k.ClusterdefektKorrektur(0), -1) << "before a run the object has no clusters";
        k.Korrektur(&f.image, &map);
        EXPECT_EQ(k.ClusterdefektKorrektur(0), t.corrected ? 1 : -1);
        s.Glaettung(&f.image, &map);
        EXPECT_EQ(s.ClusterdefektGlaettung(0), t.corrected ? 1 : -1);
        EXPECT_EQ(f.At(t.row, t.column), t.corrected ? 900 : 4000);
    }
}

TEST(ClusterCorrection, PixelsOutsideTheMaskStayAsTheyAre)
{
    Field f = Fixture(12, 12, [](int, int) { return 900; }, 5, 5, 1, 3);
    CBlemishPixel1 map = ClusterMap(5, 5, 1, 3, {1, 0, 1});
    BlemishClusterKorrektur3 k;
    k.Korrektur(&f.image, &map);
    EXPECT_EQ(f.At(5, 5), 900);
    EXPECT_EQ(f.At(5, 6), 0);
    EXPECT_EQ(f.At(5, 7), 900);
}

// A raised pixel of d in a flat area has the contrast 2d in every direction.
TEST(ClusterSmoothing, OnlyContrastsAboveTheThresholdAreSmoothed)
{
    struct Case {
        int raised;
        int expected;
    };
    const Case table[] = {{200, 1200}, {201, 1000}, {0, 1000}};
    for (const Case& t : table) {
        Field f(12, 12, 1000);
        f.Set(6, 6, 1000 + t.raised);
        CBlemishPixel1 map = ClusterMap(6, 6, 1, 1);
        BlemishClusterGlaettung2 s;
        EXPECT_EQ(s.Glaettung(&f.image, &map), 1);
        EXPECT_EQ(f.At(6, 6), t.expected) << t.raised;
    }
}

// All contrasts come from the image before the cluster's smoothing: a plain reference on a
// noisy field with a ragged mask, samples up to 65535.
TEST(ClusterSmoothing, MatchesThePlainReferenceOnTheUnchangedImage)
{
    std::mt19937 random(29);
    std::uniform_int_distribution<int> value(0, 65535);
    Field original(20, 22, 0);
    for (auto& s : original.samples)
        s = static_cast<std::uint16_t>(value(random));
    const int top = 5, left = 6, height = 9, width = 10;
    std::vector<unsigned char> mask(static_cast<std::size_t>(height * width));
    for (auto& m : mask)
        m = random() % 3 != 0 ? 1 : 0;
    Field expected(original);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (mask[static_cast<std::size_t>(r * width + c)] != 1)
                continue;
            int best = -1, bestValue = 0;
            for (const std::pair<int, int>& d : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, -1}, std::pair{1, 1}}) {
                const auto P = [&](int k) { return original.At(top + r + k * d.first, left + c + k * d.second); };
                const int contrast = std::abs(P(-1) - P(0)) + std::abs(P(0) + P(-1) - P(2) - P(-2));
                if (best < 0 || contrast < best) {
                    best = contrast;
                    bestValue = (P(-2) + P(2)) / 2;
                }
            }
            if (best > 400)
                expected.Set(top + r, left + c, bestValue);
        }
    Field f(original);
    CBlemishPixel1 map = ClusterMap(top, left, height, width, mask);
    BlemishClusterGlaettung2 s;
    s.Glaettung(&f.image, &map);
    EXPECT_EQ(f.samples, expected.samples);
}

TEST(ClusterCorrection, ParametersKeepTheirPositionsAndMissingInputsDoNothing)
{
    BlemishClusterKorrektur3 k;
    BlemishClusterGlaettung2 s;
    int ints[4] = {-1, -1, -1, -1};
    double doubles[1] = {-1.0};
    k.GetParameter(ints, doubles);
    s.GetParameter(ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 4), (std::vector<int>{0, 0, 800, 400}));
    EXPECT_EQ(doubles[0], 0.5);

    Field f(12, 12, 5);
    CBlemishPixel1 map = ClusterMap(5, 5, 1, 1);
    EXPECT_EQ(k.Korrektur(nullptr, &map), 0);
    EXPECT_EQ(k.Korrektur(&f.image, nullptr), 0);
    EXPECT_EQ(s.Glaettung(nullptr, &map), 0);
}

}  // namespace
