// The live default colour interpolation must not change its output unnoticed: a hash of the
// three planes of a fixed synthetic frame, for every Bayer offset, recorded once from the plain
// implementation (the output looked at as an image) and kept against later speed work.
#include <gtest/gtest.h>

#include <cstdint>

#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

constexpr int kSize = 512;

// Integer arithmetic only, so the frame is the same with every compiler and maths library:
// colour bars in the top third, rings of rising frequency tinted per channel in the middle,
// colour ramps with a fixed pseudo-random texture at the bottom.
RgbScene GuardScene()
{
    const RgbScene bars = ColourBars(kSize, kSize, 16383);
    const RgbScene ramps = ColourRamps(kSize, kSize, 16383);
    uint32_t state = 2133;
    RgbScene scene(kSize, kSize);
    scene.Fill([&](int r, int c, uint16_t& red, uint16_t& green, uint16_t& blue) {
        state = state * 1103515245u + 12345u;
        if (r < kSize / 3) {
            red = bars.red.at(r, c);
            green = bars.green.at(r, c);
            blue = bars.blue.at(r, c);
        } else if (r < 2 * kSize / 3) {
            const int64_t x = c - kSize / 2, y = r - kSize / 2, t = (x * x + y * y) >> 4;
            auto ring = [t](int shift) {
                const int64_t v = (t + shift) & 511;
                return static_cast<uint16_t>(800 + 56 * (v < 256 ? v : 511 - v));
            };
            red = ring(0);
            green = ring(40);
            blue = ring(90);
        } else {
            const int noise = static_cast<int>((state >> 16) % 301) - 150;
            red = static_cast<uint16_t>(ramps.red.at(r, c) * 7 / 8 + noise + 200);
            green = static_cast<uint16_t>(ramps.green.at(r, c) * 7 / 8 + noise + 200);
            blue = static_cast<uint16_t>(ramps.blue.at(r, c) * 7 / 8 - noise + 400);
        }
    });
    return scene;
}

uint64_t Fnv1a(const RgbPlanes& planes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const Plane* plane : {&planes.red, &planes.green, &planes.blue}) {
        for (uint16_t s : plane->samples()) {
            for (int byte : {s & 0xFF, s >> 8}) {
                hash ^= static_cast<uint64_t>(byte);
                hash *= 0x100000001b3ull;
            }
        }
    }
    return hash;
}

TEST(LiveDefaultGuard, OutputOfEveryBayerOffsetIsUnchanged)
{
    const uint64_t recorded[4] = {0xccdec6579fa1c6caull, 0x49a9fd82c79bb5a6ull, 0xc409f7aa391beb55ull,
                                  0x6ee36bea306159c1ull};
    const RgbScene scene = GuardScene();
    for (int offset = 0; offset < 4; ++offset) {
        Plane mosaic = Mosaic(scene, offset);
        const CBereich_Offset region = Region(0, 0, kSize - 1, kSize - 1, offset);
        RgbPlanes planes(region);
        BMFarbinterpolationD032 algorithm;
        // The facade's parameter set: 2 repetitions, 1 refinement pass.
        int ints[8] = {0, 0, 0, 0, 2, 1, 100, 1};
        algorithm.SetParameter(ints, nullptr);
        ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
        EXPECT_EQ(Fnv1a(planes), recorded[offset]) << offset;
    }
}

} // namespace
