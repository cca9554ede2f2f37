#pragma once

#include "platform/simulation/CallLog.h"
#include "platform/torfex/Functions.h"
#include "platform/torfex/TorfexControl.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace vyk::torfex {

// Every call of the library's functions in order, and the faults (last errors) a test
// scripted for the nth call of a function. Safe to use from any thread.
class CallRecord : public simulation::CallLog<TorFexSimCall, kFunctionCount, std::uint32_t> {
public:
    // Records the call; answers the last error of a scripted fault that replaces its work.
    std::optional<std::uint32_t> enter(int function, int camera, std::initializer_list<std::intptr_t> args);
};

}  // namespace vyk::torfex
