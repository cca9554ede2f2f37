#include "app/shell/NextImageNumber.h"

#include "app/shell/CmdProcText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <filesystem>

namespace {

bool endsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The running number of one file name, or -1 when it has none.
int runningNumber(std::string name)
{
    if (const size_t ovl = name.find("_ovl"); ovl != std::string::npos)
        name.erase(ovl, 4);
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return -1;
    const size_t dot = name.find('.', underscore + 1);
    const std::string digits = name.substr(underscore + 1, dot == std::string::npos ? std::string::npos : dot - underscore - 1);
    size_t start = 0;
    while (start < digits.size() && std::isspace(static_cast<unsigned char>(digits[start])))
        ++start;
    int value = 0;
    const char* first = digits.data() + start;
    if (start < digits.size() && digits[start] == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, digits.data() + digits.size(), value);
    return error == std::errc() && end != first ? value : -1;
}

} // namespace

std::string CaptureDateStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatText("%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
}

int NextImageNumberInFolder(const std::string& folder, const std::string& extension, const std::string& dateStamp)
{
    int largest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, dateStamp.size(), dateStamp) != 0 || !endsWithNoCase(name, "." + extension))
            continue;
        largest = std::max(largest, runningNumber(name));
    }
    return largest + 1;
}
