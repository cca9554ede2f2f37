#include "driver/api/timing.h"

#include <array>

namespace vyk::driver {

namespace {

// Types 2, 3, 19 and 20 count lines of 1791 clock ticks above a base of 2303.
constexpr std::array<uint64_t, 2> kClock23{12288, 24576};  // ticks per millisecond
constexpr std::array<uint64_t, 2> kHalf23{6144, 12288};
constexpr uint64_t kLineTicks23 = 1791;
constexpr uint64_t kBaseTicks23 = 2303;

// Type 1's offset per mode, modes 0-13.
constexpr std::array<uint32_t, 14> kT1{1690, 1746, 1746, 1690, 1690, 1690, 1690,
                                       1690, 1690, 1615, 1615, 1615, 1690, 1746};

bool validSpeed(int32_t speed) { return speed == 0 || speed == 1; }

bool isType23(int32_t type) { return type == 2 || type == 3 || type == 19 || type == 20; }

}  // namespace

uint64_t TicksToMicroSeconds23(uint32_t ticks, int32_t speed)
{
    if (!validSpeed(speed)) {
        return 0;
    }
    return ((uint64_t(ticks) * kLineTicks23 + kBaseTicks23) * 1000 + kHalf23[speed]) / kClock23[speed];
}

uint32_t TicksToMSecByType(int32_t type, uint32_t ticks, int32_t mode, int32_t speed)
{
    switch (type) {
    case 0:
        return (ticks * 2288u + 9495u) / 12288u;
    case 1:
        if (mode < 0 || mode >= int32_t(kT1.size())) {
            return 0;
        }
        return (kT1[mode] + ticks * 2894u + 9216u) / 18432u;
    default:
        if (!isType23(type)) {
            return 0;
        }
        return uint32_t((TicksToMicroSeconds23(ticks, speed) + 500) / 1000);
    }
}

uint32_t MSecToTicksByType(int32_t type, uint32_t ms, int32_t, int32_t speed, uint32_t, uint32_t)
{
    if (!isType23(type) || !validSpeed(speed)) {
        return 0;
    }
    const uint64_t raw = kClock23[speed] * ms;
    return raw < kBaseTicks23 ? 0 : uint32_t((raw - kBaseTicks23 + 896) / kLineTicks23);
}

}  // namespace vyk::driver
