#pragma once
// A fixed set of threads that run one call per tile and wait for all of them, so that a
// benchmark times the work on its tiles rather than the start of threads. The tiles are handed
// out as the pipeline hands out its jobs: the calling thread takes tile 0, each worker first the
// tile of its own index, then any thread that is free takes the first tile left, and a call ends
// when its tiles are done, not when every worker has answered. So a worker that starts late
// (a sleeping worker of this virtual machine starts 45-100 us after it is woken) does not hold
// up the call: whoever is free by then runs its tile.
//
// A thread that waits (a worker for the next call, the caller for the last tiles) looks at its
// counter for a while before it sleeps, as the pipeline's workers look 500 us ahead, so that calls
// that follow each other closely need no wake-up. It gives its processor to any ready thread
// between looks, and it sleeps at once when a look comes late: then another thread had its
// processor, the machine is busy, and looking longer would take time from work. Set
// VYK_TILE_LOOK_AHEAD_US=N (0 … 100000) to change how long it looks; 0 always sleeps.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/WatchFor.h"

namespace bench_support {

class TileThreads {
public:
    explicit TileThreads(int tiles)
        : tiles_(std::max(tiles, 1)), claimedIn_(std::make_unique<std::atomic<std::uint32_t>[]>(tiles_))
    {
        for (int t = 1; t < tiles_; ++t)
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

    // Runs call(t) once for every tile t and returns when all have finished.
    void Run(const std::function<void(int)>& call)
    {
        call_ = &call;
        pending_.store(tiles_, std::memory_order_relaxed);
        const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
        claimedIn_[0].store(generation, std::memory_order_relaxed);
        // The release publishes the call and the counts to the threads that see the generation;
        // one wake reaches every sleeping worker.
        generation_.store(generation, std::memory_order_release);
        generation_.notify_all();
        RunTile(0);
        TakeTilesLeft(generation, 1);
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
            if (Claim(tile, seen))
                RunTile(tile);
            TakeTilesLeft(seen, tile + 1);
        }
    }

    // Takes tile for the call of generation; false when another thread has it, or when that
    // call is over (a late thread then finds every tile taken in a later generation).
    bool Claim(int tile, std::uint32_t generation)
    {
        std::uint32_t before = generation - 1;
        return claimedIn_[tile].compare_exchange_strong(before, generation, std::memory_order_acquire,
                                                        std::memory_order_relaxed);
    }

    // Runs every tile of the call of generation that no thread has taken yet, starting at from.
    void TakeTilesLeft(std::uint32_t generation, int from)
    {
        for (int i = 0; i < tiles_; ++i) {
            const int tile = (from + i) % tiles_;
            if (Claim(tile, generation))
                RunTile(tile);
        }
    }

    void RunTile(int tile)
    {
        (*call_)(tile);
        // The last tile to finish wakes the caller; the release hands it the tile's writes.
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            pending_.notify_one();
    }

    static std::chrono::microseconds LookAhead()
    {
        static const std::chrono::microseconds ahead = [] {
            const char* value = std::getenv("VYK_TILE_LOOK_AHEAD_US");
            return std::chrono::microseconds(value != nullptr ? std::clamp(std::atoi(value), 0, 100000) : 500);
        }();
        return ahead;
    }

    // Returns when done(counter) holds, after the look-ahead, or once the machine is busy.
    template <typename T, typename Done>
    static void LookFor(const std::atomic<T>& counter, Done done)
    {
        WatchFor([&] { return done(counter.load(std::memory_order_acquire)); }, LookAhead());
    }

    const int tiles_;
    const std::function<void(int)>* call_ = nullptr;
    // The generation of the call that took each tile last.
    std::unique_ptr<std::atomic<std::uint32_t>[]> claimedIn_;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<int> pending_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace bench_support
