#pragma once

#include "platform/ambrel/AmbrelControl.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

namespace vyk::ambrel {

// Every call of the library's functions in order, and the results a test scripted for the
// nth call of a function. Safe to use from any thread.
class CallRecord {
public:
    // Records the call and returns the scripted result that replaces its work, if any.
    std::optional<std::int32_t> enter(int function, std::uint32_t idLo, std::uint32_t idHi,
                                      std::initializer_list<std::intptr_t> args = {});
    // nth 0: every call. False for a function outside the interface.
    bool script(int function, int nth, std::int32_t result);
    void clearScripts();
    void clearCalls();

    int count() const;
    std::optional<AmbrSimCall> call(int index) const;

private:
    struct Script {
        int nth;
        std::int32_t result;
    };

    mutable std::mutex mutex_;
    std::vector<AmbrSimCall> calls_;
    std::array<int, AMBR_FN_COUNT + 1> perFunction_{};
    std::array<std::vector<Script>, AMBR_FN_COUNT + 1> scripts_;
    std::uint64_t order_ = 0;
};

}  // namespace vyk::ambrel
