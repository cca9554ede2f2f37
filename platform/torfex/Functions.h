#pragma once

#include "platform/torfex/torfex_api.h"

#include <string_view>

namespace vyk::torfex {

// The library's functions numbered by their place in its table, from 1.
enum Function : int {
    kNoFunction = 0,
#define TORFEX_FUNCTION_NUMBER(name) fn_##name,
    TORFEX_NAMES(TORFEX_FUNCTION_NUMBER)
#undef TORFEX_FUNCTION_NUMBER
    kFunctionEnd
};
inline constexpr int kFunctionCount = kFunctionEnd - 1;
static_assert(kFunctionCount == 77);

// 0 for an unknown name; the comparison ignores case.
int functionByName(std::string_view name);
// Null for a number outside the table.
const char* functionName(int function);

}  // namespace vyk::torfex
