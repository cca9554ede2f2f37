/*
 * Two stateless calculations turn a gain factor into thousandths that the capability allows, and
 * derive the matching analog gain from the ratio of current to base gain.
 */
#include "driver/cameras/UsbGain.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

uint32_t QuantiseGain(const UsbGainCaps* caps, double factor)
{
    const double scaled = std::floor(factor * 1000.0 + 0.5);
    const int64_t x0 = scaled <= 0 ? 0 : scaled >= 4294967295.0 ? int64_t{4294967295} : static_cast<int64_t>(scaled);
    if (!caps || caps->ranges.empty()) {
        return static_cast<uint32_t>(x0);
    }
    const auto& ranges = caps->ranges;
    int64_t lowest = ranges.front().minimum;
    for (const UsbRange& r : ranges) {
        lowest = std::min<int64_t>(lowest, r.minimum);
    }
    // Only the last range's maximum bounds the value from above, so the ranges have to be in
    // ascending order.
    const int64_t x = std::clamp<int64_t>(x0, lowest, std::max<int64_t>(lowest, ranges.back().maximum));
    for (const UsbRange& r : ranges) {
        if (x >= r.minimum && x <= r.maximum) {
            const int64_t step = r.step;
            // With step 100, 1250 becomes 100 x (1300 / 100) = 1300.
            return static_cast<uint32_t>(x % step == 0 ? x : step * ((x + step / 2) / step));
        }
    }
    for (size_t i = 0; i + 1 < ranges.size(); ++i) {
        const int64_t low = ranges[i].maximum;
        const int64_t high = ranges[i + 1].minimum;
        // Between a range ending at 1000 and one starting at 2000, 1499 gives 1000 and 1500 gives
        // 2000.
        if (x > low && x < high) {
            return static_cast<uint32_t>(2 * x >= low + high ? high : low);
        }
    }
    return static_cast<uint32_t>(x);
}

int16_t AnalogGainFor(uint32_t currentGain, uint32_t baseGain, double scale, const UsbAnalogGainCaps& caps)
{
    // A base of 0 counts as ratio 1, which avoids the division.
    const double ratio = baseGain == 0 ? 1.0 : double(currentGain) / double(baseGain);
    const double value = std::floor(ratio * scale * caps.defaultValue + 0.5);
    return static_cast<int16_t>(std::clamp(value, double(caps.minimum), double(std::max(caps.minimum, caps.maximum))));
}

}  // namespace vyk::driver
