/*
 * Hands out pixel blocks from array new after checking a per-thread countdown: set to 2, it lets
 * two calls pass and makes the next ones throw.
 */
#include "focusstack/PixelAllocation.h"

#include <new>

namespace Kandolib {

namespace {

thread_local int successesBeforeFailure = -1;

} // namespace

uint8_t* AllocatePixels(size_t bytes)
{
    if (successesBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    if (successesBeforeFailure > 0) {
        --successesBeforeFailure;
    }
    return new uint8_t[bytes];
}

void FreePixels(uint8_t* block)
{
    delete[] block;
}

void FailPixelAllocationsAfter(int successes)
{
    successesBeforeFailure = successes;
}

} // namespace Kandolib
