#include "platform/ipc/LocalMessage.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <utility>

namespace vyk::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kHeaderSize = 8 + kLocalSenderSize;
constexpr uint32_t kLargestMessage = 64 * 1024;

// The descriptor is closed when the guard goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::optional<sockaddr_un> addressOf(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Waits until the descriptor is ready for the events or the deadline passes.
bool waitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool readAll(int fd, std::byte* out, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!waitReady(fd, POLLIN, deadline)) {
            return false;
        }
        const ssize_t got = recv(fd, out, size, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        if (got > 0) {
            out += got;
            size -= static_cast<size_t>(got);
        }
    }
    return true;
}

bool writeAll(int fd, const std::byte* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!waitReady(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t sent = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        if (sent > 0) {
            data += sent;
            size -= static_cast<size_t>(sent);
        }
    }
    return true;
}

void putWord(std::vector<std::byte>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::byte>(value >> (8 * i)));
    }
}

uint32_t getWord(const std::byte* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

bool ownedByUser(const struct stat& info)
{
    return info.st_uid == geteuid();
}

}  // namespace

std::optional<std::filesystem::path> privateRuntimeFolder(std::string_view name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        return std::nullopt;
    }
    const std::filesystem::path folder = std::filesystem::path(runtime) / name;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat info{};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !ownedByUser(info) || (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

std::string processEndpointName()
{
    return std::to_string(getpid());
}

bool isLocalEndpointName(std::string_view name)
{
    if (name.empty() || name.size() > 127 || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<LocalMessageListener> LocalMessageListener::open(const std::filesystem::path& socketPath)
{
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!address) {
        return nullptr;
    }
    Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        return nullptr;
    }
    unlink(socketPath.c_str());
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || listen(fd.get(), 8) != 0) {
        return nullptr;
    }
    return std::unique_ptr<LocalMessageListener>(new LocalMessageListener(fd.release(), socketPath));
}

LocalMessageListener::~LocalMessageListener()
{
    close(fd_);
    unlink(path_.c_str());
}

std::optional<LocalMessage> LocalMessageListener::receive(std::chrono::milliseconds limit)
{
    Descriptor peer(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.get() < 0) {
        return std::nullopt;
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != geteuid()) {
        return std::nullopt;
    }
    const auto deadline = Clock::now() + limit;
    std::byte header[kHeaderSize];
    if (!readAll(peer.get(), header, sizeof header, deadline)) {
        return std::nullopt;
    }
    const uint32_t size = getWord(header + 4);
    if (size > kLargestMessage) {
        return std::nullopt;
    }
    LocalMessage message;
    message.kind = getWord(header);
    const char* sender = reinterpret_cast<const char*>(header + 8);
    message.sender.assign(sender, strnlen(sender, kLocalSenderSize));
    message.data.resize(size);
    if (!readAll(peer.get(), message.data.data(), size, deadline)) {
        return std::nullopt;
    }
    return message;
}

bool sendLocalMessage(const std::filesystem::path& socketPath, const LocalMessage& message,
                      std::chrono::milliseconds limit)
{
    struct stat info{};
    if (lstat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || !ownedByUser(info)) {
        return false;
    }
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!address || message.sender.size() >= kLocalSenderSize) {
        return false;
    }
    Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) {
        return false;
    }
    const auto deadline = Clock::now() + limit;
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) {
            return false;
        }
        int failure = 0;
        socklen_t length = sizeof failure;
        if (!waitReady(fd.get(), POLLOUT, deadline) ||
            getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
            return false;
        }
    }
    std::vector<std::byte> bytes;
    putWord(bytes, message.kind);
    putWord(bytes, static_cast<uint32_t>(message.data.size()));
    const size_t nameStart = bytes.size();
    bytes.resize(nameStart + kLocalSenderSize);
    std::memcpy(bytes.data() + nameStart, message.sender.data(), message.sender.size());
    bytes.insert(bytes.end(), message.data.begin(), message.data.end());
    return writeAll(fd.get(), bytes.data(), bytes.size(), deadline);
}

}  // namespace vyk::platform
