/*
 * Names the calling thread, cutting the role first because Linux refuses a longer name instead of
 * shortening it.
 */
#include "platform/threads/OwnThreadName.h"

#include <pthread.h>

#include <algorithm>
#include <string>

namespace vyk::platform {

void NameOwnThread(std::string_view role)
{
    constexpr std::size_t kLongestName = 15;
    std::string name(kOwnThreadPrefix);
    // The inner minimum keeps the unsigned subtraction from wrapping.
    name.append(role.substr(0, kLongestName - std::min(name.size(), kLongestName)));
    ::pthread_setname_np(::pthread_self(), name.c_str());
}

}  // namespace vyk::platform
