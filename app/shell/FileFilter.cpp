#include "app/shell/FileFilter.h"

#include <vector>

namespace {

std::vector<std::string> splitBars(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == start)
            break;
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

std::string qtPattern(const std::string& pattern)
{
    std::string out;
    size_t start = 0;
    while (start <= pattern.size()) {
        const size_t semicolon = pattern.find(';', start);
        std::string one = pattern.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
        if (one == "*.*")
            one = "*";
        if (!one.empty())
            out += (out.empty() ? "" : " ") + one;
        if (semicolon == std::string::npos)
            break;
        start = semicolon + 1;
    }
    return out;
}

} // namespace

std::string QtFileFilter(const std::string& filter)
{
    const std::vector<std::string> parts = splitBars(filter);
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string text = parts[i];
        if (const size_t open = text.rfind(" ("); open != std::string::npos && text.back() == ')')
            text.erase(open);
        if (!out.empty())
            out += ";;";
        out += text + " (" + qtPattern(parts[i + 1]) + ")";
    }
    return out;
}
