#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vyk::platform {

namespace {

mode_t fileModeIn(const std::filesystem::path& folder)
{
    struct stat st {};
    const std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : folder;
    return ::stat(at.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) != 0 ? 0660 : 0600;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary, std::string_view bytes)
{
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    const mode_t mode = fileModeIn(target.parent_path());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    // The umask would take the group's bits from a shared file.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace vyk::platform
