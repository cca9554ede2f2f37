#pragma once

#include <cstdint>
#include <string>

// Date, time-stamp and duration texts of the local time.

// "%02d%02d%02d": year modulo 100, month, day. Always true.
bool GetDateStamp(std::string& text);
// Style 1 "hhmmss", style 2 "hh_mm_ss", any other the user's short date (from LC_TIME), a blank
// and "hh:mm:ss:mmm".
void FormatTimeStamp(std::string& text, int style);
// Style 1. Always true.
bool GetTimeStamp(std::string& text);
// "1h:02min:03s:004ms", "62min:03s:004ms", "3s:004ms" or "999 ms"; the largest unit 0 allows
// hours, 1 minutes, 2 and above seconds only.
void FormatDuration(std::int64_t milliseconds, std::string& text, int largestUnit);
