#pragma once

// A stand-in for the outside trace tool: listens as "PuxLogMan" in the user's runtime folder,
// records what it receives and sends records to a driver's socket.
#include "driver/api/pux.h"
#include "platform/ipc/LocalMessage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::test {

class TraceToolStandIn {
public:
    explicit TraceToolStandIn(const std::string& name = "PuxLogMan")
        : folder_(*platform::privateRuntimeFolder("puxorin")),
          path_(folder_ / (name + ".sock")),
          listener_(platform::LocalMessageListener::open(path_)),
          thread_([this] { serve(); })
    {
    }
    ~TraceToolStandIn()
    {
        stop_.store(true);
        platform::sendLocalMessage(path_, {}, std::chrono::milliseconds(100));
        thread_.join();
    }

    // Waits (at most 5 s) until `count` messages came; all received so far.
    std::vector<platform::LocalMessage> received(size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
        return messages_;
    }

    // Sends a message to the driver of this process as the given sender.
    bool send(uint32_t kind, const void* data, size_t size, const std::string& sender = "PuxLogMan") const
    {
        platform::LocalMessage message;
        message.kind = kind;
        message.sender = sender;
        message.data.resize(size);
        std::memcpy(message.data.data(), data, size);
        return platform::sendLocalMessage(folder_ / (platform::processEndpointName() + ".sock"), message,
                                          std::chrono::milliseconds(1000));
    }

    const std::filesystem::path& folder() const { return folder_; }

private:
    void serve()
    {
        while (!stop_.load()) {
            std::optional<platform::LocalMessage> message = listener_->receive(std::chrono::milliseconds(1000));
            if (message && !stop_.load()) {
                std::lock_guard lock(mutex_);
                messages_.push_back(std::move(*message));
                changed_.notify_all();
            }
        }
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::unique_ptr<platform::LocalMessageListener> listener_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<platform::LocalMessage> messages_;
    std::thread thread_;
};

}  // namespace vyk::test
