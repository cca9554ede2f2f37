#pragma once

#include <span>

namespace vyk::platform {

// A descriptor an event loop waits on and other threads make readable (an eventfd).
class WakeDescriptor {
public:
    // Throws std::system_error when the descriptor cannot be made.
    WakeDescriptor();
    ~WakeDescriptor();
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    void wake();
    // Takes every wake-up given so far.
    void drain();
    int descriptor() const { return fd_; }

private:
    int fd_;
};

// Waits without limit until one of the descriptors (negative ones are left out) is readable:
// its place in the list, or -1 when waiting failed.
int waitReadable(std::span<const int> descriptors);

}  // namespace vyk::platform
