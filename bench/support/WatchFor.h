#pragma once

// A waiting benchmark thread's look before it sleeps, as the pipeline's workers look ahead.

#include <chrono>
#include <thread>

namespace bench_support {

// Watches for up to `ahead` until ready() holds; true when it did. Between looks it gives its
// processor to any other thread that is ready, and it stops as soon as two looks lie further
// apart than a look and a yield take on a free processor: then another thread had its processor,
// the machine is busy, and looking longer would take time from work.
template <class Ready>
bool WatchFor(Ready ready, std::chrono::microseconds ahead)
{
    constexpr auto kLate = std::chrono::microseconds(30);
    if (ahead.count() == 0)
        return false;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + ahead;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            __builtin_ia32_pause();
        }
        std::this_thread::yield();
        const auto now = std::chrono::steady_clock::now();
        if (now >= until || now - last > kLate)
            return false;
        last = now;
    }
}

}  // namespace bench_support
