#pragma once

#include "platform/twain/ManagerStandIn.h"

#include <algorithm>
#include <cstddef>

// How many notifications of kind `msg` the data source has sent through the manager stand-in.
inline std::size_t TwainNoticeCount(vyk::platform::twain::TW_UINT16 msg)
{
    const auto notices = vyk::platform::twain::ManagerNotices();
    return static_cast<std::size_t>(
        std::count_if(notices.begin(), notices.end(), [msg](const auto& notice) { return notice.msg == msg; }));
}
