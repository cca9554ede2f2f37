/*
 * Translates driver frame statuses for the client through one table built at compile time, with
 * two exceptions for queued statuses.
 */
#include "camaccess/api/FrameStatus.h"

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <utility>

namespace vyk::lumbrix {

namespace {

// The 29 pairs, searched in order.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 29> kStatusPairs = [] {
    // The entries below must fill all 29 places: an unfilled one would stay {0, 0} and turn driver
    // status 0 into 0 instead of unknown.
    std::array<std::pair<std::int32_t, std::int32_t>, 29> pairs{};
    std::size_t n = 0;
    for (std::int32_t s = 1; s <= 5; ++s) {
        pairs[n++] = {s, s};
    }
    pairs[n++] = {6, 7};
    pairs[n++] = {7, 6};
    pairs[n++] = {8, 8};
    for (std::int32_t s = 32; s <= 41; ++s) {
        pairs[n++] = {s, s};
    }
    for (std::int32_t s = 42; s <= 51; ++s) {
        pairs[n++] = {s, s + 6};
    }
    pairs[n++] = {52, 64};
    return pairs;
}();

}  // namespace

std::int32_t MapFrameStatus(std::int32_t driverStatus)
{
    for (const auto& [driver, client] : kStatusPairs) {
        if (driver == driverStatus) {
            return client;
        }
    }
    return LUMX_FRAME_STATUS_UNKNOWN;
}

std::int32_t MapQueuedFrameStatus(std::int32_t driverStatus)
{
    // These two tests have to come before the table, which would give 5 and 64.
    if (driverStatus == 5) {
        return LUMX_FRAME_STATUS_CAMTRANSFER_END;
    }
    if (driverStatus == 52) {
        return LUMX_FRAME_STATUS_BLOCK20CAM;
    }
    return MapFrameStatus(driverStatus);
}

}  // namespace vyk::lumbrix
