#include "camaccess/api/LibraryClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace vyk::lumbrix::LibraryClock {

namespace {

std::atomic<std::int32_t> g_speed{1};
std::atomic<std::int64_t> g_fixedSeconds{-1};

}  // namespace

std::int64_t NowMs()
{
    const auto real = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * g_speed.load();
}

std::int64_t RealMs(std::int64_t ms)
{
    if (ms <= 0) {
        return 0;
    }
    return std::max<std::int64_t>(1, ms / g_speed.load());
}

void Sleep(std::int64_t ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(RealMs(ms)));
    }
}

void SetSpeed(std::int32_t factor) { g_speed.store(std::max(1, factor)); }

std::uint32_t UnixSeconds()
{
    const std::int64_t fixed = g_fixedSeconds.load();
    if (fixed >= 0) {
        return static_cast<std::uint32_t>(fixed);
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

void FixUnixSeconds(std::int64_t seconds) { g_fixedSeconds.store(seconds < 0 ? -1 : seconds); }

}  // namespace vyk::lumbrix::LibraryClock
