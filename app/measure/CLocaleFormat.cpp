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

template <typename T> bool NumberScanner::Read(T& out)
{
    const char* p = SkipBlanks(p_, end_);
    if (p < end_ && *p == '+' && !(p + 1 < end_ && *(p + 1) == '-'))
        ++p;
    const auto [next, error] = std::from_chars(p, end_, out);
    if (error != std::errc() || next == p)
        return false;
    p_ = next;
    return true;
}

bool NumberScanner::Int(int& out)
{
    return Read(out);
}

bool NumberScanner::Float(float& out)
{
    return Read(out);
}

bool ScanInts(const std::string& text, std::initializer_list<int*> targets)
{
    NumberScanner scanner(text);
    for (int* target : targets)
        if (!scanner.Int(*target))
            return false;
    return true;
}

bool ScanFloats(const std::string& text, std::size_t count, std::vector<float>& out)
{
    out.clear();
    NumberScanner scanner(text);
    for (std::size_t i = 0; i < count; ++i) {
        float value = 0;
        if (!scanner.Float(value))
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
