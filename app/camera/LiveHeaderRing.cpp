#include "app/camera/LiveHeaderRing.h"

#include <functional>

puxImg* LiveHeaderRing::Keep(const puxImg& record)
{
    const std::lock_guard lock(lock_);
    puxImg& entry = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    entry = record;
    return &entry;
}

puxImg LiveHeaderRing::Read(const puxImg* posted) const
{
    if (!Holds(posted))
        return *posted;
    const std::lock_guard lock(lock_);
    return *posted;
}

bool LiveHeaderRing::Holds(const puxImg* posted) const
{
    // Pointers into different objects have no order of their own; std::less gives one.
    const std::less<const puxImg*> before;
    return !before(posted, entries_.data()) && before(posted, entries_.data() + kEntries);
}

void LiveHeaderRing::Forget()
{
    const std::lock_guard lock(lock_);
    entries_.fill(puxImg{});
}
