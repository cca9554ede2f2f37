#pragma once

#include <ctime>
#include <string>

// A date and time (named for its first use, the status of a reference file). Selector -1 with
// a weekday name asks for the long date form.
struct RefFileStatus {
    RefFileStatus() = default;
    ~RefFileStatus() = default;

    void Clear();
    // The current local time.
    void Read();
    // The date; selector 0, names emptied; the time stays.
    void Set(int year, int month, int day);
    // The local time of `when`.
    void SetFromTime(std::time_t when);

    // "%02i.%02i.%04i" (day, month, year), or "%s %s %02i %04i" (weekday, month name, day,
    // year) when the selector is -1 and the weekday name is not empty.
    std::string GetDateText() const;
    // "%02i:%02i:%02i".
    std::string GetTimeText() const;

    int year = 0;
    int month = 0;
    int day = 0;
    int selector = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string weekdayName;
    std::string monthName;
};

// The local time of the file's last modification; false when its status cannot be read.
bool GetRefFileStatus(const std::string& path, RefFileStatus& status);
