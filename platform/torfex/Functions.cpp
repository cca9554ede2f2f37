/*
 * Translates between function names and numbers through one table.
 */
#include "platform/torfex/Functions.h"

#include "platform/simulation/ConfigFile.h"

#include <array>

namespace vyk::torfex {

namespace {

// Expanded from the same list as the Function enum, so the name at index i belongs to number i + 1
// and the two cannot drift apart.
constexpr std::array<const char*, kFunctionCount> kNames = {
#define TORFEX_FUNCTION_NAME(name) #name,
    TORFEX_NAMES(TORFEX_FUNCTION_NAME)
#undef TORFEX_FUNCTION_NAME
};

}  // namespace

int functionByName(std::string_view name) { return simulation::functionNumber(kNames, name); }

const char* functionName(int function)
{
    return function >= 1 && function <= kFunctionCount ? kNames[static_cast<std::size_t>(function - 1)] : nullptr;
}

}  // namespace vyk::torfex
