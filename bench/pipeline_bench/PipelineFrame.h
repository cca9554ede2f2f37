#pragma once

// The frame of the pipeline benchmarks: a 2048 × 1536 14-bit mosaic from a fixed seed, the
// colour matrix of the correction cases, and the megapixel rate counter.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace vyk::bench {

constexpr std::int32_t kWidth = 2048;
constexpr std::int32_t kHeight = 1536;
constexpr std::int32_t kBits = 14;
constexpr std::size_t kSamples = static_cast<std::size_t>(kWidth) * kHeight;
constexpr std::array<double, 9> kMatrix = {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6};

inline std::vector<std::uint16_t> RandomMosaic(std::uint32_t seed)
{
    std::vector<std::uint16_t> mosaic(kSamples);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, (1 << kBits) - 1);
    for (auto& v : mosaic) {
        v = static_cast<std::uint16_t>(sample(random));
    }
    return mosaic;
}

inline void MegapixelRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples * 1e-6,
                                                benchmark::Counter::kIsRate);
}

}  // namespace vyk::bench
