#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

namespace cmdproc_detail {
template <class T> auto printfArg(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else
        return value;
}
} // namespace cmdproc_detail

// printf-style formatting of a log or message text; std::string arguments stand for "%s".
template <class... Args> std::string FormatText(const char* format, const Args&... args)
{
    const int length = std::snprintf(nullptr, 0, format, cmdproc_detail::printfArg(args)...);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, cmdproc_detail::printfArg(args)...);
    text.resize(static_cast<size_t>(length));
    return text;
}
