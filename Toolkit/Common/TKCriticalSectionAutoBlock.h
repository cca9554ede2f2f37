#pragma once

#include "Toolkit/Common/TKCriticalSectionIF.h"

// Holds a lock for the lifetime of the block: entered on construction, left on destruction,
// also when an exception passes. A null lock is ignored.
class TKCriticalSectionAutoBlock {
public:
    explicit TKCriticalSectionAutoBlock(TKCriticalSectionIF* lock);
    explicit TKCriticalSectionAutoBlock(TKCriticalSectionIF& lock) : TKCriticalSectionAutoBlock(&lock) {}
    virtual ~TKCriticalSectionAutoBlock();
    TKCriticalSectionAutoBlock(const TKCriticalSectionAutoBlock&) = delete;
    TKCriticalSectionAutoBlock& operator=(const TKCriticalSectionAutoBlock&) = delete;

private:
    TKCriticalSectionIF* m_lock;
};
