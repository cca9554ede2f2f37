// Linked into every test program: when it exits, no thread our code started may be left. One
// still running then races the unloading of its library and the leak checker's tracer. Our
// threads are told by their names from those of the OpenMP runtime, Qt and the sanitizers,
// which stay until the process ends.
#include "platform/threads/OwnThreadName.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Our threads other than the calling one, by id and name.
std::string ownThreadsRunning()
{
    std::string running;
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string id = task.path().filename().string();
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (id != self && name.starts_with(vyk::platform::kOwnThreadPrefix)) {
            running += " " + id + " (" + name + ")";
        }
    }
    return running;
}

// Registered before any object the tests create, so it runs once those are destroyed: a
// process-wide object (the command processor, a simulator) ends its thread on the way out.
// A thread that has finished its work can still be listed while the system takes it down (an
// abandoned thread is awaited by its end flag, not joined): such a one is gone within moments,
// one that still works is not.
void checkAtExit()
{
    std::string running = ownThreadsRunning();
    for (int wait = 0; !running.empty() && wait < 400; ++wait) {
        ::usleep(5000);
        running = ownThreadsRunning();
    }
    if (!running.empty()) {
        std::fprintf(stderr, "threads of ours still running at exit:%s\n", running.c_str());
        std::fflush(stderr);
        std::abort();
    }
}

[[maybe_unused]] const int g_registered = std::atexit(checkAtExit);

}  // namespace
