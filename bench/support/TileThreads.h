#pragma once
// A fixed set of threads that run one call per tile and wait for all of them, so that a
// benchmark times the work on its tiles rather than the start of threads. Tile 0 runs on the
// calling thread.
#include <condition_variable>
#include <functional>
#include <mutex>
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
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    int Tiles() const { return tiles_; }

    // Runs call(t) for every tile t and returns when all have finished.
    void Run(const std::function<void(int)>& call)
    {
        {
            std::lock_guard lock(mutex_);
            call_ = &call;
            pending_ = tiles_ - 1;
            ++generation_;
        }
        wake_.notify_all();
        call(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        call_ = nullptr;
    }

private:
    void Work(int tile)
    {
        unsigned long seen = 0;
        for (;;) {
            const std::function<void(int)>* call = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stop_)
                    return;
                call = call_;
            }
            (*call)(tile);
            std::lock_guard lock(mutex_);
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    const int tiles_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* call_ = nullptr;
    unsigned long generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace bench_support
