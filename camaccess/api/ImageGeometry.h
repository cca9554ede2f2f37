#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// even(v) keeps v's bits 1 to 23 (v rounded down to even; bits 24 to 31 drop, as the camera
// firmware's window words do); up(v) is even(v + 1).
constexpr std::int32_t EvenDown(std::int64_t v) { return static_cast<std::int32_t>(v & 0xFFFFFE); }
constexpr std::int32_t EvenUp(std::int64_t v) { return EvenDown(v + 1); }

struct Window {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// The dual-output cameras (types 16 and 25): half width 2520 or 3024, bottom limit 6668 or
// 8000. Moves the window onto the binning grid of the half each edge lies in.
struct DualOutput {
    std::int32_t halfWidth;
    std::int32_t bottomLimit;
};
void AlignDualOutputWindow(const DualOutput& sensor, std::int32_t hf, std::int32_t vf, std::int32_t s, Window& w);
// The binned size of an aligned window in binning mode 2.
void DualOutputBinnedSize(const DualOutput& sensor, std::int32_t hf, std::int32_t vf, std::int32_t s,
                          const Window& w, std::int32_t* width, std::int32_t* height);

}  // namespace vyk::lumbrix
