#pragma once

#include "platform/twain/TwainRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::platform::twain {

// Movable global memory as the protocol hands it between client and source: a handle names a
// zero-initialised block; locking gives its bytes with their size, so a reader never goes
// beyond the block. A handle the allocator did not give out (or one already freed) locks to
// nothing and frees to false. Safe from any thread.

// A new block of `size` bytes (0 allowed); null when it cannot be had.
TW_HANDLE GlobalAllocZeroed(std::size_t size);
// The block's bytes; empty for an unknown handle.
std::span<std::uint8_t> GlobalLock(TW_HANDLE handle);
// The block's start when it holds at least `size` bytes, else null.
void* GlobalLockAtLeast(TW_HANDLE handle, std::size_t size);
void GlobalUnlock(TW_HANDLE handle);
// 0 for an unknown handle.
std::size_t GlobalSize(TW_HANDLE handle);
bool GlobalFree(TW_HANDLE handle);
// Whether the handle names a block that has not been freed.
bool IsGlobalHandle(TW_HANDLE handle);
// Test control: frees every block still given out and answers how many there were.
std::size_t GlobalFreeAll();

} // namespace vyk::platform::twain
