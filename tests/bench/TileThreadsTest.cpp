#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "bench/support/TileThreads.h"

namespace {

// Every call runs each tile exactly once, whichever thread takes it, and the caller sees every
// tile's writes when Run returns. Uneven tiles (some sleep, so that free threads take the tiles of
// busy ones) and calls that follow each other at once or after a pause (workers still looking
// or asleep) cover the ways a tile changes hands.
TEST(TileThreads, EveryCallRunsEachTileOnceAndHandsOverItsWrites)
{
    for (const int tiles : {1, 2, 3, 8, 15}) {
        SCOPED_TRACE(tiles);
        bench_support::TileThreads threads(tiles);
        ASSERT_EQ(threads.Tiles(), tiles);
        std::vector<int> runs(static_cast<std::size_t>(tiles), 0);
        std::vector<std::uint32_t> slow(static_cast<std::size_t>(tiles), 0);
        std::mt19937 random(static_cast<std::uint32_t>(tiles));
        for (int call = 0; call < 300; ++call) {
            for (auto& s : slow)
                s = random() % 4 == 0 ? random() % 200 : 0;
            const std::function<void(int)> work = [&](int t) {
                if (slow[static_cast<std::size_t>(t)] != 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(slow[static_cast<std::size_t>(t)]));
                ++runs[static_cast<std::size_t>(t)];
            };
            threads.Run(work);
            for (int t = 0; t < tiles; ++t)
                ASSERT_EQ(runs[static_cast<std::size_t>(t)], call + 1) << "tile " << t << ", call " << call;
            if (call % 50 == 49)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

}  // namespace
