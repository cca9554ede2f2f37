#include "camaccess/api/LibraryVersion.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#ifndef LUMBRIX_VERSION_MAJOR
#error "the build defines LUMBRIX_VERSION_MAJOR, LUMBRIX_VERSION_MINOR and LUMBRIX_SPECIAL_BUILD"
#endif

namespace vyk::lumbrix {

namespace {

// The highest interface version this library knows; the text names it whatever the client set.
constexpr int kHighestApiVersion = 4;

// The build stamps of the library's source modules: source time stamp, build date and time.
struct BuildStamp {
    const char* source;
    const char* date;
    const char* time;
};
#define LUMX_BUILD_STAMP BuildStamp{__TIMESTAMP__, __DATE__, __TIME__}
constexpr std::array<BuildStamp, 9> kBuildStamps = {LUMX_BUILD_STAMP, LUMX_BUILD_STAMP, LUMX_BUILD_STAMP,
                                                    LUMX_BUILD_STAMP, LUMX_BUILD_STAMP, LUMX_BUILD_STAMP,
                                                    LUMX_BUILD_STAMP, LUMX_BUILD_STAMP, LUMX_BUILD_STAMP};
#undef LUMX_BUILD_STAMP

// Blank- and colon-separated words of a stamp.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ':')) {
            ++i;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != ':') {
            ++end;
        }
        if (end > i) {
            out.push_back(text.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

std::optional<int> number(std::string_view word)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

void fillFallback(LumxVersion* version)
{
    std::memset(version, 0, sizeof(*version));
    version->Major = 3;
    version->Minor = 9;
    version->Year = 2015;
    version->Month = 10;
    version->Day = 7;
    std::snprintf(version->Text, sizeof(version->Text), "%s", "Lumbrix Library, ");
}

// The file of this library, found from one of its own symbols.
std::string moduleFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&GetLibraryVersion), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return info.dli_fname;
}

}  // namespace

std::uint32_t PackStamp(int year, int day, int hour, int minute)
{
    return (static_cast<std::uint32_t>(year % 100) << 20) | (10u << 16) | (static_cast<std::uint32_t>(day) << 11) |
           (static_cast<std::uint32_t>(hour) << 6) | static_cast<std::uint32_t>(minute);
}

std::optional<std::uint32_t> PackSourceStamp(std::string_view timestamp)
{
    // weekday, month name, day, hour, minute, second, year
    const auto w = words(timestamp);
    if (w.size() != 7) {
        return std::nullopt;
    }
    const auto day = number(w[2]), hour = number(w[3]), minute = number(w[4]), year = number(w[6]);
    if (!day || !hour || !minute || !year) {
        return std::nullopt;
    }
    return PackStamp(*year, *day, *hour, *minute);
}

std::optional<std::uint32_t> PackBuildStamp(std::string_view date, std::string_view time)
{
    // month name, day, year; hour, minute, second
    const auto d = words(date);
    const auto t = words(time);
    if (d.size() != 3 || t.size() != 3) {
        return std::nullopt;
    }
    const auto day = number(d[1]), year = number(d[2]), hour = number(t[0]), minute = number(t[1]);
    if (!day || !year || !hour || !minute) {
        return std::nullopt;
    }
    return PackStamp(*year, *day, *hour, *minute);
}

std::int32_t GetLibraryVersion(LumxVersion* version)
{
    fillFallback(version);

    const std::string file = moduleFile();
    struct stat status {};
    if (!file.empty() && ::stat(file.c_str(), &status) == 0) {
        std::tm local{};
        ::localtime_r(&status.st_mtime, &local);
        version->Year = local.tm_year + 1900;
        version->Month = local.tm_mon + 1;
        version->Day = local.tm_mday;
        std::snprintf(version->Text, sizeof(version->Text), "Lumbrix Library, %02d.%02d.%4d - API-Version %i",
                      version->Day, version->Month, version->Year, kHighestApiVersion);
    }

    version->Major = LUMBRIX_VERSION_MAJOR;
    version->Minor = LUMBRIX_VERSION_MINOR;
    const std::size_t used = std::strlen(version->Text);
    std::snprintf(version->Text + used, sizeof(version->Text) - used, "%s", LUMBRIX_SPECIAL_BUILD);
    version->Text[sizeof(version->Text) - 1] = '\0';

    if (std::strlen(version->Text) < 120) {
        std::uint32_t source = 0, build = 0;
        for (const BuildStamp& stamp : kBuildStamps) {
            source = std::max(source, PackSourceStamp(stamp.source).value_or(0));
            build = std::max(build, PackBuildStamp(stamp.date, stamp.time).value_or(0));
        }
        version->Stamped.SourceStamp = source;
        // Byte 147, the text's last byte, stays 0 in every case: the build stamp keeps its
        // low three bytes.
        version->Stamped.BuildStamp = build & 0x00FFFFFFu;
    }
    return 0;
}

}  // namespace vyk::lumbrix
