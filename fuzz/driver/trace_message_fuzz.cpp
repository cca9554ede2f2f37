// Any bytes a peer writes into the driver's trace socket: the socket's reader (header, size
// limit, sender name) and the trace-message decoder behind it.
#include "driver/api/TraceMessage.h"
#include "platform/ipc/LocalMessage.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Endpoint {
    std::filesystem::path folder;
    std::unique_ptr<vyk::platform::LocalMessageListener> listener;

    Endpoint()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "trace_message_fuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        listener = vyk::platform::LocalMessageListener::open(folder / "driver.sock");
        if (!listener) {
            std::abort();
        }
    }
    ~Endpoint()
    {
        listener.reset();
        std::filesystem::remove_all(folder);
    }
};

Endpoint& endpoint()
{
    static Endpoint the;
    return the;
}

// Connects to the listener and writes the bytes, then ends the stream.
int sendRaw(const uint8_t* data, size_t size)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (endpoint().folder / "driver.sock").string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::abort();
    }
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // More than the socket holds unread would block the writer; the reader refuses such
    // messages by their size word anyway.
    if (size > 100000) {
        return 0;
    }
    const int fd = sendRaw(data, size);
    const auto message = endpoint().listener->receive(std::chrono::milliseconds(100));
    ::close(fd);
    if (!message) {
        return 0;
    }
    if (message->sender.size() > vyk::platform::kLocalSenderSize || message->data.size() + 136 > size) {
        __builtin_trap();  // a name or payload the bytes did not hold
    }
    const vyk::driver::TraceRequest request = vyk::driver::DecodeTraceMessage(*message);
    if (request.record && request.record->tag != PUX_TRACE_TAG) {
        __builtin_trap();
    }
    if (request.title && !vyk::platform::isLocalEndpointName(*request.title)) {
        __builtin_trap();
    }
    return 0;
}
