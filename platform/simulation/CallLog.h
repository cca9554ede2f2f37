#pragma once

#include "platform/simulation/BoundedLog.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vyk::simulation {

// A simulator's record of the calls of its library's functions, in order, and the results a
// test scripted for the nth call of a function (numbered 1..FunctionCount). Only the newest
// calls are kept (setCapacity), so a client that calls in a loop does not grow it without end;
// the nth-call counting covers every call. Call is the simulator's call record; it has the
// members Function, Thread and Order. Safe to use from any thread.
template <class Call, int FunctionCount, class Result>
class CallLog {
public:
    // Records the call (stamped with the thread and its place in the sequence) and returns the
    // scripted result that replaces its work, if any.
    std::optional<Result> enter(Call entry)
    {
        std::lock_guard lock(mutex_);
        entry.Thread = static_cast<std::uint64_t>(::pthread_self());
        entry.Order = ++order_;
        calls_.add(entry);
        const int function = entry.Function;
        if (!valid(function)) {
            return std::nullopt;
        }
        const int nth = ++perFunction_[static_cast<std::size_t>(function)];
        for (const Script& s : scripts_[static_cast<std::size_t>(function)]) {
            if (s.nth == nth || s.nth == 0) {
                return s.result;
            }
        }
        return std::nullopt;
    }

    // nth 0: every call. False for a function outside the interface.
    bool script(int function, int nth, Result result)
    {
        if (!valid(function) || nth < 0) {
            return false;
        }
        std::lock_guard lock(mutex_);
        auto& list = scripts_[static_cast<std::size_t>(function)];
        std::erase_if(list, [nth](const Script& s) { return s.nth == nth; });
        list.push_back(Script{nth, result});
        // A script for one call takes precedence over one for every call.
        std::stable_sort(list.begin(), list.end(), [](const Script& a, const Script& b) { return a.nth > b.nth; });
        return true;
    }

    void clearScripts()
    {
        std::lock_guard lock(mutex_);
        for (auto& list : scripts_) {
            list.clear();
        }
    }

    void setCapacity(std::size_t calls)
    {
        std::lock_guard lock(mutex_);
        calls_.setCapacity(calls);
    }

    void clearCalls()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
        perFunction_.fill(0);
    }

    int count() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(calls_.size());
    }

    int count(int function) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(
            std::count_if(calls_.begin(), calls_.end(), [function](const Call& c) { return c.Function == function; }));
    }

    std::optional<Call> call(int index) const
    {
        std::lock_guard lock(mutex_);
        if (index < 0) {
            return std::nullopt;
        }
        return calls_.at(static_cast<std::size_t>(index));
    }

private:
    struct Script {
        int nth;
        Result result;
    };
    static bool valid(int function) { return function >= 1 && function <= FunctionCount; }

    mutable std::mutex mutex_;
    BoundedLog<Call> calls_;
    std::array<int, FunctionCount + 1> perFunction_{};
    std::array<std::vector<Script>, FunctionCount + 1> scripts_;
    std::uint64_t order_ = 0;
};

}  // namespace vyk::simulation
