/*
 * Smooths a one-dimensional profile with a moving average whose running sum changes by two values
 * per step, so the cost of a pass does not grow with the window. SmoothProfile chains the passes
 * through two buffers.
 */
#include "camaccess/processing/ProfileSmoothing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vyk::lumbrix {

void SmoothPass(const double* in, double* out, std::int32_t length, std::int32_t window)
{
    if (!in || !out || length <= 0) {
        return;
    }
    if (length < 3) {
        std::copy(in, in + length, out);
        return;
    }
    // Limited so that a full window fits: length 7 with window 9 gives 3, not 4.
    const std::int32_t h = std::clamp(window / 2, 0, (length - 1) / 2);
    double sum = in[0];
    for (std::int32_t k = 1; k <= h; ++k) {
        sum += in[2 * k - 1] + in[2 * k];
        out[k] = sum / (2 * k + 1);
    }
    for (std::int32_t k = h + 1; k < length - h; ++k) {
        sum += in[k + h] - in[k - h - 1];
        out[k] = sum / (2 * h + 1);
    }
    for (std::int32_t k = std::max(length - h, h + 1); k < length - 1; ++k) {
        // With length 7 and h = 2, k = 5 drops in[2] and in[3], leaving in[4] to in[6] divided by
        // 3.
        sum -= in[2 * k - length - 1] + in[2 * k - length];
        out[k] = sum / (2 * (length - 1 - k) + 1);
    }
    // The weights add up to 1 within rounding, so a flat profile stays flat at its ends.
    out[0] = 0.16666667 * in[1] + 0.91666667 * in[0] - 0.08333333 * in[2];
    out[length - 1] = 0.16666667 * in[length - 2] + 0.91666667 * in[length - 1] - 0.08333333 * in[length - 3];
}

void SmoothProfile(const double* profile, double* out, std::int32_t length, std::int32_t window, std::int32_t passes)
{
    if (!profile || !out || length <= 0) {
        return;
    }
    if (window <= 2 || passes <= 0) {
        std::copy(profile, profile + length, out);
        return;
    }
    // Passes alternate between out and a scratch buffer so that the last one ends in out; a pass
    // never reads the buffer it writes.
    std::vector<double> scratch(static_cast<std::size_t>(length));
    const std::vector<double> source = profile == out ? std::vector<double>(profile, profile + length)
                                                      : std::vector<double>();
    double* buffers[2] = {out, scratch.data()};
    // An odd count starts in out: 3 passes write out, scratch, out; 2 passes write scratch, out.
    std::int32_t target = passes % 2 == 1 ? 0 : 1;
    SmoothPass(source.empty() ? profile : source.data(), buffers[target], length, window);
    for (std::int32_t p = 1; p < passes; ++p) {
        SmoothPass(buffers[target], buffers[1 - target], length, window);
        target = 1 - target;
    }
}

}  // namespace vyk::lumbrix
