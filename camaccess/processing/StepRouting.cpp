#include "camaccess/processing/StepRouting.h"

#include <algorithm>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kInterpolation = 4;
constexpr std::int32_t kOnePlaneDib = 6;
constexpr std::int32_t kThreePlaneDib = 7;
constexpr std::int32_t kOtherBuffer = 8;
constexpr std::int32_t kStaysInOutput = 9;

bool rawSide(std::int32_t kind) { return kind != 4 && kind != 5 && kind != 6 && kind != 7 && kind != 9; }

// Buffers 3 and 4 in turn for the raw steps 1 .. raw; a step that needs another buffer than its
// source switches before it is given one.
void alternateRawBuffers(std::span<const std::int32_t> kinds, std::int32_t raw, std::span<std::int32_t> routing)
{
    std::int32_t buffer = 3;
    for (std::int32_t k = 1; k <= raw; ++k) {
        if (kinds[static_cast<std::size_t>(k - 1)] == kOtherBuffer) {
            buffer = buffer == 3 ? 4 : 3;
        }
        routing[static_cast<std::size_t>(k)] = buffer;
    }
}

}  // namespace

std::int32_t RouteRawSteps(std::span<const std::int32_t> kinds, std::int32_t raw, std::int32_t interpolations,
                           bool inPlace, std::span<std::int32_t> routing)
{
    if (interpolations > 1) {
        return 1;
    }
    if (interpolations == 1) {
        routing[0] = 1;
        if (raw > 0) {
            alternateRawBuffers(kinds, raw, routing);
        }
        routing[static_cast<std::size_t>(raw + 1)] = 5;
        return 0;
    }
    if (raw <= 0) {
        return 0;
    }
    if (inPlace) {
        routing[0] = 1;
        routing[1] = 3;
        for (std::int32_t k = 2; k <= raw; ++k) {
            routing[static_cast<std::size_t>(k)] = 2;
        }
        return raw == 1 ? 1 : 0;
    }
    alternateRawBuffers(kinds, raw, routing);
    for (std::int32_t k = raw; k >= 1; --k) {
        routing[static_cast<std::size_t>(k)] = 2;
        if (kinds[static_cast<std::size_t>(k - 1)] == kOtherBuffer) {
            break;
        }
    }
    return 0;
}

std::int32_t RouteSteps(std::span<const std::int32_t> kinds, bool inPlace, std::span<std::int32_t> routing)
{
    const auto n = static_cast<std::int32_t>(kinds.size());
    const auto at = [&routing](std::int32_t k) -> std::int32_t& { return routing[static_cast<std::size_t>(k)]; };
    const auto kind = [&kinds](std::int32_t k) { return kinds[static_cast<std::size_t>(k)]; };
    at(0) = 1;
    at(n) = 2;
    const auto interpolations = static_cast<std::int32_t>(std::count(kinds.begin(), kinds.end(), kInterpolation));
    const auto raw = static_cast<std::int32_t>(std::count_if(kinds.begin(), kinds.end(), rawSide));
    const std::int32_t result = RouteRawSteps(kinds, raw, interpolations, inPlace, routing);
    if (result != 0) {
        return result;
    }
    const std::int32_t done = interpolations + raw;
    for (std::int32_t k = std::max(done, 1); k <= n; ++k) {
        at(k) = 5;
    }
    // The steps up to the last one that must stay in the output write the output. The walk ends
    // at step 1: routing[0] is the start, which no step writes, and a colour-only list reads
    // the caller's input directly.
    for (std::int32_t k = n; k >= std::max(done, 1); --k) {
        at(k) = 2;
        if (kind(k - 1) == kStaysInOutput) {
            break;
        }
    }
    const std::int32_t last = n > 0 ? kind(n - 1) : 0;
    if (last == kOnePlaneDib || last == kThreePlaneDib) {
        // Every result before the conversion stays out of the output.
        std::int32_t d = n - 1;
        while (d > 0 && at(d) == 2) {
            --d;
        }
        const std::int32_t v = at(d);
        const std::int32_t buffer = last == kOnePlaneDib ? (v == 1 || v == 4 ? 3 : 4) : (v == 5 ? 6 : 5);
        for (std::int32_t k = d + 1; k <= n - 1; ++k) {
            at(k) = buffer;
        }
    }
    return 0;
}

}  // namespace vyk::lumbrix
