// The whole-row steps of the line, run in turn or gathered into one row wavefront.
#include <cstddef>
#include <utility>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD001.h"

namespace {

// Every row of cells of a step reads at most two plane rows above and below its own two.
constexpr int kReadRows = 2;

} // namespace

BMFarbinterpolationD001::RowStep BMFarbinterpolationD001::PlacedRowStep(std::function<void(int i)> row) const
{
    return {planeAreaRow, cellRows, sendInterval[step], planeAreaCols, std::move(row), step, {}};
}

void BMFarbinterpolationD001::TakeRowStep(RowStep rowStep, const char* name)
{
    if (gathering_) {
        rowStep.name = name;
        wavefront_.push_back(std::move(rowStep));
        ++step;
        return;
    }
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(rowStep.interval);
    for (int i = 0; i < rowStep.rows; ++i) {
        rowStep.row(i);
        if (monitor != nullptr)
            monitor->UpdatePixelCounter(rowStep.reported);
    }
    EndStep(name);
}

bool BMFarbinterpolationD001::BeginWavefront()
{
    if (gathering_ || !rowWavefront)
        return false;
    wavefront_.clear();
    gathering_ = true;
    return true;
}

void BMFarbinterpolationD001::EndWavefront(gravimund::demosaic::RowStop* stop)
{
    gathering_ = false;
    std::vector<RowStep> steps = std::move(wavefront_);
    wavefront_.clear();
    std::vector<int> done(steps.size(), 0);
    // The step whose progress goes out and the rows of it already counted (−1: its interval not
    // yet set); a finished step's entry follows its last count, the next step's interval the entry.
    std::size_t sending = 0;
    int sent = -1;
    auto send = [&] {
        while (sending < steps.size()) {
            const RowStep& now = steps[sending];
            step = now.number;
            if (sent < 0) {
                if (monitor != nullptr)
                    monitor->SetSendCountIntervall(now.interval);
                sent = 0;
            }
            for (; sent < done[sending]; ++sent)
                if (monitor != nullptr)
                    monitor->UpdatePixelCounter(now.reported);
            if (sent < now.rows)
                return;
            EndStep(now.name.c_str());
            ++sending;
            sent = -1;
        }
    };
    // Each step's area lies inside the rows of the one before it, as borders of 0 or more give.
    bool nested = true;
    for (std::size_t s = 1; s < steps.size(); ++s) {
        const RowStep &before = steps[s - 1], &now = steps[s];
        if (now.rows > 0 && (now.top < before.top || now.top + 2 * now.rows > before.top + 2 * before.rows))
            nested = false;
    }
    // Then a step may run its next row of cells (top plane row t) once the step before it has
    // run every row up to plane row t + 1 + kReadRows: what this row reads is final (every step
    // further back is further ahead), the rows the steps ahead still have to run read nothing
    // this row writes, and the rows the steps behind have written lie above what it reads.
    // Otherwise each step waits for the one before it to end.
    auto next = [&](std::size_t s) { return steps[s].top + 2 * done[s]; };
    // With a stop row the last step runs the rows of cells that start above it, and each step
    // before it as far as the step after it reads.
    using gravimund::demosaic::RowStop;
    int stopRow = RowStop::kOpen;
    const std::size_t last = steps.empty() ? 0 : steps.size() - 1;
    auto below = [&](std::size_t s) {
        const long long limit = static_cast<long long>(stopRow) + static_cast<long long>(last - s) * (2 + kReadRows);
        return stopRow == RowStop::kOpen || next(s) < limit;
    };
    auto ready = [&](std::size_t s) {
        if (done[s] >= steps[s].rows || !below(s))
            return false;
        return s == 0 || done[s - 1] >= steps[s - 1].rows || (nested && next(s - 1) >= next(s) + 2 + kReadRows);
    };
    auto run = [&](std::size_t s) {
        steps[s].row(done[s]++);
        send();
    };
    send();
    RowStop* const hook = nested && !steps.empty() ? stop : nullptr;
    for (bool ran = true; ran;) {
        ran = false;
        if (hook != nullptr) {
            hook->reached.store(next(last), std::memory_order_relaxed);
            hook->front.store(next(0), std::memory_order_relaxed);
            if (stopRow == RowStop::kOpen)
                stopRow = hook->stop.load(std::memory_order_acquire);
        }
        // The first step sets the pace, one row a round; each later one follows as far as it may.
        if (ready(0)) {
            run(0);
            ran = true;
        }
        for (std::size_t s = 1; s < steps.size(); ++s) {
            while (ready(s)) {
                run(s);
                ran = true;
            }
        }
    }
    if (hook != nullptr)
        hook->reached.store(next(last), std::memory_order_relaxed);
    // A stopped run's steps still end in turn, their rows below the stop left to another run.
    for (; sending < steps.size(); ++sending) {
        step = steps[sending].number;
        EndStep(steps[sending].name.c_str());
    }
}
