#include "app/shell/CmdProcWorker.h"

#include "app/util/C42Log.h"
#include "platform/threads/OwnThreadName.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct CmdProcWorker::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    std::thread thread;
};

CmdProcWorker::CmdProcWorker(std::string role) : role_(std::move(role)), state_(std::make_shared<State>()) {}

CmdProcWorker::~CmdProcWorker()
{
    if (state_->thread.joinable())
        state_->thread.join();
}

bool CmdProcWorker::IsRunning() const
{
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

bool CmdProcWorker::Start(std::function<void()> body)
{
    std::unique_lock lock(state_->mutex);
    if (state_->running)
        return false;
    // The previous thread has ended; only its join is left.
    if (state_->thread.joinable())
        state_->thread.join();
    state_->running = true;
    try {
        state_->thread = std::thread([state = state_, role = role_, body = std::move(body)] {
            vyk::platform::NameOwnThread(role);
            body();
            std::lock_guard done(state->mutex);
            state->running = false;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        state_->running = false;
        return false;
    }
    return true;
}

bool CmdProcWorker::Join(int milliseconds, const std::function<void()>& whileWaiting)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(state_->mutex);
    while (state_->running && Clock::now() < end) {
        state_->ended.wait_for(lock, std::chrono::milliseconds(10));
        if (whileWaiting && state_->running) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    if (state_->running) {
        state_->thread.detach();
        lock.unlock();
        C42Log::GetInstance().Write("CmdProcWorker:                ## worker thread '" + role_ +
                                        "' did not end in time => detached ##",
                                    LOG_ERROR, C42Log::kAllDetailBits);
        return false;
    }
    if (state_->thread.joinable())
        state_->thread.join();
    return true;
}
