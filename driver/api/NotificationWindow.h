#pragma once

#include "Toolkit/Common/tk_thread.h"
#include "driver/api/pux.h"
#include "platform/ipc/LocalMessage.h"
#include "platform/ipc/WakeDescriptor.h"
#include "platform/torfex/torfex_api.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace vyk::driver {

class PuxImpl;

// Messages of the notification loop.
inline constexpr uint32_t kDeviceArrivalMessage = 1524;
inline constexpr uint32_t kDeviceRemovalMessage = 1525;
// The driver's notification thread: an event loop that hands USB device arrivals and removals
// to the client callback and serves the trace tool's messages on a local socket named after
// the process ("<pid>") in the user's runtime folder. Without that folder the loop serves
// device events alone and there is no exchange with the trace tool.
class NotificationWindow {
public:
    explicit NotificationWindow(PuxImpl& owner);
    ~NotificationWindow();
    NotificationWindow(const NotificationWindow&) = delete;
    NotificationWindow& operator=(const NotificationWindow&) = delete;

    // Starts the thread unless it runs, and waits (at most 5000 ms) until its loop has
    // registered with the USB library; false while a thread of an earlier start still lives.
    bool Start();
    // Ends the loop. Waits at most 5000 ms for the thread, then leaves it to end on its own
    // (logged); on the notification thread itself (inside the client callback) returns at once.
    void Close();
    // True while the loop runs with its socket.
    bool Exists() const { return socketOpen_.load(); }
    // Sends a trace record to the trace tool listening as `title`; no answer is awaited and no
    // more than about one second is spent.
    bool SendTraceRecord(const TraceControlRecord& record, const std::string& title) const;
    // The notify target's post function, on the USB library's thread.
    static void PostDeviceMessage(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    struct Message {
        uint32_t id;
        uintptr_t wParam;
        intptr_t lParam;
    };
    static uint32_t ThreadProc(void* self);
    void Post(const Message& message);
    void RunLoop();
    void OnDeviceMessage(const Message& message);
    void OnTraceMessage(platform::LocalMessageListener& listener);

    PuxImpl& owner_;
    platform::WakeDescriptor wake_;
    TorFexNotifyTarget target_;
    std::mutex queueMutex_;
    std::deque<Message> queue_;
    std::mutex lifeMutex_;  // Start against Close
    tk_thread thread_;
    std::atomic<bool> running_{false};  // from Start until the loop has ended
    std::atomic<bool> socketOpen_{false};
    std::condition_variable ready_;  // the loop has registered (under queueMutex_)
    bool registered_ = false;
};

}  // namespace vyk::driver
