/*
 * Owns one descriptor, with -1 for none: Open closes the previous one first, a move leaves -1 in
 * its source, and the destructor closes what is still held.
 */
#include "app/util/PrivateFile.h"

#include "app/util/XErr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

PrivateFile::~PrivateFile()
{
    Close();
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own file.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool PrivateFile::Open(const std::string& path, Mode mode)
{
    Close();
    int flags = O_CLOEXEC | O_CREAT;
    switch (mode) {
    case Mode::Append:
        flags |= O_WRONLY | O_APPEND;
        break;
    case Mode::Truncate:
        flags |= O_WRONLY | O_TRUNC;
        break;
    case Mode::ReadAppend:
        flags |= O_RDWR | O_APPEND;
        break;
    }
    // The mode counts only when the file is created, and the process umask can narrow it further;
    // an existing file keeps its permissions.
    fd_ = ::open(path.c_str(), flags, 0600);
    return fd_ >= 0;
}

void PrivateFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        // The system may take fewer bytes than offered, so the loop goes on with the rest: after 4
        // of 10 bytes, 6 remain.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw XFileErr(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PrivateFile::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
