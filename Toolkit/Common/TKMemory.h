#pragma once

#include <cstdint>

// A byte buffer that owns its block and is resized by replacing it: contents never survive a
// change of size.
class TKMemory {
public:
    TKMemory() = default;
    virtual ~TKMemory();
    TKMemory(const TKMemory&) = delete;
    TKMemory& operator=(const TKMemory&) = delete;

    // A new block of the size (null for 0); the base class uses new[].
    virtual void* Allocate(uint32_t size);
    // Gives a block of Allocate back; null is ignored.
    virtual void Release(void* block);

    void* GetPtr() const { return m_buffer; }
    uint32_t GetSize() const { return m_size; }
    // Keeps the block when the size is unchanged, else replaces it (uninitialised): 0, or 1
    // when no block could be had (the buffer is then empty).
    int Resize(uint32_t size);
    // Releases the block; buffer null, size 0.
    void Free();

protected:
    void* m_buffer = nullptr;
    uint32_t m_size = 0;
};
