/*
 * Fills a date and time record from the clock, a file's modification time or given numbers, and
 * formats it as text; reading a time leaves selector and names alone, so they still decide the
 * date form afterwards.
 */
#include "app/util/RefFileStatus.h"

#include <sys/stat.h>

#include <cstdio>

void RefFileStatus::Clear()
{
    *this = RefFileStatus();
}

void RefFileStatus::Read()
{
    SetFromTime(std::time(nullptr));
}

void RefFileStatus::SetFromTime(std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    // The C library counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

void RefFileStatus::Set(int newYear, int newMonth, int newDay)
{
    year = newYear;
    month = newMonth;
    day = newDay;
    selector = 0;
    weekdayName.clear();
    monthName.clear();
}

std::string RefFileStatus::GetDateText() const
{
    char text[64];
    // Without a weekday name even selector -1 falls through to the numeric form, for example
    // "05.03.2000".
    if (selector == -1 && !weekdayName.empty()) {
        std::snprintf(text, sizeof text, " %02i %04i", day, year);
        return weekdayName + " " + monthName + text;
    }
    std::snprintf(text, sizeof text, "%02i.%02i.%04i", day, month, year);
    return text;
}

std::string RefFileStatus::GetTimeText() const
{
    char text[48];
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", hour, minute, second);
    return text;
}

bool GetRefFileStatus(const std::string& path, RefFileStatus& status)
{
    struct stat info {};
    // On failure status keeps its old content.
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    status.SetFromTime(info.st_mtime);
    return true;
}
