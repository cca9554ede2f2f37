#include "platform/files/DumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vyk::platform {

std::optional<std::filesystem::path> userDumpFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || !*value) {
        return std::nullopt;
    }
    struct stat info{};
    if (lstat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::unique_ptr<DumpFile> DumpFile::create(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd < 0 ? nullptr : std::unique_ptr<DumpFile>(new DumpFile(fd));
}

DumpFile::~DumpFile()
{
    close();
}

bool DumpFile::write(std::span<const std::byte> bytes)
{
    while (!failed_ && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed_ = true;
            break;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return !failed_;
}

bool DumpFile::close()
{
    if (fd_ < 0) {
        return !failed_;
    }
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    failed_ = failed_ || !closed;
    return !failed_;
}

}  // namespace vyk::platform
