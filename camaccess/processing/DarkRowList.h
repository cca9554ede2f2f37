#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// The dark reference rows of a sensor, kept by the camera: two lists one after the other in
// `rows`, their counts and the width of the smoothing over the column offsets.
struct DarkRowList {
    std::array<std::uint16_t, 40> rows{};
    std::int32_t firstCount = 0;
    std::int32_t secondCount = 0;
    std::int32_t smoothingWidth = 1;

    // Rows 1 to 12 without row 6 in the first list, the second list empty, no smoothing.
    void InitDefaults();
    // The two lists as they fit the 40 rows: negative counts are empty, the second is cut to
    // what the first leaves.
    std::span<const std::uint16_t> First() const;
    std::span<const std::uint16_t> Second() const;
};

}  // namespace vyk::lumbrix
