#include "app/measure/CLocaleFormat.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

locale_t CLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

// One number at `p` (blanks and a plus sign before it allowed); the end of what was read, or
// null when nothing was.
template <typename T> const char* ReadNumber(const char* p, const char* end, T& value)
{
    p = SkipBlanks(p, end);
    if (p < end && *p == '+' && !(p + 1 < end && *(p + 1) == '-'))
        ++p;
    const auto [next, error] = std::from_chars(p, end, value);
    return error == std::errc() && next != p ? next : nullptr;
}

} // namespace

std::string FormatC(const char* format, ...)
{
    const locale_t previous = ::uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    ::uselocale(previous);
    return text;
}

bool ScanInts(const std::string& text, std::initializer_list<int*> targets)
{
    const char* p = text.data();
    const char* end = p + text.size();
    for (int* target : targets) {
        int value = 0;
        p = ReadNumber(p, end, value);
        if (!p)
            return false;
        *target = value;
    }
    return true;
}

bool ScanFloats(const std::string& text, std::size_t count, std::vector<float>& out)
{
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        float value = 0;
        p = ReadNumber(p, end, value);
        if (!p)
            return false;
        out.push_back(value);
    }
    return true;
}

std::size_t CountWords(const std::string& text, std::size_t limit)
{
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        if (IsBlank(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (++words >= limit)
                return words;
        }
    }
    return words;
}
