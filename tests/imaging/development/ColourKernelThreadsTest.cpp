/*
 * Checks that two 3x3 colour transformations, run one after the other on the same planes, give the
 * same values in four concurrent threads as in one. The expected planes are computed on the main
 * thread before a worker starts. Each worker rebuilds its input from its seed, transforms it three
 * times over and stores the last result, which is compared after the join.
 */
#include "imaging/development/FarbTransformation_3x3.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

constexpr int kColumns = 256;
constexpr int kRows = 64;
// Each group of three adds up to 1.0, for example 1.6 - 0.4 - 0.2.
constexpr std::array<double, 9> kMatrix = {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6};

struct Planes {
    std::vector<unsigned short> r, g, b;
    bool operator==(const Planes&) const = default;
};

Planes Gradient(int seed)
{
    Planes p;
    const std::size_t n = static_cast<std::size_t>(kColumns) * kRows;
    for (std::size_t i = 0; i < n; ++i) {
        p.r.push_back(static_cast<unsigned short>((i * 7 + seed) % 16384));
        p.g.push_back(static_cast<unsigned short>((i * 13 + seed) % 16384));
        p.b.push_back(static_cast<unsigned short>((i * 29 + seed) % 16384));
    }
    return p;
}

// A failed ASSERT returns from this helper only, so the caller goes on with partly transformed
// planes.
void Transform(Planes& p)
{
    ASSERT_EQ(FarbTransformationInt_3x3(16383, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(), p.b.data()),
              0);
    ASSERT_EQ(
        FarbTransformationEinfach_3x3(16383, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(), p.b.data()), 0);
}

// Four threads, each on its own planes at the same time, give what one thread gives.
TEST(ColourKernelThreads, SeparatePlanesRunAtOnce)
{
    constexpr int kThreads = 4;
    std::vector<Planes> expected;
    std::vector<Planes> planes;
    for (int t = 0; t < kThreads; ++t) {
        planes.push_back(Gradient(t));
        expected.push_back(Gradient(t));
        Transform(expected.back());
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&planes, t] {
            for (int pass = 0; pass < 3; ++pass) {
                Planes copy = Gradient(t);
                Transform(copy);
                if (pass == 2) {
                    // Each thread writes its own element and the vector keeps its size, so no lock
                    // is needed.
                    planes[static_cast<std::size_t>(t)] = copy;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(planes[static_cast<std::size_t>(t)], expected[static_cast<std::size_t>(t)]) << t;
    }
}

}  // namespace
