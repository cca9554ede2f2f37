#pragma once

#include "camaccess/api/Lumbrix.h"
#include "Toolkit/Common/TKCriticalSection.h"

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// The client's image records an acquisition fills, in the order handed in. A cyclic list
// reuses its records in turn; otherwise each record is used once. Appending and removing are
// guarded by the list's own lock.
class TargetImageList {
public:
    static constexpr std::size_t kGrowth = 20;

    TargetImageList();
    TargetImageList(const TargetImageList&) = delete;
    TargetImageList& operator=(const TargetImageList&) = delete;

    void Append(LUMX_IMAGE* image);
    void RemoveAll();
    void SetCyclic(bool cyclic);
    bool Cyclic();
    // The record to fill next, null when the list is empty.
    LUMX_IMAGE* Current();
    // Moves on after a record was filled: a cyclic list wraps its index, otherwise the first
    // record is removed.
    void Advance();
    std::int32_t Count();
    std::size_t Capacity();

private:
    TKCriticalSection m_lock;
    std::vector<LUMX_IMAGE*> m_items;
    std::size_t m_nCurrent = 0;
    bool m_bCyclic = false;
};

}  // namespace vyk::lumbrix
