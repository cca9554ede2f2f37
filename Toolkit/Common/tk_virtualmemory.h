#pragma once

#include "Toolkit/Common/tk_record.h"

#include <cstdint>

// One region taken directly from the system's virtual memory: private, anonymous, read-write,
// zero-filled and in whole pages.
struct tk_virtualmemory : tk_record {
    void* address = nullptr;  // start of the region, null when none
    uint32_t size = 0;        // bytes requested
    uint32_t committed = 0;   // 1 while the region exists
};

// 0; 1 for a null record or size 0; 2 when the system refuses (the record is then cleared).
int tk_virtualmemory_alloc(tk_virtualmemory* memory, uint32_t size);
// Gives the whole region back and clears address and size: 0; 1 for a null record, a null
// address or size 0.
int tk_virtualmemory_free(tk_virtualmemory* memory);
