#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyk::platform {

// One message between the user's processes over a Unix stream socket, one per connection:
// u32 kind, u32 size, a 128-byte sender name (terminated), then size bytes (little-endian).
struct LocalMessage {
    uint32_t kind = 0;
    std::string sender;
    std::vector<std::byte> data;
};

inline constexpr size_t kLocalSenderSize = 128;

// The folder `name` under $XDG_RUNTIME_DIR, made with mode 0700 when missing. Nothing without
// $XDG_RUNTIME_DIR, or when the folder is not the user's own or is open to others.
std::optional<std::filesystem::path> privateRuntimeFolder(std::string_view name);

// This process's endpoint name: its process id.
std::string processEndpointName();

// True for a name that can stand in a socket's file name: 1-127 characters of [A-Za-z0-9._-],
// not starting with '.'.
bool isLocalEndpointName(std::string_view name);

// A listening socket; only peers of the current user are heard.
class LocalMessageListener {
public:
    // Replaces a stale socket file of the same name. Null when the socket cannot be made.
    static std::unique_ptr<LocalMessageListener> open(const std::filesystem::path& socketPath);
    // Closes the socket and removes its file.
    ~LocalMessageListener();
    LocalMessageListener(const LocalMessageListener&) = delete;
    LocalMessageListener& operator=(const LocalMessageListener&) = delete;

    // Readable when a connection waits.
    int descriptor() const { return fd_; }
    // Accepts one connection and reads its message within the limit. Nothing for a peer of
    // another user, a message cut short or one larger than the limit of 64 KiB.
    std::optional<LocalMessage> receive(std::chrono::milliseconds limit);

private:
    LocalMessageListener(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    std::filesystem::path path_;
};

// Sends one message to the socket when it is the user's own, connecting and writing within the
// limit; no answer is awaited. False when it is missing, not the user's, or the limit passed.
bool sendLocalMessage(const std::filesystem::path& socketPath, const LocalMessage& message,
                      std::chrono::milliseconds limit);

}  // namespace vyk::platform
