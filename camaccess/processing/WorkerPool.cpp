#include "camaccess/processing/WorkerPool.h"

#include <algorithm>

namespace vyk::lumbrix {

WorkerPool::~WorkerPool() { Clear(); }

void WorkerPool::Resize(std::int32_t n)
{
    n = std::max(n, 0);
    if (m_nCapacity < n) {
        Clear();
        m_workers = std::make_unique<TKThreadedMessageQueue[]>(static_cast<std::size_t>(n));
        m_nCapacity = n;
    }
    m_nCount = n;
}

void WorkerPool::StartAll(TKMessageHandler handler, void* user)
{
    for (std::int32_t i = 0; i < std::min(m_nCount, m_nCapacity); ++i) {
        m_workers[static_cast<std::size_t>(i)].Start(handler, user);
    }
}

void WorkerPool::Post(std::int32_t index, std::uint32_t message)
{
    if (index >= 0 && index < m_nCapacity) {
        m_workers[static_cast<std::size_t>(index)].Post(message);
    }
}

void WorkerPool::Clear()
{
    for (std::int32_t i = 0; i < m_nCapacity; ++i) {
        m_workers[static_cast<std::size_t>(i)].Stop(false);
    }
    m_workers.reset();
    m_nCapacity = 0;
}

}  // namespace vyk::lumbrix
