#include "Toolkit/Common/tk_timer.h"

#include "Toolkit/Common/tk_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct tk_timer_state {
    std::mutex mutex;
    std::condition_variable wake;       // state changes for the timer thread
    std::condition_variable answered;   // the running flag changed, for pause and resume
    bool signalled = false;             // a wake-up not yet taken by the thread
    uint32_t period = 0;
    uint32_t repeat = 0;
    tk_timer_callback callback = nullptr;
    void* argument = nullptr;
    uint32_t running = 0;
    uint32_t expired = 0;
    uint32_t bits = 0;
    double start = 0;  // CLOCK_MONOTONIC ms, so a change of the wall clock moves no period
    // Run requests made and taken by the thread: a resume waits for its own request to be taken,
    // since a short one-shot period may be over (running 0 again) before the caller looks.
    uint64_t runsRequested = 0;
    uint64_t runsTaken = 0;
};

namespace {

constexpr uint32_t kAnswerLimitMs = 5000;

void signal(tk_timer_state& state)
{
    state.signalled = true;
    state.wake.notify_one();
}

void setRunning(tk_timer_state& state, uint32_t running)
{
    state.running = running;
    state.answered.notify_all();
}

void requestRun(tk_timer_state& state)
{
    tk_timer_set_bits(&state.bits, TK_TIMER_RUN);
    tk_timer_clear_bits(&state.bits, TK_TIMER_PAUSE);
    state.start = tk_clock_monotonic_ms();
    state.expired = 0;
    ++state.runsRequested;
    signal(state);
}

void requestPause(tk_timer_state& state)
{
    tk_timer_set_bits(&state.bits, TK_TIMER_PAUSE);
    tk_timer_clear_bits(&state.bits, TK_TIMER_RUN);
    signal(state);
}

bool onTimerThread(const tk_timer* timer)
{
    return tk_thread_get_id(&timer->thread) == tk_thread_current_id();
}

// Requests a change and waits until `taken`(state, request made) shows the thread took it.
int request(tk_timer* timer, void (*change)(tk_timer_state&), bool (*taken)(const tk_timer_state&, uint64_t))
{
    if (!timer || !timer->state) {
        return 22;
    }
    tk_timer_state& state = *timer->state;
    std::unique_lock lock(state.mutex);
    change(state);
    if (onTimerThread(timer)) {
        return 0;
    }
    const uint64_t made = state.runsRequested;
    const bool done = state.answered.wait_for(lock, std::chrono::milliseconds(kAnswerLimitMs),
                                              [&] { return taken(state, made); });
    return done ? 0 : 16;
}

bool paused(const tk_timer_state& state, uint64_t) { return state.running == 0; }

bool runTaken(const tk_timer_state& state, uint64_t made) { return state.runsTaken >= made; }

// Waits for a wake-up and takes it: true when one came before the time ran out.
bool waitForSignal(tk_timer_state& state, std::unique_lock<std::mutex>& lock, uint32_t milliseconds)
{
    const bool woken = state.wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state.signalled; });
    state.signalled = false;
    return woken;
}

uint32_t threadLoop(void* raw)
{
    auto* held = static_cast<std::shared_ptr<tk_timer_state>*>(raw);
    const std::shared_ptr<tk_timer_state> keep = std::move(*held);
    delete held;
    tk_timer_state& state = *keep;
    std::unique_lock lock(state.mutex);
    state.start = tk_clock_monotonic_ms();
    setRunning(state, 1);
    while (!(state.bits & TK_TIMER_STOP)) {
        if ((state.expired && !state.repeat) || (state.bits & TK_TIMER_PAUSE)) {
            setRunning(state, 0);
            state.wake.wait(lock, [&] { return state.signalled; });
            state.signalled = false;
            if (!(state.bits & TK_TIMER_STOP)) {
                setRunning(state, 1);
            }
            continue;
        }
        if (state.runsTaken != state.runsRequested) {
            state.runsTaken = state.runsRequested;
            state.answered.notify_all();
        }
        const double elapsed = tk_clock_monotonic_ms() - state.start;
        const uint32_t left = elapsed >= state.period ? 0 : static_cast<uint32_t>(state.period - elapsed);
        tk_timer_clear_bits(&state.bits, TK_TIMER_PERIOD_CHANGED | TK_TIMER_RUN);
        if (waitForSignal(state, lock, left)) {
            continue;
        }
        state.expired = 1;
        if (state.repeat) {
            state.start += state.period;
        }
        const tk_timer_callback callback = state.callback;
        void* const argument = state.argument;
        lock.unlock();
        const int32_t result = callback(argument);
        lock.lock();
        if (result != 0 && !(state.bits & TK_TIMER_STOP)) {
            requestPause(state);
            state.signalled = false;
        }
    }
    state.bits = 0;
    setRunning(state, 0);
    return 0;
}

