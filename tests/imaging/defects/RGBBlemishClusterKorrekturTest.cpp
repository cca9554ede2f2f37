// The four-shot cluster correction: the marked blocks per plane, the margin, the guided and
// unguided passes with their order, the guides' own marks, the candidate ties and the relaxed
// candidate requirement.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/RGBBlemishClusterKorrektur.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

struct Box {
    int row, column, height, width;
    std::vector<unsigned char> mask = {};
};

CBlemishPixel1 Map(const std::vector<Box>& boxes)
{
    CBlemishPixel1 map;
    for (const auto& b : boxes)
        map.clusterCount = b.mask.empty()
                               ? map.clusterDefects.AddClusterDefekt(b.row, b.column, b.height, b.width)
                               : map.clusterDefects.AddClusterDefekt(b.row, b.column, b.height, b.width,
                                                                     b.mask.data(), b.width);
    return map;
}

struct Planes {
    Planes(int rows, int columns, int value) : a(rows, columns, value), g(rows, columns, value), c(rows, columns, value)
    {
    }
    Field a, g, c;
    int Run(RGBBlemishClusterKorrektur000& k, CBlemishPixel1* map) { return k.Korrektur(&a.image, &g.image, &c.image, map); }
    // Sets up the object for one cluster without correcting it.
    void Prepare(RGBBlemishClusterKorrektur000& k, CBlemishPixel1& map, int index = 0)
    {
        k.firstPlane = &a.image;
        k.greenPlane = &g.image;
        k.thirdPlane = &c.image;
        k.map = &map;
        k.ParameterInitUndCheck();
        ASSERT_EQ(k.InitMatrizen(index), 0);
    }
};

int MaskAt(const RGBBlemishClusterKorrektur000& k, const std::uint8_t* mask, int r, int c)
{
    return mask[(r - k.boxRow + 4) * k.maskRowLength + (c - k.boxColumn + 4)];
}

TEST(FourShotClusterCorrection, EachSpoiledPixelMarksTheBlockOfItsColour)
{
    struct Case {
        int pattern, r, c, plane;
    };
    const Case cases[] = {{0, 10, 10, 0}, {0, 11, 11, 2}, {0, 10, 11, 1}, {0, 11, 10, 1},
                          {3, 11, 11, 0}, {3, 10, 10, 2}, {1, 10, 11, 0}, {2, 10, 11, 2}};
    for (const auto& t : cases) {
        Planes p(24, 24, 500);
        CBlemishPixel1 map = Map({{t.r, t.c, 1, 1}});
        RGBBlemishClusterKorrektur000 k;
        k.patternCode = t.pattern;
        p.Prepare(k, map);
        const int counts[3] = {k.firstCount, k.greenCount, k.thirdCount};
        const std::uint8_t* masks[3] = {k.firstMask.get(), k.greenMask.get(), k.thirdMask.get()};
        for (int plane = 0; plane < 3; ++plane) {
            EXPECT_EQ(counts[plane], plane == t.plane ? 4 : 0) << t.pattern << " " << t.r << "," << t.c;
            for (int dr = 0; dr < 2; ++dr)
                for (int dc = 0; dc < 2; ++dc)
                    EXPECT_EQ(MaskAt(k, masks[plane], t.r + dr, t.c + dc), plane == t.plane ? 1 : 0);
        }
        EXPECT_EQ(k.remaining, 4);
    }
}

// A flat image: the green block of one spoiled sensor pixel is whole again after the first
// guided two-sided pass, and the other planes are untouched.
TEST(FourShotClusterCorrection, AFlatGreenBlockIsRestoredInTheFirstGuidedPass)
{
    struct Spy : RGBBlemishClusterKorrektur000 {
        int BlemishIterationFarbeBeidseitig(std::uint8_t* mx, std::uint8_t* my, std::uint8_t* mz, std::uint16_t* x,
                                            std::uint16_t* y, std::uint16_t* z) override
        {
            RGBBlemishClusterKorrektur000::BlemishIterationFarbeBeidseitig(mx, my, mz, x, y, z);
            if (++passes == 1)
                afterFirst = {x[11 * columns + 12], x[11 * columns + 13], x[12 * columns + 12], x[12 * columns + 13]};
            return 0;
        }
        int passes = 0;
        std::vector<int> afterFirst;
    };
    Planes p(24, 24, 700);
    for (int r = 11; r <= 12; ++r)
        for (int c = 12; c <= 13; ++c)
            p.g.Set(r, c, 9000);
    CBlemishPixel1 map = Map({{11, 12, 1, 1}});
    Spy k;
    EXPECT_EQ(p.Run(k, &map), 0);
    EXPECT_EQ(k.afterFirst, (std::vector<int>{700, 700, 700, 700}));
    EXPECT_EQ(k.passes, 1);
    for (const Field* f : {&p.a, &p.g, &p.c})
        EXPECT_EQ(f->samples, Planes(24, 24, 700).a.samples);
}

