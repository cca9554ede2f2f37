#include "Toolkit/Common/tk_thread.h"

#include "Toolkit/Common/tk_fault.h"
#include "platform/debug/DebugOutput.h"
#include "platform/threads/OwnThreadName.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// What the system thread and its record share. The thread keeps its own reference, so the block
// outlives a record (or object) that is gone while an abandoned thread still ends.
struct tk_thread_control {
    pthread_t thread{};
    tk_thread_entry entry = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    int32_t id = 0;
    bool ended = false;
    bool detached = false;
    bool joined = false;
    uint32_t exitCode = 0;
};

namespace {

void* threadBody(void* raw)
{
    auto* held = static_cast<std::shared_ptr<tk_thread_control>*>(raw);
    std::shared_ptr<tk_thread_control> control = std::move(*held);
    delete held;
    vyk::platform::NameOwnThread("tk");
    {
        std::lock_guard lock(control->mutex);
        control->id = tk_thread_current_id();
    }
    control->changed.notify_all();
    const uint32_t code = control->entry(control->argument);
    {
        std::lock_guard lock(control->mutex);
        control->exitCode = code;
        control->ended = true;
    }
    control->changed.notify_all();
    return nullptr;
}

struct PriorityLevel {
    int level;
    int nice;
};

constexpr PriorityLevel kLevels[] = {{15, -20}, {2, -10}, {1, -5}, {0, 0}, {-1, 5}, {-2, 10}, {-15, 19}};

int levelOfNice(int nice)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (const PriorityLevel& entry : kLevels) {
        const int distance = entry.nice > nice ? entry.nice - nice : nice - entry.nice;
        if (distance < bestDistance) {
            best = entry.level;
            bestDistance = distance;
        }
    }
    return best;
}

void abandon(tk_thread* thread)
{
    tk_thread_control& control = *thread->handle;
    {
        std::lock_guard lock(control.mutex);
        if (!control.detached && !control.joined) {
            pthread_detach(control.thread);
            control.detached = true;
        }
    }
    thread->exitCode = TK_THREAD_ABANDONED;
    vyk::platform::debugOutput("tk_thread_stop(): thread " + std::to_string(thread->id) +
                               " did not stop in time and is left to end on its own\n");
}

}  // namespace

int tk_thread_create(tk_thread* thread, tk_thread_entry entry, void* argument)
{
    if (!thread || !entry) {
        return 22;
    }
    tk_thread_release(thread);
    thread->entry = entry;
    thread->argument = argument;
    thread->id = 0;
    thread->exitCode = 0;
    if (tk_fault_active(TK_FAULT_THREAD)) {
        return 1;
    }
    auto control = std::make_shared<tk_thread_control>();
    control->entry = entry;
    control->argument = argument;
    auto* handed = new std::shared_ptr<tk_thread_control>(control);
    if (pthread_create(&control->thread, nullptr, threadBody, handed) != 0) {
        delete handed;
        return 1;
    }
    std::unique_lock lock(control->mutex);
    control->changed.wait(lock, [&] { return control->id != 0; });
    thread->id = control->id;
    lock.unlock();
    thread->handle = std::move(control);
    return 0;
}

int tk_thread_stop(tk_thread* thread, uint32_t* exitCode, tk_thread_stop_request request, void* requestArgument,
                   uint32_t milliseconds)
{
    if (!thread || !thread->handle) {
        return 22;
    }
    if (request) {
        if (const int refused = request(requestArgument)) {
            abandon(thread);
            return refused;
        }
    }
    tk_thread_control& control = *thread->handle;
    std::unique_lock lock(control.mutex);
    const bool ended = control.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return control.ended; });
    if (!ended) {
        lock.unlock();
        abandon(thread);
        return 1;
    }
    if (!control.detached && !control.joined) {
        pthread_join(control.thread, nullptr);
        control.joined = true;
    }
    thread->exitCode = control.exitCode;
    if (exitCode) {
        *exitCode = control.exitCode;
    }
    return 0;
}

bool tk_thread_alive(const tk_thread* thread)
{
    if (!thread || !thread->handle) {
        return false;
    }
    std::lock_guard lock(thread->handle->mutex);
    return !thread->handle->ended;
}

void tk_thread_release(tk_thread* thread)
{
    if (!thread || !thread->handle) {
        return;
    }
    tk_thread_control& control = *thread->handle;
    {
        std::unique_lock lock(control.mutex);
        control.changed.wait(lock, [&] { return control.ended; });
        if (!control.detached && !control.joined) {
            pthread_join(control.thread, nullptr);
            control.joined = true;
        }
        if (!control.detached) {
            thread->exitCode = control.exitCode;
        }
    }
    thread->handle.reset();
}

int tk_thread_set_priority(tk_thread* thread, int priority)
{
    if (!thread) {
        return 22;
    }
    if (!tk_thread_alive(thread)) {
        return 1;
    }
    for (const PriorityLevel& entry : kLevels) {
        if (entry.level == priority) {
            return setpriority(PRIO_PROCESS, static_cast<id_t>(thread->id), entry.nice) == 0 ? 0 : 2;
        }
    }
    return 2;
}

int tk_thread_get_priority(const tk_thread* thread, int* priority)
{
    if (!thread || !priority) {
        return 22;
    }
    if (!tk_thread_alive(thread)) {
        return 1;
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread->id));
    if (nice == -1 && errno != 0) {
        return 1;
    }
    *priority = levelOfNice(nice);
    return 0;
}

int tk_thread_get_priority_max(int policy, int* priority)
{
    if (!priority) {
        return 22;
    }
    if (policy < 0 || policy > 3) {
        return 1;
    }
    *priority = 2;
    return 0;
}

int32_t tk_thread_get_id(const tk_thread* thread)
{
    return thread ? thread->id : -1;
}

int32_t tk_thread_current_id()
{
    thread_local const int32_t self = static_cast<int32_t>(gettid());
    return self;
}
