#pragma once

#include <cstdint>
#include <functional>

// The 32-bit millisecond tick count of the recordings and the video writer. It wraps after
// about 49.7 days; compare ticks only by their modular difference. Tests set the source.
std::uint32_t TickNow();
// A null source restores the system's monotonic clock.
void SetTickSource(std::function<std::uint32_t()> source);
