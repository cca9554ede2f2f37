/*
 * Builds a recursive lock from an owner thread and a depth count; the mutex guards only these
 * fields and the cancel flag, and is not held while a caller owns the lock.
 */
#include "driver/cameras/FrameDeliveryLock.h"

namespace vyk::driver {

bool FrameDeliveryLock::Lock(bool cancellable)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return depth_ == 0 || owner_ == self || (cancellable && cancelled_); });
    // Another owner at this point means that cancellation ended the wait; a free lock is taken
    // even while cancelled.
    if (depth_ != 0 && owner_ != self) {
        return false;
    }
    owner_ = self;
    ++depth_;
    return true;
}

void FrameDeliveryLock::Unlock()
{
    {
        std::lock_guard lock(mutex_);
        if (depth_ == 0 || --depth_ != 0) {
            return;
        }
        owner_ = {};
    }
    released_.notify_all();
}

void FrameDeliveryLock::SetCancelled(bool cancelled)
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = cancelled;
    }
    released_.notify_all();
}

bool FrameDeliveryLock::Cancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace vyk::driver
