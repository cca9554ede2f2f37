#pragma once

#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

// The worker threads that run the tiles of the pipeline's stages: an array of threaded message
// queues that grows to the largest count asked for and never shrinks; a smaller count only
// leaves the upper workers idle. Workers keep their threads between runs.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Grows the array to n workers when it holds fewer; the count in use becomes n.
    void Resize(std::int32_t n);
    // Makes the handler (with its user data) that of every worker in use, starting each
    // worker's thread on first use.
    void StartAll(TKMessageHandler handler, void* user);
    // Posts to worker index; nothing for an index outside the array.
    void Post(std::int32_t index, std::uint32_t message);
    // Stops every worker (each waits up to 5000 ms and forgets its handler) and frees the array.
    void Clear();

    std::int32_t Capacity() const { return m_nCapacity; }
    std::int32_t Count() const { return m_nCount; }

private:
    std::unique_ptr<TKThreadedMessageQueue[]> m_workers;
    std::int32_t m_nCapacity = 0;
    std::int32_t m_nCount = 0;
};

}  // namespace vyk::lumbrix
