#pragma once

// The lock of a FireWire acquisition's deliveries: the shot list, the camera access library's
// targets and the client's completion procedure. The frame handling of the library's threads
// and the frame-status worker take it while they match or hand out a frame; the operations
// that abort or release take it before they change what those read.
//
// It is recursive, since a client may abort or release from inside its completion procedure.
// A thread of the library that waits for it gives up once an abort has begun (Cancel), because
// the abort waits for that thread: without giving up, a completion procedure that aborts would
// wait for the thread that waits for it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vyk::driver {

class FrameDeliveryLock {
public:
    // Waits until the lock is free or held by this thread; a cancellable wait gives up (false)
    // while cancellation is on.
    bool Lock(bool cancellable);
    void Unlock();
    // Lets cancellable waits give up (on) or wait again (off).
    void SetCancelled(bool cancelled);
    bool Cancelled() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    uint32_t depth_ = 0;
    bool cancelled_ = false;
};

// Holds the lock for a scope; Held() says whether it was taken.
class FrameDeliveryGuard {
public:
    FrameDeliveryGuard(FrameDeliveryLock& lock, bool cancellable) : lock_(lock), held_(lock.Lock(cancellable)) {}
    ~FrameDeliveryGuard()
    {
        if (held_) {
            lock_.Unlock();
        }
    }
    FrameDeliveryGuard(const FrameDeliveryGuard&) = delete;
    FrameDeliveryGuard& operator=(const FrameDeliveryGuard&) = delete;
    bool Held() const { return held_; }

private:
    FrameDeliveryLock& lock_;
    bool held_;
};

}  // namespace vyk::driver
