#include "platform/ambrel/CallRecord.h"

#include <pthread.h>

#include <algorithm>

namespace vyk::ambrel {

namespace {

bool validFunction(int function) { return function >= 1 && function <= AMBR_FN_COUNT; }

}  // namespace

std::optional<std::int32_t> CallRecord::enter(int function, std::uint32_t idLo, std::uint32_t idHi,
                                              std::initializer_list<std::intptr_t> args)
{
    std::lock_guard lock(mutex_);
    AmbrSimCall entry{};
    entry.Function = function;
    entry.IdLo = idLo;
    entry.IdHi = idHi;
    std::copy_n(args.begin(), std::min<std::size_t>(args.size(), 4), entry.Args);
    entry.Thread = static_cast<std::uint64_t>(::pthread_self());
    entry.Order = ++order_;
    calls_.push_back(entry);
    if (!validFunction(function)) {
        return std::nullopt;
    }
    const int nth = ++perFunction_[function];
    for (const Script& s : scripts_[function]) {
        if (s.nth == nth || s.nth == 0) {
            return s.result;
        }
    }
    return std::nullopt;
}

bool CallRecord::script(int function, int nth, std::int32_t result)
{
    if (!validFunction(function) || nth < 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    auto& list = scripts_[function];
    std::erase_if(list, [nth](const Script& s) { return s.nth == nth; });
    list.push_back(Script{nth, result});
    // A script for one call takes precedence over one for every call.
    std::stable_sort(list.begin(), list.end(), [](const Script& a, const Script& b) { return a.nth > b.nth; });
    return true;
}

void CallRecord::clearScripts()
{
    std::lock_guard lock(mutex_);
    for (auto& list : scripts_) {
        list.clear();
    }
}

void CallRecord::clearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
    perFunction_.fill(0);
}

int CallRecord::count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(calls_.size());
}

std::optional<AmbrSimCall> CallRecord::call(int index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(calls_.size())) {
        return std::nullopt;
    }
    return calls_[static_cast<std::size_t>(index)];
}

}  // namespace vyk::ambrel
