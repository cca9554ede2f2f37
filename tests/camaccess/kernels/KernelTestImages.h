#pragma once

#include "camaccess/processing/KernelArguments.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vyk::lumbrix::test {

// A 16-bit plane owned by the test, viewed as a kernel's source or target.
struct TestPlane {
    TestPlane(std::int32_t w, std::int32_t h, std::uint16_t fill = 0)
        : width(w), height(h), samples(static_cast<std::size_t>(w * h), fill)
    {
    }
    std::uint16_t& At(std::int32_t x, std::int32_t y) { return samples[static_cast<std::size_t>(y * width + x)]; }
    std::uint16_t At(std::int32_t x, std::int32_t y) const { return samples[static_cast<std::size_t>(y * width + x)]; }
    SourcePlane Source() const { return {samples.data(), width, height}; }
    TargetPlane Target() { return {samples.data(), width, height}; }

    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint16_t> samples;
};

// Samples of `bits` bits from a fixed seed.
inline TestPlane RandomPlane(std::int32_t w, std::int32_t h, std::int32_t bits, std::uint32_t seed)
{
    TestPlane plane(w, h);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> sample(0, (1 << bits) - 1);
    for (auto& v : plane.samples) {
        v = static_cast<std::uint16_t>(sample(random));
    }
    return plane;
}

}  // namespace vyk::lumbrix::test
