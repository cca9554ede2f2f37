// Global operator new and delete with one armed failure; kept in their own file so that no
// caller sees through them.
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the one that fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};

} // namespace

FailingAllocation::FailingAllocation(long n)
{
    allocationsBeforeFailure = n;
}

FailingAllocation::~FailingAllocation()
{
    allocationsBeforeFailure = -1;
}

void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure.load() >= 0 && allocationsBeforeFailure.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
