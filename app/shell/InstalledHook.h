#pragma once

#include <mutex>
#include <utility>

// A function the window layer installs for the headless shell to call: swapped and read under
// a lock, so a call on another thread gets either the old or the new one whole.
template <class Function>
class InstalledHook {
public:
    void Set(Function function)
    {
        std::lock_guard lock(mutex_);
        function_ = std::move(function);
    }
    Function Get() const
    {
        std::lock_guard lock(mutex_);
        return function_;
    }

private:
    mutable std::mutex mutex_;
    Function function_;
};
