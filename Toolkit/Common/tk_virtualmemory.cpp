/*
 * Maps and unmaps one anonymous region; the record's address and size alone remember what to hand
 * back, so a record that holds a region must go through free before the next alloc.
 */
#include "Toolkit/Common/tk_virtualmemory.h"

#include <sys/mman.h>

namespace {

void clear(tk_virtualmemory* memory)
{
    memory->address = nullptr;
    memory->size = 0;
    memory->committed = 0;
}

}  // namespace

int tk_virtualmemory_alloc(tk_virtualmemory* memory, uint32_t size)
{
    if (!memory || size == 0) {
        return 1;
    }
    void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        clear(memory);
        return 2;
    }
    memory->address = region;
    memory->size = size;
    memory->committed = 1;
    return 0;
}

int tk_virtualmemory_free(tk_virtualmemory* memory)
{
    if (!memory || !memory->address || memory->size == 0) {
        return 1;
    }
    // munmap releases each page the range touches, so with 4096-byte pages a size of 5000 frees
    // two.
    munmap(memory->address, memory->size);
    clear(memory);
    return 0;
}
