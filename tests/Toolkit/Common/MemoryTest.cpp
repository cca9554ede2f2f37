/*
 * Tests an owned memory block that is replaced when its size changes, first on the ordinary
 * allocator and then on virtual memory. A subclass counts what passes through the virtual Allocate
 * and Release, which shows when Resize reuses a block and when it swaps it. The virtual memory
 * tests look for zeroed contents after a resize, and the flat functions beneath are checked for
 * the requests they refuse.
 */
#include "Toolkit/Common/TKMemory.h"
#include "Toolkit/Common/TKVirtualMemory.h"
#include "Toolkit/Common/tk_virtualmemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts the blocks it takes and gives back.
class CountingMemory : public TKMemory {
public:
    // Frees here because, once the base destructor runs, virtual calls no longer reach this
    // class's Release.
    ~CountingMemory() override { Free(); }
    void* Allocate(uint32_t size) override
    {
        ++allocations;
        return TKMemory::Allocate(size);
    }
    void Release(void* block) override
    {
        // A null block is passed on but not counted, so releases matches blocks really given back.
        releases += block != nullptr;
        TKMemory::Release(block);
    }
    int allocations = 0;
    int releases = 0;
};

TEST(Memory, ResizeKeepsTheBlockOnlyForTheSameSize)
{
    CountingMemory memory;
    ASSERT_EQ(memory.Resize(64), 0);
    std::memset(memory.GetPtr(), 0x5A, 64);
    void* block = memory.GetPtr();
    ASSERT_EQ(memory.Resize(64), 0);
    EXPECT_EQ(memory.GetPtr(), block);
    EXPECT_EQ(static_cast<unsigned char*>(memory.GetPtr())[63], 0x5A);
    EXPECT_EQ(memory.allocations, 1);
    // One byte more is enough for a new block: the second allocation and the first release.
    ASSERT_EQ(memory.Resize(65), 0);
    EXPECT_EQ(memory.GetSize(), 65u);
    EXPECT_EQ(memory.allocations, 2);
    EXPECT_EQ(memory.releases, 1);
    // Size 0 gives the block back without taking another, so allocations are not expected to rise.
    EXPECT_EQ(memory.Resize(0), 0);
    EXPECT_EQ(memory.GetPtr(), nullptr);
    EXPECT_EQ(memory.GetSize(), 0u);
    EXPECT_EQ(memory.releases, 2);
}

TEST(Memory, VirtualBlocksAreZeroFilledAndReplacedOnResize)
{
    TKVirtualMemory memory;
    ASSERT_EQ(memory.Resize(10000), 0);
    auto* bytes = static_cast<unsigned char*>(memory.GetPtr());
    for (uint32_t i = 0; i < 10000; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // Dirties the block so that old contents carried into the larger one would fail the zero check
    // below.
    std::memset(bytes, 0xFF, 10000);
    ASSERT_EQ(memory.Resize(20000), 0);
    bytes = static_cast<unsigned char*>(memory.GetPtr());
    for (uint32_t i = 0; i < 20000; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // A stack address the object never handed out; size and block must survive the call.
    unsigned char foreign = 0;
    memory.Release(&foreign);  // not its region: ignored
    EXPECT_EQ(memory.GetSize(), 20000u);
    memory.Free();
    EXPECT_EQ(memory.GetPtr(), nullptr);
}

TEST(Memory, VirtualMemoryFlatLayerRefusesEmptyRequests)
{
    tk_virtualmemory region;
    EXPECT_EQ(tk_virtualmemory_alloc(&region, 0), 1);
    EXPECT_EQ(tk_virtualmemory_alloc(nullptr, 4096), 1);
    // The refused requests left nothing committed, so there is no region to free and the call
    // answers 1.
    EXPECT_EQ(tk_virtualmemory_free(&region), 1);
    EXPECT_EQ(tk_virtualmemory_free(nullptr), 1);
    ASSERT_EQ(tk_virtualmemory_alloc(&region, 4096), 0);
    EXPECT_EQ(region.committed, 1u);
    EXPECT_EQ(region.size, 4096u);
    EXPECT_EQ(tk_virtualmemory_free(&region), 0);
    // A successful free also resets the record, so it no longer names the released region.
    EXPECT_EQ(region.address, nullptr);
    EXPECT_EQ(region.committed, 0u);
}

}  // namespace
