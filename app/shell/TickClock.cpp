/*
 * Returns the installed source's tick, otherwise the steady clock in milliseconds.
 */
#include "app/shell/TickClock.h"

#include <chrono>

namespace {

std::function<std::uint32_t()>& Source()
{
    static std::function<std::uint32_t()> source;
    return source;
}

}  // namespace

std::uint32_t TickNow()
{
    if (Source())
        return Source()();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 after 4294967295.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<std::uint32_t()> source)
{
    Source() = std::move(source);
}