// The box with its blocks needs four samples on every side.
TEST(FourShotClusterCorrection, ClustersNearTheEdgeAreSkipped)
{
    struct Case {
        Box box;
        int result;
    };
    const Case cases[] = {{{4, 4, 2, 2}, 1},  {{3, 6, 2, 2}, -1},  {{6, 3, 2, 2}, -1},
                          {{18, 6, 2, 2}, 1}, {{19, 6, 2, 2}, -1}, {{6, 18, 2, 2}, 1},
                          {{6, 19, 2, 2}, -1}, {{6, 6, 0, 2}, -1}};
    for (const auto& t : cases) {
        Planes p(24, 24, 300);
        p.a.Set(t.box.row, t.box.column, 5000);
        const auto before = p.a.samples;
        CBlemishPixel1 map = Map({t.box});
        RGBBlemishClusterKorrektur000 k;
        p.Run(k, &map);
        EXPECT_EQ(k.ClusterdefektKorrektur(0), t.result) << t.box.row << "," << t.box.column;
        EXPECT_EQ(p.a.samples != before, t.result == 1) << t.box.row << "," << t.box.column;
    }
}

// A 2 x 2 sensor cell spoils a block in every plane; at the first-plane pixel whose green and
// third samples are both pending, the guided pass finds nothing, while the corner with usable
// guides is corrected.
TEST(FourShotClusterCorrection, PendingGuidesGiveNoGuidedCandidates)
{
    Planes p(24, 24, 400);
    CBlemishPixel1 map = Map({{8, 8, 2, 2}});
    RGBBlemishClusterKorrektur000 k;
    p.Prepare(k, map);
    p.a.Set(9, 9, 4321);
    k.BlemishIterationFarbeBeidseitig(k.firstMask.get(), k.greenMask.get(), k.thirdMask.get(), k.firstSample,
                                      k.greenSample, k.thirdSample);
    EXPECT_EQ(MaskAt(k, k.firstMask.get(), 8, 8), 2);
    EXPECT_EQ(MaskAt(k, k.greenMask.get(), 9, 9), 1);
    EXPECT_EQ(MaskAt(k, k.thirdMask.get(), 9, 9), 1);
    EXPECT_EQ(MaskAt(k, k.firstMask.get(), 9, 9), 1);
    EXPECT_EQ(p.a.At(9, 9), 4321);
}

TEST(FourShotClusterCorrection, EqualQualitiesTakeTheFirstCandidate)
{
    // Guide Y (green) suggests 1100, guide Z (third) 900, both 100 away from the flat plane:
    // Y is asked first.
    Planes p(24, 24, 1000);
    p.g.Set(8, 8, 1100);
    p.c.Set(8, 8, 900);
    CBlemishPixel1 map = Map({{8, 8, 1, 1}});
    RGBBlemishClusterKorrektur000 k;
    p.Prepare(k, map);
    k.BlemishIterationFarbeBeidseitig(k.firstMask.get(), k.greenMask.get(), k.thirdMask.get(), k.firstSample,
                                      k.greenSample, k.thirdSample);
    EXPECT_EQ(p.a.At(8, 8), 1100);

    k.candidateCount = 4;
    const int qualities[] = {7, 3, 3, 5};
    const int values[] = {10, 20, 30, 40};
    std::copy(std::begin(qualities), std::end(qualities), k.candidateQualities);
    std::copy(std::begin(values), std::end(values), k.candidateValues);
    EXPECT_EQ(k.BesterKandidat(), 20);
}

