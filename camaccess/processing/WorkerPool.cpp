/*
 * Keeps an array of message-queue workers with one awake mark each, and replaces it only when a
 * larger count is asked for. Resize comes before StartAll, which gives the workers their handler;
 * Post and the marks then address single workers by index, up to the capacity and not the count.
 */
#include "camaccess/processing/WorkerPool.h"

#include <algorithm>

namespace vyk::lumbrix {

WorkerPool::~WorkerPool() { Clear(); }

void WorkerPool::Resize(std::int32_t n)
{
    n = std::max(n, 0);
    if (m_nCapacity < n) {
        // Growing drops the old workers and the remembered handler pair, so StartAll has to run
        // again afterwards.
        Clear();
        m_workers = std::make_unique<TKThreadedMessageQueue[]>(static_cast<std::size_t>(n));
        m_marks = std::make_unique<Mark[]>(static_cast<std::size_t>(n));
        m_nCapacity = n;
    }
    m_nCount = n;
}

void WorkerPool::StartAll(TKMessageHandler handler, void* user)
{
    // Starting a queue takes its locks, which a busy worker may hold: only new pairs and new
    // workers go through it.
    const std::int32_t count = std::min(m_nCount, m_nCapacity);
    const bool same = handler && handler == m_handler && user == m_user;
    // With an unchanged pair, 4 started workers and a count of 6, only 4 and 5 are started.
    for (std::int32_t i = same ? m_nStarted : 0; i < count; ++i) {
        m_workers[static_cast<std::size_t>(i)].Start(handler, user);
    }
    if (!handler) {
        return;
    }
    // A new pair reached only count workers, so the number may fall; the upper ones get it later.
    m_nStarted = same ? std::max(m_nStarted, count) : count;
    m_handler = handler;
    m_user = user;
}

void WorkerPool::Post(std::int32_t index, std::uint32_t message)
{
    if (index >= 0 && index < m_nCapacity) {
        m_workers[static_cast<std::size_t>(index)].Post(message);
    }
}

void WorkerPool::SetAwake(std::int32_t index, bool awake)
{
    if (index >= 0 && index < m_nCapacity) {
        m_marks[static_cast<std::size_t>(index)].awake.store(awake, std::memory_order_seq_cst);
    }
}

bool WorkerPool::Awake(std::int32_t index) const
{
    return index >= 0 && index < m_nCapacity &&
           m_marks[static_cast<std::size_t>(index)].awake.load(std::memory_order_seq_cst);
}

void WorkerPool::Clear()
{
    for (std::int32_t i = 0; i < m_nCapacity; ++i) {
        m_workers[static_cast<std::size_t>(i)].Stop(false);
    }
    m_workers.reset();
    m_marks.reset();
    m_nCapacity = 0;
    m_nStarted = 0;
    m_handler = nullptr;
    m_user = nullptr;
}

}  // namespace vyk::lumbrix
