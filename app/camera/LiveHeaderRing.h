#pragma once

// Copies of the image records of the live frames posted to the GUI thread. The driver rewrites
// its records every round, so what the callback posts is a copy, and every reader takes its own
// copy of that under the lock: it then reads the header of one whole delivered round (the one
// posted, or a later one of the same ring slot whose pixels the ring indexes then check).

#include "driver/api/pux.h"

#include <array>
#include <cstddef>
#include <mutex>

class LiveHeaderRing {
public:
    // More entries than the driver has records in its ring, so that an entry is not taken again
    // before its slot's pixels have been rewritten.
    static constexpr std::size_t kEntries = 32;

    // On the driver's thread: copies the record into the next entry and answers that entry.
    puxImg* Keep(const puxImg& record);
    // The header an entry holds now; for a record outside the ring (a snapshot record, one
    // nobody rewrites meanwhile) a plain copy of it.
    puxImg Read(const puxImg* posted) const;
    // Before the records' pixels are freed: every entry becomes a record without planes, so a
    // frame still queued names no pixels any more.
    void Forget();

private:
    bool Holds(const puxImg* posted) const;

    mutable std::mutex lock_;
    std::array<puxImg, kEntries> entries_{};
    std::size_t next_ = 0;
};
