/*
 * Picks numbers out of free-form version and date texts and writes them straight into the caller's
 * record. Fields that are not found keep their earlier values, so the caller sets the defaults.
 */
#include "app/shell/VersionText.h"

#include <cstdio>
#include <cstring>

namespace {

// "%d" at `from`: leading blanks skipped, as the version texts were always read.
bool readNumber(const std::string& text, std::size_t from, int& value)
{
    return from <= text.size() && std::sscanf(text.c_str() + from, "%d", &value) == 1;
}

} // namespace

void ParseVersionText(const std::string& text, InfoRecord& record)
{
    const std::size_t blank = text.find(' ');
    const std::size_t lastStop = text.rfind('.');
    if (blank == std::string::npos || lastStop == std::string::npos || blank >= lastStop)
        return;
    if (!readNumber(text, blank + 1, record.major))
        return;
    int* const later[] = {&record.minor, &record.third, &record.fourth};
    int read = 1;
    std::size_t stop = blank;
    for (int* number : later) {
        stop = text.find('.', stop + 1);
        if (stop == std::string::npos || stop > lastStop || !readNumber(text, stop + 1, *number))
            break;
        ++read;
    }
    // Fewer than three numbers leave the text untouched, though those already read stay in the
    // record.
    if (read < 3)
        return;
    std::size_t rest = lastStop + 1;
    while (rest < text.size() && (std::strchr("0123456789 ", text[rest]) != nullptr))
        ++rest;
    if (rest < text.size())
        record.text = text.substr(rest);
}

void ParseBuildDate(const std::string& text, InfoRecord& record)
{
    const std::size_t digit = text.find_first_of("0123456789");
    // Reads day, month, year in that order; a partial match fills just the leading fields.
    if (digit != std::string::npos)
        std::sscanf(text.c_str() + digit, "%2d.%2d.%4d", &record.day, &record.month, &record.year);
}
