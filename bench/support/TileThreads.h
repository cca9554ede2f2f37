#pragma once
// A fixed set of threads that run one call per tile and wait for all of them, so that a
// benchmark times the work on its tiles rather than the start of threads. Tile 0 runs on the
// calling thread. The hand-over is two atomic counters (a call's generation and the tiles still
// running) whose waits spin briefly before they sleep: a mutex that every woken thread takes in
// turn cost a short kernel more than its tiles saved.
//
// A sleeping worker of this virtual machine starts 45-100 us after a call is handed out, as long
// as a quarter of a short kernel's tile. With VYK_TILE_LOOK_AHEAD_US=N in the environment a
// waiting thread looks at its counter for N microseconds before it sleeps, giving its processor
// to any ready thread between looks, as the pipeline's workers do (they look 500 us ahead). On a
// busy machine that costs more than it saves (the scheduler puts threads that keep looking
// behind the others), so it is off unless asked for.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace bench_support {

class TileThreads {
public:
    explicit TileThreads(int tiles) : tiles_(tiles)
    {
        for (int t = 1; t < tiles; ++t)
            workers_.emplace_back([this, t] { Work(t); });
    }
    TileThreads(const TileThreads&) = delete;
    TileThreads& operator=(const TileThreads&) = delete;
    ~TileThreads()
    {
        stop_.store(true, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    int Tiles() const { return tiles_; }

    // Runs call(t) for every tile t and returns when all have finished.
    void Run(const std::function<void(int)>& call)
    {
        call_ = &call;
        pending_.store(tiles_ - 1, std::memory_order_relaxed);
        // The release publishes the call and the count to the threads that see the generation.
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        call(0);
        LookFor(pending_, [](int left) { return left == 0; });
        for (int left = pending_.load(std::memory_order_acquire); left != 0;
             left = pending_.load(std::memory_order_acquire))
            pending_.wait(left, std::memory_order_acquire);
        call_ = nullptr;
    }

private:
    void Work(int tile)
    {
        std::uint32_t seen = 0;
        for (;;) {
            LookFor(generation_, [seen](std::uint32_t g) { return g != seen; });
            generation_.wait(seen, std::memory_order_acquire);
            seen = generation_.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_relaxed))
                return;
            (*call_)(tile);
            // The last tile to finish wakes the caller; the release hands it the tile's writes.
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                pending_.notify_one();
        }
    }

    static std::chrono::microseconds LookAhead()
    {
        static const std::chrono::microseconds ahead = [] {
            const char* value = std::getenv("VYK_TILE_LOOK_AHEAD_US");
            return std::chrono::microseconds(value != nullptr ? std::clamp(std::atoi(value), 0, 100000) : 0);
        }();
        return ahead;
    }

    // Returns when done(counter) holds or after the look-ahead.
    template <typename T, typename Done>
    static void LookFor(const std::atomic<T>& counter, Done done)
    {
        if (LookAhead().count() == 0)
            return;
        const auto until = std::chrono::steady_clock::now() + LookAhead();
        for (;;) {
            for (int i = 0; i < 64; ++i) {
                if (done(counter.load(std::memory_order_acquire)))
                    return;
                __builtin_ia32_pause();
            }
            if (std::chrono::steady_clock::now() >= until)
                return;
            std::this_thread::yield();
        }
    }

    const int tiles_;
    const std::function<void(int)>* call_ = nullptr;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<int> pending_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace bench_support
