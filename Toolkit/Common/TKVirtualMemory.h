#pragma once

#include "Toolkit/Common/TKMemory.h"
#include "Toolkit/Common/tk_virtualmemory.h"

// A TKMemory whose block is one region taken directly from the system's virtual memory:
// zero-filled, in whole pages.
class TKVirtualMemory : public TKMemory {
public:
    TKVirtualMemory() = default;
    ~TKVirtualMemory() override;

    // A fresh region (an earlier one is given back first); null for 0 or when refused.
    void* Allocate(uint32_t size) override;
    // Gives the region back when the block is its address; any other pointer is ignored.
    void Release(void* block) override;

private:
    tk_virtualmemory m_region;
};
