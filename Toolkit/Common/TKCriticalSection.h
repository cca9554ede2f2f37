#pragma once

#include "Toolkit/Common/TKCriticalSectionIF.h"
#include "Toolkit/Common/tk_criticalsection.h"

// The toolkit's lock, recursive for its owner. Plain mode (the default, used throughout) is a
// recursive mutex; time-out mode offers finite waits through tk_criticalsection_enter_timeout.
class TKCriticalSection : public TKCriticalSectionIF {
public:
    // Throws std::logic_error when the time-out mode's wake event cannot be made.
    explicit TKCriticalSection(bool timeoutMode = false);
    // 0 once the calling thread holds the lock (waits without limit).
    int Enter() override;
    // 0 entered, 16 held by another thread.
    int TryEnter() override;
    // 0 released, 22 when the caller does not own the lock.
    int Leave() override;
    ~TKCriticalSection() override;

protected:
    tk_criticalsection m_section;
};
