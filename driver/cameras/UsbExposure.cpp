/*
 * Maps a requested exposure to a value that the camera's ranges allow, and decides whether a new
 * request would leave the last applied value in place. Both functions depend on ranges in
 * ascending order, because they take the neighbours in the list as the neighbouring ranges. Sums
 * are done in 64 bits so that values near the 32-bit limit do not wrap.
 */
#include "driver/cameras/UsbExposure.h"

#include <algorithm>

namespace vyk::driver {

uint32_t QuantiseExposure(std::span<const UsbRange> ranges, uint64_t microseconds)
{
    if (microseconds == kExposureUnset) {
        return kExposureUnset;
    }
    if (ranges.empty()) {
        return 0;
    }
    uint64_t lowest = ranges.front().minimum;
    uint64_t highest = ranges.front().maximum;
    for (const UsbRange& r : ranges) {
        lowest = std::min<uint64_t>(lowest, r.minimum);
        highest = std::max<uint64_t>(highest, r.maximum);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const uint64_t x = std::clamp(microseconds, lowest, std::max(lowest, highest));
    for (const UsbRange& r : ranges) {
        if (x >= r.minimum && x <= r.maximum) {
            const uint64_t step = r.step;
            // Adding half a step rounds to the nearest one: with minimum 100 and step 10, 104
            // gives 100 and 105 gives 110. The step must not be 0.
            return static_cast<uint32_t>(r.minimum + step * ((step / 2 + x - r.minimum) / step));
        }
    }
    for (size_t i = 0; i + 1 < ranges.size(); ++i) {
        const uint64_t low = ranges[i].maximum;
        const uint64_t high = ranges[i + 1].minimum;
        if (x > low && x < high) {
            // Between a maximum of 1000 and a next minimum of 2000, 1499 gives 1000 and 1500 gives
            // 2000.
            return static_cast<uint32_t>(2 * x >= low + high ? high : low);
        }
    }
    return static_cast<uint32_t>(x);
}

bool WithinExposureTolerance(std::span<const UsbRange> ranges, uint32_t lastApplied, uint32_t request)
{
    if (lastApplied == kExposureUnset) {
        return false;
    }
    const uint64_t last = lastApplied;
    const uint64_t wanted = request;
    // Twice the tolerance, so that odd steps keep their half.
    uint64_t doubled = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const UsbRange& r = ranges[i];
        if (last > r.minimum && last < r.maximum) {
            doubled = r.step;
        } else if (last == r.minimum && wanted < last) {
            // Below the first range there is nothing to go to, so twice the minimum lets every
            // smaller request pass.
            doubled = i > 0 ? ranges[i - 1].step : 2 * uint64_t{r.minimum};
        } else if (last == r.maximum && wanted > last) {
            // Above the last range the tolerance is set to the distance itself, so every larger
            // request passes.
            doubled = i + 1 < ranges.size() ? ranges[i + 1].step : (wanted - last) * 2;
        } else if (last == r.minimum || last == r.maximum) {
            doubled = r.step;
        } else {
            continue;
        }
        break;
    }
    const uint64_t distance = wanted > last ? wanted - last : last - wanted;
    // With step 5 and last value 100, 102 is within (4 <= 5) and 103 is not (6 > 5). A last value
    // outside all ranges leaves 0, so only an equal request passes.
    return 2 * distance <= doubled;
}

}  // namespace vyk::driver
