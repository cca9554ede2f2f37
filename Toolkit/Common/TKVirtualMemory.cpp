/*
 * Keeps at most one system memory region per object, so a new Allocate ends the life of the block
 * handed out before.
 */
#include "Toolkit/Common/TKVirtualMemory.h"

TKVirtualMemory::~TKVirtualMemory()
{
    Free();
}

void* TKVirtualMemory::Allocate(uint32_t size)
{
    if (m_region.committed) {
        tk_virtualmemory_free(&m_region);
    }
    return tk_virtualmemory_alloc(&m_region, size) == 0 ? m_region.address : nullptr;
}

void TKVirtualMemory::Release(void* block)
{
    if (block && block == m_region.address) {
        tk_virtualmemory_free(&m_region);
    }
}
