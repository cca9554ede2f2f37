/*
 * Owns one block and changes its size by freeing it before allocating anew.
 */
#include "Toolkit/Common/TKMemory.h"

TKMemory::~TKMemory()
{
    // Inside a destructor the virtual Release resolves to this class, so a subclass with its own
    // Release has to call Free in its own destructor.
    Free();
}

void* TKMemory::Allocate(uint32_t size)
{
    return size == 0 ? nullptr : new unsigned char[size];
}

void TKMemory::Release(void* block)
{
    delete[] static_cast<unsigned char*>(block);
}

int TKMemory::Resize(uint32_t size)
{
    if (size == m_size) {
        return 0;
    }
    // Freed first, so the buffer is already null with size 0 if Allocate throws or gives null.
    Free();
    if (size == 0) {
        return 0;
    }
    m_buffer = Allocate(size);
    if (!m_buffer) {
        return 1;
    }
    m_size = size;
    return 0;
}

void TKMemory::Free()
{
    Release(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
}
