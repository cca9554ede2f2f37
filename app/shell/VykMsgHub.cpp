#include "app/shell/VykMsgHub.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Completion of one cross-thread send; all calls share the hub's lock and wake-up.
struct SendCall {
    bool done = false;
    intptr_t result = 0;
};

std::mutex& hubMutex()
{
    static std::mutex m;
    return m;
}

std::condition_variable& hubWake()
{
    static std::condition_variable cv;
    return cv;
}

std::atomic<bool> g_shutDown{false};

// Events are made on the posting thread and read on the receiver's. The queue orders the two;
// this counter states the order in a form the race checker sees as well.
std::atomic<unsigned> g_published{0};

void publish()
{
    g_published.fetch_add(1, std::memory_order_release);
}
void takeOver()
{
    (void)g_published.load(std::memory_order_acquire);
}

void complete(SendCall& call, intptr_t result)
{
    {
        std::lock_guard lock(hubMutex());
        if (call.done)
            return;
        call.done = true;
        call.result = result;
    }
    hubWake().notify_all();
}

class MsgEvent : public QEvent {
public:
    MsgEvent(unsigned msg, intptr_t wParam, intptr_t lParam, std::shared_ptr<SendCall> call)
        : QEvent(VykMsgHub::EventType()), msg_(msg), wParam_(wParam), lParam_(lParam), call_(std::move(call))
    {}
    // An event dropped unhandled (its receiver died, the queue was cleared) ends its send.
    ~MsgEvent() override
    {
        takeOver();
        if (call_)
            complete(*call_, 0);
    }

    void handle(VykMsgHandlerIF& handler)
    {
        const intptr_t result = handler.OnAppMessage(msg_, wParam_, lParam_);
        if (call_)
            complete(*call_, result);
    }

private:
    unsigned msg_;
    intptr_t wParam_;
    intptr_t lParam_;
    std::shared_ptr<SendCall> call_;
};

} // namespace

namespace VykMsgHub {

QEvent::Type EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Post(const VykMsgTarget& target, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    QObject* object = target.Object();
    if (!object)
        return false;
    auto* event = new MsgEvent(msg, wParam, lParam, nullptr);
    publish();
    QCoreApplication::postEvent(object, event);
    return true;
}

intptr_t Send(const VykMsgTarget& target, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    QObject* object = target.Object();
    VykMsgHandlerIF* handler = target.Handler();
    if (!object || !handler)
        return 0;
    if (object->thread() == QThread::currentThread())
        return handler->OnAppMessage(msg, wParam, lParam);
    if (IsShutDown())
        return 0;
    auto call = std::make_shared<SendCall>();
    auto* event = new MsgEvent(msg, wParam, lParam, call);
    publish();
    QCoreApplication::postEvent(object, event);
    std::unique_lock lock(hubMutex());
    hubWake().wait(lock, [&] { return call->done || IsShutDown(); });
    return call->done ? call->result : 0;
}

bool Deliver(QEvent* event, VykMsgHandlerIF& handler)
{
    takeOver();
    if (event->type() != EventType())
        return false;
    static_cast<MsgEvent*>(event)->handle(handler);
    return true;
}

void Shutdown()
{
    {
        std::lock_guard lock(hubMutex());
        g_shutDown.store(true);
    }
    hubWake().notify_all();
}

void Restart()
{
    g_shutDown.store(false);
}

bool IsShutDown()
{
    return g_shutDown.load();
}

} // namespace VykMsgHub
