#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// The one clock behind every pause, wait and deadline of the firmware upload and of the
// synthetic camera, and the one source of the time stamps written into reference blocks. It
// runs at real speed; unit tests run it faster so that the loader's minute-long deadlines pass
// in milliseconds, and fix the time stamps.
namespace LibraryClock {

// Milliseconds since an arbitrary start, in clock time.
std::int64_t NowMs();
// Pauses the calling thread for `ms` of clock time.
void Sleep(std::int64_t ms);
// The real milliseconds that `ms` of clock time take (at least 1 for a positive time).
std::int64_t RealMs(std::int64_t ms);
// Clock time passes `factor` times as fast as real time (1: real speed).
void SetSpeed(std::int32_t factor);

// Seconds since 1970-01-01 00:00 UTC, truncated to their low 32 bits.
std::uint32_t UnixSeconds();
// From now on UnixSeconds answers `seconds`; a negative value returns it to the real time.
void FixUnixSeconds(std::int64_t seconds);

}  // namespace LibraryClock

}  // namespace vyk::lumbrix
