#pragma once

// SIGTERM and SIGINT as a request to close: the handler only writes a byte into a pipe whose
// read end a GUI loop watches, so the program closes on its own thread as if the user had
// closed it. One per process.
namespace vyk::platform {

class CloseRequest {
public:
    // Installs the handlers; the descriptor to watch, or -1 when that failed.
    static int Install();
    // Takes the pending bytes out of the pipe; true when a signal had arrived.
    static bool Take();
    // Puts the default handlers back and closes the pipe.
    static void Uninstall();
};

}  // namespace vyk::platform
