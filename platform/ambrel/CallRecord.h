#pragma once

#include "platform/ambrel/AmbrelControl.h"
#include "platform/simulation/CallLog.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace vyk::ambrel {

// Every call of the library's functions in order, and the results a test scripted for the
// nth call of a function. Safe to use from any thread.
class CallRecord : public simulation::CallLog<AmbrSimCall, AMBR_FN_COUNT, std::int32_t> {
public:
    // Records the call and returns the scripted result that replaces its work, if any.
    std::optional<std::int32_t> enter(int function, std::uint32_t idLo, std::uint32_t idHi,
                                      std::initializer_list<std::intptr_t> args = {});
};

}  // namespace vyk::ambrel
