#pragma once
// The pictures' pixel blocks, with a seam for tests: after the given number of further
// successful allocations on this thread every allocation throws std::bad_alloc, until the seam
// is switched off (-1, the default).
#include <cstddef>
#include <cstdint>

namespace Kandolib {

uint8_t* AllocatePixels(size_t bytes);
void FreePixels(uint8_t* block);

void FailPixelAllocationsAfter(int successes);

} // namespace Kandolib
