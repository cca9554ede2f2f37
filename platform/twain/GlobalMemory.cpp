/*
 * Keeps zeroed memory blocks in one process-wide table and gives out the address of a block's
 * record as its handle. Each operation looks the handle up under the table's mutex before touching
 * the record, so an unknown handle is never dereferenced. Locks are counted but do not hold off a
 * free, so a span from GlobalLock is usable only until its block is freed.
 */
#include "platform/twain/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace vyk::platform::twain {
namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<Block>> live;
};

Blocks& blocks()
{
    static Blocks instance;
    return instance;
}

// The caller must hold the table's mutex, and go on holding it while using the result.
Block* find(Blocks& all, TW_HANDLE handle)
{
    const auto it = all.live.find(handle);
    return it == all.live.end() ? nullptr : it->second.get();
}

} // namespace

TW_HANDLE GlobalAllocZeroed(std::size_t size)
{
    auto block = std::make_unique<Block>();
    // Size 0 still gets one byte, so its data pointer is not null and differs from the answer for
    // an unknown handle.
    block->bytes.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
    if (!block->bytes)
        return nullptr;
    block->size = size;
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    // Read before the move below, which leaves `block` null.
    TW_HANDLE handle = block.get();
    all.live.emplace(handle, std::move(block));
    return handle;
}

std::span<std::uint8_t> GlobalLock(TW_HANDLE handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    Block* block = find(all, handle);
    if (!block)
        return {};
    ++block->locks;
    return {block->bytes.get(), block->size};
}

void* GlobalLockAtLeast(TW_HANDLE handle, std::size_t size)
{
    const std::span<std::uint8_t> bytes = GlobalLock(handle);
    // The data pointer tells whether a lock was taken. A block that is too small is unlocked
    // again, so the caller owes an unlock only after a non-null answer.
    if (bytes.data() && bytes.size() >= size)
        return bytes.data();
    if (bytes.data())
        GlobalUnlock(handle);
    return nullptr;
}

void GlobalUnlock(TW_HANDLE handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    // A surplus unlock is ignored and the count stays at 0.
    if (Block* block = find(all, handle); block && block->locks > 0)
        --block->locks;
}

std::size_t GlobalSize(TW_HANDLE handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    const Block* block = find(all, handle);
    return block ? block->size : 0;
}

bool GlobalFree(TW_HANDLE handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    return all.live.erase(handle) == 1;
}

bool IsGlobalHandle(TW_HANDLE handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    return find(all, handle) != nullptr;
}

std::size_t GlobalFreeAll()
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    const std::size_t count = all.live.size();
    all.live.clear();
    return count;
}

} // namespace vyk::platform::twain
