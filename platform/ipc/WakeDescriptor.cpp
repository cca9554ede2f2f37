/*
 * Wakes a thread blocked in poll through an eventfd counter. wake() adds one, which makes the
 * descriptor readable and ends waitReadable(); the woken loop then calls drain(), or its next wait
 * would return at once.
 */
#include "platform/ipc/WakeDescriptor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

namespace vyk::platform {

WakeDescriptor::WakeDescriptor() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

WakeDescriptor::~WakeDescriptor()
{
    close(fd_);
}

void WakeDescriptor::wake()
{
    const uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeDescriptor::drain()
{
    uint64_t count = 0;
    // One read returns the whole count and resets it to 0, so three wakes need one drain. With
    // nothing pending, the non-blocking read fails with EAGAIN and the loop ends.
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

int waitReadable(std::span<const int> descriptors)
{
    std::vector<pollfd> entries;
    for (const int fd : descriptors) {
        entries.push_back({fd, POLLIN, 0});
    }
    for (;;) {
        const int ready = poll(entries.data(), entries.size(), -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return -1;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            // Error and hang-up flags count as well as POLLIN, and the lowest index wins when
            // several are ready.
            if (entries[i].revents != 0) {
                return static_cast<int>(i);
            }
        }
    }
}

}  // namespace vyk::platform
