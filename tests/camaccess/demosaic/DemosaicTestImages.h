#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vyk::lumbrix::test {

// Three output planes of one size, filled with a marker so that unwritten samples show.
struct ColourPlanes {
    ColourPlanes(std::int32_t w, std::int32_t h, std::uint16_t fill = 0xABCD)
        : width(w), height(h), red(Size(), fill), green(Size(), fill), blue(Size(), fill)
    {
    }
    std::size_t Size() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    std::size_t Index(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    bool operator==(const ColourPlanes&) const = default;

    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint16_t> red;
    std::vector<std::uint16_t> green;
    std::vector<std::uint16_t> blue;
};

inline std::vector<std::uint16_t> RandomMosaic(std::int32_t w, std::int32_t h, std::int32_t bits, std::uint32_t seed)
{
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> sample(0, (1 << bits) - 1);
    for (auto& v : samples) {
        v = static_cast<std::uint16_t>(sample(random));
    }
    return samples;
}

}  // namespace vyk::lumbrix::test
