/*
 * Holds pointers to image records in the order they are to be filled. A consumer takes Current,
 * fills that record and then calls Advance. Every method takes the same lock, but for one call at
 * a time, so the list can change between those two calls.
 */
#include "camaccess/api/TargetImageList.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

namespace vyk::lumbrix {

TargetImageList::TargetImageList() { m_items.reserve(kGrowth); }

void TargetImageList::Append(LUMX_IMAGE* image)
{
    TKCriticalSectionAutoBlock lock(m_lock);
    // Room grows in fixed steps of 20 rather than by the vector's own rule: the 21st record raises
    // it to at least 40.
    if (m_items.size() == m_items.capacity()) {
        m_items.reserve(m_items.capacity() + kGrowth);
    }
    m_items.push_back(image);
}

void TargetImageList::RemoveAll()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    m_items.clear();
    // The next list filled in starts at its first record again; the cyclic setting is kept.
    m_nCurrent = 0;
}

void TargetImageList::SetCyclic(bool cyclic)
{
    TKCriticalSectionAutoBlock lock(m_lock);
    m_bCyclic = cyclic;
}

bool TargetImageList::Cyclic()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    return m_bCyclic;
}

LUMX_IMAGE* TargetImageList::Current()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    return m_nCurrent < m_items.size() ? m_items[m_nCurrent] : nullptr;
}

void TargetImageList::Advance()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    // Also keeps the modulo below from dividing by zero.
    if (m_items.empty()) {
        return;
    }
    if (m_bCyclic) {
        m_nCurrent = (m_nCurrent + 1) % m_items.size();
    } else {
        // The remaining records move up, so the next one to fill is at index 0.
        m_items.erase(m_items.begin());
        m_nCurrent = 0;
    }
}

std::int32_t TargetImageList::Count()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    return static_cast<std::int32_t>(m_items.size());
}

std::size_t TargetImageList::Capacity()
{
    TKCriticalSectionAutoBlock lock(m_lock);
    return m_items.capacity();
}

}  // namespace vyk::lumbrix