int stopRequest(void* raw)
{
    tk_timer_state& state = *static_cast<tk_timer_state*>(raw);
    std::lock_guard lock(state.mutex);
    tk_timer_set_bits(&state.bits, TK_TIMER_STOP);
    signal(state);
    return 0;
}

}  // namespace

int tk_timer_create(tk_timer* timer, uint32_t periodMs, tk_timer_callback callback, void* argument, uint32_t repeat)
{
    if (!timer || !callback) {
        return 22;
    }
    timer->state = std::make_shared<tk_timer_state>();
    timer->state->period = periodMs;
    timer->state->callback = callback;
    timer->state->argument = argument;
    timer->state->repeat = repeat ? 1 : 0;
    auto* handed = new std::shared_ptr<tk_timer_state>(timer->state);
    const int result = tk_thread_create(&timer->thread, threadLoop, handed);
    if (result != 0) {
        delete handed;
        timer->state.reset();
        timer->thread.handle.reset();
        timer->thread.id = 0;
    }
    return result;
}

int tk_timer_destroy(tk_timer* timer)
{
    if (!timer || !timer->state) {
        return 22;
    }
    const int paused = tk_timer_running(timer) ? tk_timer_pause(timer) : 0;
    const uint32_t limit = onTimerThread(timer) ? 0 : kAnswerLimitMs;
    uint32_t exitCode = 0;
    const int stopped = tk_thread_stop(&timer->thread, &exitCode, stopRequest, timer->state.get(), limit);
    timer->thread.handle.reset();
    timer->thread.id = 0;
    timer->state.reset();
    if (paused != 0) {
        return paused;
    }
    return stopped == 1 ? 16 : (stopped != 0 ? stopped : static_cast<int>(exitCode));
}

int tk_timer_pause(tk_timer* timer)
{
    return request(timer, requestPause, paused);
}

int tk_timer_resume(tk_timer* timer)
{
    return request(timer, requestRun, runTaken);
}

int tk_timer_set_period(tk_timer* timer, uint32_t periodMs)
{
    if (!timer || !timer->state) {
        return 22;
    }
    tk_timer_state& state = *timer->state;
    std::lock_guard lock(state.mutex);
    if (state.period != periodMs) {
        state.period = periodMs;
        if (state.running) {
            tk_timer_set_bits(&state.bits, TK_TIMER_PERIOD_CHANGED);
            signal(state);
        }
    }
    return 0;
}

int tk_timer_set_repeat(tk_timer* timer, uint32_t repeat)
{
    if (!timer || !timer->state) {
        return 22;
    }
    tk_timer_state& state = *timer->state;
    std::lock_guard lock(state.mutex);
    const uint32_t flag = repeat ? 1 : 0;
    if (state.repeat != flag) {
        state.repeat = flag;
        if (flag && !state.running && !(state.bits & TK_TIMER_PAUSE)) {
            requestRun(state);
        }
    }
    return 0;
}

uint32_t tk_timer_running(const tk_timer* timer)
{
    if (!timer || !timer->state) {
        return 0;
    }
    std::lock_guard lock(timer->state->mutex);
    return timer->state->running;
}

uint32_t tk_timer_set_bits(uint32_t* word, uint32_t bits)
{
    if (!word) {
        return 0;
    }
    const uint32_t already = *word & bits;
    *word |= bits;
    return already;
}

uint32_t tk_timer_clear_bits(uint32_t* word, uint32_t bits)
{
    if (!word) {
        return 0;
    }
    const uint32_t were = *word & bits;
    *word &= ~bits;
    return were;
}
