#pragma once
// Threads our code starts carry a name with a prefix of their own. The end-of-program check of
// the tests tells them by it from the threads of the OpenMP runtime, Qt and the sanitizers,
// which keep running until the process ends; debuggers and `top -H` show the role.

#include <string_view>

namespace vyk::platform {

inline constexpr std::string_view kOwnThreadPrefix = "vyk:";

// Names the calling thread "vyk:<role>", cut to the 15 characters the system keeps.
void NameOwnThread(std::string_view role);

}  // namespace vyk::platform
