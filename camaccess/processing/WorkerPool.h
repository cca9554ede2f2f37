#pragma once

#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

// The worker threads that run the tiles of the pipeline's stages: an array of threaded message
// queues that grows to the largest count asked for and never shrinks; a smaller count only
// leaves the upper workers idle. Workers keep their threads between runs. A worker that works
// or looks for work on its own after a message (instead of sleeping on its queue) marks itself
// awake, so that a sender may leave out the message and the wake-up it costs.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Grows the array to n workers when it holds fewer; the count in use becomes n.
    void Resize(std::int32_t n);
    // Makes the handler (with its user data) that of every worker in use, starting each
    // worker's thread on first use; workers that already have this pair are left alone.
    void StartAll(TKMessageHandler handler, void* user);
    // Posts to worker index; nothing for an index outside the array.
    void Post(std::int32_t index, std::uint32_t message);
    // Marks worker index awake or asleep (nothing outside the array), and whether it is awake.
    // Both are sequentially consistent: a worker that marks itself asleep and then looks for
    // work once more, and a sender that publishes work and then looks at the mark, cannot both
    // miss each other.
    void SetAwake(std::int32_t index, bool awake);
    bool Awake(std::int32_t index) const;
    // Stops every worker (each waits up to 5000 ms and forgets its handler) and frees the array.
    void Clear();

    std::int32_t Capacity() const { return m_nCapacity; }
    std::int32_t Count() const { return m_nCount; }

private:
    // One cache line per worker, so that the marks of neighbours do not share one.
    struct alignas(64) Mark {
        std::atomic<bool> awake{false};
    };

    std::unique_ptr<TKThreadedMessageQueue[]> m_workers;
    std::unique_ptr<Mark[]> m_marks;
    // The pair every worker below m_nStarted was given.
    TKMessageHandler m_handler = nullptr;
    void* m_user = nullptr;
    std::int32_t m_nStarted = 0;
    std::int32_t m_nCapacity = 0;
    std::int32_t m_nCount = 0;
};

}  // namespace vyk::lumbrix
