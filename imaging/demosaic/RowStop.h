#pragma once
// A running row wavefront whose lower rows another thread may take over: the run publishes how
// far its last step has come, and once a stop row is set it ends as soon as its last step has
// every plane row above that row, each step before it as far as the steps after it read.
#include <atomic>
#include <climits>

namespace gravimund::demosaic {

struct RowStop {
    static constexpr int kOpen = INT_MAX;
    // Every plane row above this one is final (the last step's next row of cells).
    std::atomic<int> reached{0};
    // The plane rows the first step has run (its next row of cells): the run's pace, which the
    // last step follows a fixed number of rows behind.
    std::atomic<int> front{0};
    // The plane row the run may stop at; kOpen while none is set. Set once per run.
    std::atomic<int> stop{kOpen};
};

} // namespace gravimund::demosaic
