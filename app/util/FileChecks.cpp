#include "app/util/FileChecks.h"

#include "platform/loader/SharedLibrary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool GrantFileAccess(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::printf("stat() failed. Error %d\n", errno);
        return false;
    }
    const mode_t owner = info.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IRWXU);
    const mode_t group = (info.st_mode & S_IXGRP) | S_IRGRP | S_IWGRP;
    const mode_t others = info.st_mode & S_IROTH;
    if (::chmod(path.c_str(), owner | group | others) != 0) {
        std::printf("chmod() failed. Error %d\n", errno);
        return false;
    }
    return true;
}

bool GetModuleFilePath(std::string& path)
{
    const std::string folder = vyk::platform::programFolder().string();
    if (folder.empty()) {
        return false;
    }
    path = folder.back() == '/' ? folder : folder + "/";
    return true;
}

std::string GetModulePath()
{
    std::string path;
    return GetModuleFilePath(path) ? path : std::string();
}

bool ContainsNoneOf(std::string_view text, std::string_view set)
{
    return text.find_first_of(set) == std::string_view::npos;
}

bool IsPlainFileName(const std::string& name)
{
    constexpr std::string_view kRefused("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(kRefused) == std::string::npos;
}
