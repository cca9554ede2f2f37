#pragma once

#include <functional>
#include <memory>
#include <string>

// One short-lived worker thread of the command processor ("vyk:<role>"): at most one runs at a
// time. The thread's state is shared with it, so a thread given up on by Join never touches a
// freed object of ours.
class CmdProcWorker {
public:
    explicit CmdProcWorker(std::string role);
    // Joins a thread that still runs (without limit).
    ~CmdProcWorker();
    CmdProcWorker(const CmdProcWorker&) = delete;
    CmdProcWorker& operator=(const CmdProcWorker&) = delete;

    // Runs `body` on a new thread; false while the previous one still runs or when no thread
    // could be made.
    bool Start(std::function<void()> body);
    bool IsRunning() const;
    // Waits up to `milliseconds` for the thread to end, calling `whileWaiting` between short
    // waits (the GUI thread serves the worker's messages and prompts with it), and joins it.
    // A thread that does not end in time is detached and logged; false then.
    bool Join(int milliseconds, const std::function<void()>& whileWaiting);

private:
    struct State;
    std::string role_;
    std::shared_ptr<State> state_;
};
