/*
 * Runs one thread that waits on two descriptors: a wake descriptor for queued messages and a local
 * socket for the trace tool. The USB library's thread and Close only append to the queue and wake
 * the loop, so client callbacks run on the notification thread. lifeMutex_ orders Start against
 * Close, while queueMutex_ guards the queue and the registered flag and is not held during a
 * callback.
 */
#include "driver/api/NotificationWindow.h"

#include "driver/api/PuxImpl.h"
#include "driver/api/TraceMessage.h"
#include "driver/cameras/TorfexBinding.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace vyk::driver {

namespace {

constexpr uint32_t kCloseMessage = 0x0010;
constexpr uint32_t kCloseWaitMs = 5000;
constexpr auto kMessageLimit = std::chrono::milliseconds(1000);
constexpr char kRuntimeFolder[] = "puxorin";

std::filesystem::path endpointPath(const std::filesystem::path& folder, const std::string& name)
{
    return folder / (name + ".sock");
}

}  // namespace

NotificationWindow::NotificationWindow(PuxImpl& owner) : owner_(owner), target_{&PostDeviceMessage, this} {}

NotificationWindow::~NotificationWindow()
{
    Close();
    std::lock_guard life(lifeMutex_);
    if (thread_.handle && !tk_thread_alive(&thread_)) {
        tk_thread_release(&thread_);
    }
}

bool NotificationWindow::Start()
{
    std::lock_guard life(lifeMutex_);
    if (running_.load()) {
        return true;
    }
    // The loop clears running_ just before its thread ends, and a Close that timed out can leave
    // the thread behind, so the handle is asked too before it is reused.
    if (tk_thread_alive(&thread_)) {
        return false;
    }
    {
        // Leftovers of an earlier run must go: an old close message would end the new loop at
        // once, and an old registered_ would end the wait below too early.
        std::lock_guard lock(queueMutex_);
        queue_.clear();
        registered_ = false;
    }
    running_.store(true);
    if (tk_thread_create(&thread_, ThreadProc, this) != 0) {
        running_.store(false);
        return false;
    }
    std::unique_lock lock(queueMutex_);
    // The wait gives up queueMutex_, which the loop needs to set registered_. A timeout is not
    // reported: Start still answers true.
    ready_.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs), [&] { return registered_; });
    return true;
}

void NotificationWindow::Close()
{
    std::lock_guard life(lifeMutex_);
    if (!tk_thread_alive(&thread_)) {
        return;
    }
    // Closing goes through the queue, so device messages posted earlier are still handled first.
    Post({kCloseMessage, 0, 0});
    // Called from inside the client callback, a wait would be for the very thread that waits; the
    // loop ends after the callback returns.
    if (tk_thread_get_id(&thread_) == tk_thread_current_id()) {
        return;
    }
    tk_thread_stop(&thread_, nullptr, nullptr, nullptr, kCloseWaitMs);
}

void NotificationWindow::PostDeviceMessage(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    static_cast<NotificationWindow*>(context)->Post({message, wParam, lParam});
}

void NotificationWindow::Post(const Message& message)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(message);
    }
    wake_.wake();
}

uint32_t NotificationWindow::ThreadProc(void* self)
{
    static_cast<NotificationWindow*>(self)->RunLoop();
    return 0;
}

void NotificationWindow::RunLoop()
{
    const std::optional<std::filesystem::path> folder = platform::privateRuntimeFolder(kRuntimeFolder);
    std::unique_ptr<platform::LocalMessageListener> listener;
    if (folder) {
        listener = platform::LocalMessageListener::open(endpointPath(*folder, platform::processEndpointName()));
    }
    socketOpen_.store(listener != nullptr);
    usb::TorFEX_SetDeviceNotifyMsg(&target_, kDeviceArrivalMessage, kDeviceRemovalMessage);
    owner_.SendTraceMasks();
    {
        std::lock_guard lock(queueMutex_);
        registered_ = true;
    }
    ready_.notify_all();
    bool closing = false;
    while (!closing) {
        // The answer of the wait is a place in this array: 0 is the wake descriptor, 1 the socket,
        // with -1 standing in when there is no listener.
        const std::array<int, 2> descriptors = {wake_.descriptor(), listener ? listener->descriptor() : -1};
        const int ready = platform::waitReadable(descriptors);
        if (ready < 0) {
            break;
        }
        if (ready == 1) {
            OnTraceMessage(*listener);
            continue;
        }
        // Drain before taking the queue: a message posted in between is then either in this batch
        // or wakes the loop again. The other order could swallow a wake and leave its message
        // lying.
        wake_.drain();
        std::deque<Message> messages;
        {
            std::lock_guard lock(queueMutex_);
            // Taking the whole queue at once lets the callbacks below run without the lock, so
            // posting is possible meanwhile.
            messages.swap(queue_);
        }
        for (const Message& message : messages) {
            if (message.id == kCloseMessage) {
                closing = true;
                break;
            }
            OnDeviceMessage(message);
        }
    }
    // Unregister from the USB library before the flags fall, so that running_ turns false only
    // when the loop's work is done.
    usb::TorFEX_ClearDeviceNotifyMsg();
    socketOpen_.store(false);
    listener.reset();
    running_.store(false);
}

void NotificationWindow::OnDeviceMessage(const Message& message)
{
    // Bits 16 to 23 of wParam decide: 0x00010000 gives 1 and is passed on, 0x00020000 gives 2 and
    // is dropped.
    if (((message.wParam >> 16) & 0xFF) >= 2) {
        return;
    }
    const auto [callback, user] = owner_.ClientCallback();
    if (!callback) {
        return;
    }
    // The callback takes the 64-bit value in two halves, low word first: 0x0000000500000007
    // arrives as 7 and then 5.
    const auto value = static_cast<uint64_t>(static_cast<int64_t>(message.lParam));
    callback(message.id == kDeviceArrivalMessage ? 2 : 3, user, static_cast<uint32_t>(value),
             static_cast<uint32_t>(value >> 32));
}

void NotificationWindow::OnTraceMessage(platform::LocalMessageListener& listener)
{
    const std::optional<platform::LocalMessage> message = listener.receive(kMessageLimit);
    if (!message) {
        return;
    }
    const TraceRequest request = DecodeTraceMessage(*message);
    if (request.record) {
        if (request.writeShared) {
            owner_.WriteSharedTraceRecord(&*request.record);
        } else {
            owner_.SetTraceMasks(&*request.record);
        }
    }
    if (request.title) {
        owner_.SetTraceWindowTitle(*request.title);
    }
}

bool NotificationWindow::SendTraceRecord(const TraceControlRecord& record, const std::string& title) const
{
    const std::optional<std::filesystem::path> folder = platform::privateRuntimeFolder(kRuntimeFolder);
    // The title becomes a file name in the runtime folder, so it has to pass as an endpoint name
    // before a path is built from it.
    if (!folder || !platform::isLocalEndpointName(title)) {
        return false;
    }
    platform::LocalMessage message;
    message.kind = kTraceMessageKind;
    message.sender = platform::processEndpointName();
    message.data.resize(sizeof record);
    std::memcpy(message.data.data(), &record, sizeof record);
    return platform::sendLocalMessage(endpointPath(*folder, title), message, kMessageLimit);
}

}  // namespace vyk::driver
