/*
 * Turns SIGTERM and SIGINT into bytes on a non-blocking pipe that an event loop can watch. Install
 * makes the pipe and both handlers, Take empties it on the watching side, and Uninstall undoes it
 * all. The two descriptors are shared by the whole process, so a repeated Install returns the same
 * read end.
 */
#include "platform/signals/CloseRequest.h"

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vyk::platform {

namespace {

volatile std::sig_atomic_t writeEnd = -1;
int readEnd = -1;

extern "C" void onCloseSignal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 1;
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

int CloseRequest::Install()
{
    if (readEnd >= 0) {
        return readEnd;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    readEnd = ends[0];
    // Set before the handlers, so the first signal already has a pipe.
    writeEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0) {
        Uninstall();
        return -1;
    }
    return readEnd;
}

bool CloseRequest::Take()
{
    if (readEnd < 0) {
        return false;
    }
    bool any = false;
    char bytes[16];
    // An empty non-blocking pipe makes read fail, which ends the loop; several signals become one
    // true.
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
        any = true;
    }
    return any;
}

void CloseRequest::Uninstall()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (writeEnd >= 0) {
        ::close(writeEnd);
        writeEnd = -1;
    }
    if (readEnd >= 0) {
        ::close(readEnd);
        readEnd = -1;
    }
}

}  // namespace vyk::platform
