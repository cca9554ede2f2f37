#include "camaccess/processing/PlaneGainKernel.h"

#include "camaccess/processing/SampleWalk.h"

#include <cmath>
#include <vector>

namespace vyk::lumbrix {

void ApplyPlaneGain(double gain, const SourcePlane& input, std::int32_t bits, const SampleWindow& window,
                    const TargetPlane& output)
{
    bits = SampleBits(bits);
    const SampleWalk walk = PlaneWalk(window, BoundsOf(input, output));
    if (std::fabs(gain - 1.0) <= 0.5 / static_cast<double>(1 << bits)) {
        CopyWalk(walk, input, output);
        return;
    }
    const std::int32_t m = (1 << bits) - 1;
    if (walk.Samples() > (std::int64_t{1} << bits)) {
        const double n = std::trunc(gain > 1.0 ? m / gain : m + 1.0);
        std::vector<std::uint16_t> table(static_cast<std::size_t>(m) + 1, static_cast<std::uint16_t>(m));
        for (std::int32_t i = 0; i <= m && i < n; ++i) {
            table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(TruncateLimited(gain * i + 0.5, m));
        }
        MapWalk(walk, input, output, [&](std::uint16_t v) { return table[v & m]; });
        return;
    }
    MapWalk(walk, input, output, [&](std::uint16_t v) {
        return static_cast<std::uint16_t>(TruncateLimited(gain * v + 0.5, m));
    });
}

}  // namespace vyk::lumbrix
