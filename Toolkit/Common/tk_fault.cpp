#include "Toolkit/Common/tk_fault.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_faults{0};
}

void tk_fault_inject(uint32_t kinds)
{
    g_faults.store(kinds, std::memory_order_relaxed);
}

bool tk_fault_active(uint32_t kind)
{
    return (g_faults.load(std::memory_order_relaxed) & kind) != 0;
}
