#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vyk::lumbrix {

// Fills this library's version record (LUMX_GetVersion kind 1); returns 0.
std::int32_t GetLibraryVersion(LumxVersion* version);

// The packed form of a build stamp: (year mod 100) << 20 | 10 << 16 | day << 11 |
// hour << 6 | minute. The month field is always 10; seconds are not used.
std::uint32_t PackStamp(int year, int day, int hour, int minute);
// A source time stamp as "Tue Mar  5 14:07:09 2024", packed; empty when unreadable.
std::optional<std::uint32_t> PackSourceStamp(std::string_view timestamp);
// A build date "Mar  5 2024" and time "14:07:09", packed; empty when unreadable.
std::optional<std::uint32_t> PackBuildStamp(std::string_view date, std::string_view time);

}  // namespace vyk::lumbrix
