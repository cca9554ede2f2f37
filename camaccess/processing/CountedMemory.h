#pragma once

#include "Toolkit/Common/TKMemory.h"

#include <cstdint>

namespace vyk::lumbrix {

// A memory block with one count word beside it (0 at construction) that says how much of the
// block is in use: frames summed, entries held.
class CountedMemory : public TKMemory {
public:
    std::uint32_t Count() const { return m_nCount; }
    void SetCount(std::uint32_t count) { m_nCount = count; }
    void ResetCount() { m_nCount = 0; }

private:
    std::uint32_t m_nCount = 0;
};

}  // namespace vyk::lumbrix
