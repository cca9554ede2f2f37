/*
 * Composes error messages: Set joins a time stamp, the code with its name and the caller's text,
 * which FormatText may have filled with values beforehand.
 */
#include "focusstack/ErrorMsg.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace Kandolib {

namespace {

// Indexed by the code itself, so the order must match the numeric values: entry 4 is BADARG.
constexpr const char* kCodeNames[] = {
    "OKOK", "ABORTED", "INITFAILED", "INVALIDHANDLE", "BADARG", "NODATA", "UNDEFIMGSIZE",
    "REDEFIMGSIZE", "ALIGNMENTFAILURE", "INVALIDPLANECOUNT", "INVALIDSRC", "INVALIDDST",
    "ILLEGALCUTRANGE", "INTERNALERROR"};

std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm structure counts years from 1900 and months from 0.
    return FormatText("%04d-%02d-%02d %02d:%02d:%02d; ", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One more byte for the zero that vsnprintf writes, cut off again below. A failed or empty
        // format yields an empty string.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

int CErrorMsg::Set(int code, const std::string& text)
{
    const bool known = code >= 0 && code < static_cast<int>(std::size(kCodeNames));
    // Code 4 gives "dpError 4 BADARG " and then the text, which is appended unformatted, so a
    // percent sign in it is harmless.
    message_ = TimeStamp() + FormatText("dpError %d %s ", code, known ? kCodeNames[code] : "UNKNOWN") + text;
    return code;
}

} // namespace Kandolib
