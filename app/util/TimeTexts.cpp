#include "app/util/TimeTexts.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <locale.h>

namespace {

struct LocalNow {
    std::tm tm{};
    int milliseconds = 0;
};

LocalNow ReadLocalNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    LocalNow result;
    ::localtime_r(&now.tv_sec, &result.tm);
    result.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

// The user's short date, formatted under the user's LC_TIME for this one call only.
std::string UserShortDate(const std::tm& tm)
{
    char text[128] = "";
    locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) {
        std::strftime(text, sizeof text, "%x", &tm);
        return text;
    }
    const locale_t previous = ::uselocale(user);
    std::strftime(text, sizeof text, "%x", &tm);
    ::uselocale(previous);
    ::freelocale(user);
    return text;
}

} // namespace

bool GetDateStamp(std::string& text)
{
    const LocalNow now = ReadLocalNow();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", (now.tm.tm_year + 1900) % 100, now.tm.tm_mon + 1,
                  now.tm.tm_mday);
    text = buffer;
    return true;
}

void FormatTimeStamp(std::string& text, int style)
{
    const LocalNow now = ReadLocalNow();
    char buffer[64];
    switch (style) {
    case 1:
        std::snprintf(buffer, sizeof buffer, "%02i%02i%02i", now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec);
        text = buffer;
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%02i_%02i_%02i", now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec);
        text = buffer;
        break;
    default:
        std::snprintf(buffer, sizeof buffer, " %02i:%02i:%02i:%03i", now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec,
                      now.milliseconds);
        text = UserShortDate(now.tm) + buffer;
        break;
    }
}

bool GetTimeStamp(std::string& text)
{
    FormatTimeStamp(text, 1);
    return true;
}

void FormatDuration(std::int64_t milliseconds, std::string& text, int largestUnit)
{
    long long seconds = 0;
    long long minutes = 0;
    long long hours = 0;
    if (milliseconds >= 1000) {
        seconds = milliseconds / 1000;
    }
    if (seconds >= 60 && largestUnit <= 1) {
        minutes = seconds / 60;
        seconds %= 60;
    }
    if (minutes >= 60 && largestUnit <= 0) {
        hours = minutes / 60;
        minutes %= 60;
    }
    const long long rest = milliseconds % 1000;
    char buffer[96];
    if (hours > 0) {
        std::snprintf(buffer, sizeof buffer, "%lldh:%02lldmin:%02llds:%03lldms", hours, minutes, seconds, rest);
    } else if (minutes > 0) {
        std::snprintf(buffer, sizeof buffer, "%lldmin:%02llds:%03lldms", minutes, seconds, rest);
    } else if (seconds == 0) {
        std::snprintf(buffer, sizeof buffer, "%lld ms", rest);
    } else {
        std::snprintf(buffer, sizeof buffer, "%llds:%03lldms", seconds, rest);
    }
    text = buffer;
}