// When no direction is ever usable: the guided passes once each, then the unguided rounds with
// the requirement falling from 3 to 0; after the round at 0 the cluster ends unchanged, and the
// next cluster starts at 3 again.
TEST(FourShotClusterCorrection, TheRequirementFallsToZeroThenTheClusterEnds)
{
    struct Blocked : RGBBlemishClusterKorrektur000 {
        int FarbExtrapolation(std::uint8_t*, std::uint8_t*, int, std::uint16_t*, std::uint16_t*, int) override { return 1; }
        int FarbInterpolation(std::uint8_t*, std::uint8_t*, int, std::uint16_t*, std::uint16_t*, int) override { return 1; }
        int Extrapolation(std::uint8_t*, int, std::uint16_t*, int) override { return 1; }
        int Interpolation(std::uint8_t*, int, std::uint16_t*, int) override { return 1; }
        int BlemishIterationFarbeBeidseitig(std::uint8_t* mx, std::uint8_t* my, std::uint8_t* mz, std::uint16_t* x,
                                            std::uint16_t* y, std::uint16_t* z) override
        {
            log.push_back("FB");
            return RGBBlemishClusterKorrektur000::BlemishIterationFarbeBeidseitig(mx, my, mz, x, y, z);
        }
        int BlemishIterationFarbeEinseitig(std::uint8_t* mx, std::uint8_t* my, std::uint8_t* mz, std::uint16_t* x,
                                           std::uint16_t* y, std::uint16_t* z) override
        {
            log.push_back("FE" + std::to_string(candidateRequirement));
            return RGBBlemishClusterKorrektur000::BlemishIterationFarbeEinseitig(mx, my, mz, x, y, z);
        }
        int BlemishIterationBeidseitig(std::uint8_t* mx, std::uint16_t* x) override
        {
            log.push_back("B");
            return RGBBlemishClusterKorrektur000::BlemishIterationBeidseitig(mx, x);
        }
        int BlemishIterationEinseitig(std::uint8_t* mx, std::uint16_t* x) override
        {
            log.push_back("E" + std::to_string(candidateRequirement));
            return RGBBlemishClusterKorrektur000::BlemishIterationEinseitig(mx, x);
        }
        int ClusterdefektKorrektur(int index) override
        {
            log.push_back("cluster");
            return RGBBlemishClusterKorrektur000::ClusterdefektKorrektur(index);
        }
        std::vector<std::string> log;
    };
    Planes p(32, 32, 600);
    p.g.Set(8, 9, 50);
    p.g.Set(20, 21, 60);
    const auto before = p.g.samples;
    CBlemishPixel1 map = Map({{8, 9, 1, 1}, {20, 21, 1, 1}});
    Blocked k;
    p.Run(k, &map);
    const std::vector<std::string> one = {"cluster", "FB", "FE3", "B", "E3", "B", "E2", "B", "E1", "B", "E0"};
    std::vector<std::string> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(k.log, expected);
    EXPECT_EQ(k.remaining, 0);
    EXPECT_EQ(p.g.samples, before);
}

// Gently sloped planes with constant colour ratios: every estimate of the guided and unguided
// forms is exact there, so a cluster covering all three planes comes back unchanged.
TEST(FourShotClusterCorrection, SlopedPlanesWithConstantRatiosAreRestored)
{
    const int n = 40;
    Planes p(n, n, 0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int g = 1000 + 10 * r + 6 * c;
            p.g.Set(r, c, g);
            p.a.Set(r, c, 2 * g);
            p.c.Set(r, c, g / 2 * 3);
        }
    const Planes clean = p;
    // Each marked sensor pixel spoils the 2 x 2 block of its colour's plane (pattern code 0).
    const std::vector<unsigned char> shape = {0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            if (shape[j * 4 + i] == 0)
                continue;
            const int r = 13 + j, c = 13 + i;
            Field& plane = (c & 1) + 2 * (r & 1) == 0 ? p.a : (c & 1) + 2 * (r & 1) == 3 ? p.c : p.g;
            for (int dr = 0; dr < 2; ++dr)
                for (int dc = 0; dc < 2; ++dc)
                    plane.Set(r + dr, c + dc, 9 + 1000 * dr + 3000 * dc);
        }
    CBlemishPixel1 map = Map({{13, 13, 4, 4, shape}});
    RGBBlemishClusterKorrektur000 k;
    p.Run(k, &map);
    for (int r = 13; r <= 17; ++r)
        for (int c = 13; c <= 17; ++c) {
            EXPECT_EQ(p.a.At(r, c), clean.a.At(r, c)) << r << "," << c;
            EXPECT_EQ(p.g.At(r, c), clean.g.At(r, c)) << r << "," << c;
            EXPECT_EQ(p.c.At(r, c), clean.c.At(r, c)) << r << "," << c;
        }
}

TEST(FourShotClusterCorrection, MismatchedOrMissingPlanesAndMapsAreLeftAlone)
{
    CBlemishPixel1 map = Map({{8, 8, 2, 2}});
    Planes p(24, 24, 800);
    p.a.Set(8, 8, 3);
    Field narrow(24, 23, 800);
    RGBBlemishClusterKorrektur000 k;
    EXPECT_EQ(k.Korrektur(&p.a.image, &narrow.image, &p.c.image, &map), 0);
    EXPECT_EQ(k.Korrektur(&p.a.image, nullptr, &p.c.image, &map), 0);
    EXPECT_EQ(p.Run(k, nullptr), 0);
    EXPECT_EQ(p.a.At(8, 8), 3);
    EXPECT_EQ(k.firstPlane, nullptr);
}

}  // namespace
