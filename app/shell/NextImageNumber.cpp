#include "app/shell/NextImageNumber.h"

#include "app/shell/CmdProcText.h"
#include "app/shell/ImageNumberName.h"

#include <algorithm>
#include <cctype>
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
    // The text after the folder's last '/' is a root the names start with ("…/image_").
    const std::size_t slash = folder.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    const std::string head = (slash == std::string::npos ? folder : folder.substr(slash + 1)) + dateStamp;
    int largest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, head.size(), head) != 0 || !endsWithNoCase(name, "." + extension))
            continue;
        largest = std::max(largest, ImageNumberOfName(name));
    }
    return largest + 1;
}
