/*
 * Turns the callbacks of the C event into virtual calls. Each signal or wait packs the object and
 * the caller's data into a Context and passes its address to the tk_event call; the free functions
 * unpack it and call the matching virtual method. A subclass thus decides what a signal changes
 * and how long a wait lasts. The overloads without data go through the virtual ones with null, so
 * overriding the latter covers both.
 */
#include "Toolkit/Common/TKEvent.h"

#include "Toolkit/Common/TKReport.h"

namespace {

// What the class hands to the C layer as the callbacks' context.
struct Context {
    TKEvent* event;
    void* data;
};

int32_t onSignal(void* raw)
{
    auto* context = static_cast<Context*>(raw);
    return context->event->OnSignal(context->data);
}

int32_t mustWait(void* raw, int32_t pass)
{
    auto* context = static_cast<Context*>(raw);
    return context->event->MustWait(context->data, pass);
}

int32_t onWake(void* raw, int32_t phase)
{
    auto* context = static_cast<Context*>(raw);
    return context->event->OnWake(context->data, phase);
}

}  // namespace

TKEvent::TKEvent()
{
    if (tk_event_create(&m_event) != 0) {
        TKReportFailure("TKEvent::TKEvent() tk_event_create()");
    }
}

TKEvent::~TKEvent() noexcept(false)
{
    if (tk_event_destroy(&m_event) != 0) {
        TKReportCloseFailure("TKEvent::~TKEvent() tk_event_destroy()");
    }
}

int TKEvent::Signal(void* data)
{
    // The context lives in this stack frame, so a callback must not keep its address beyond the
    // call.
    Context context{this, data};
    return tk_event_signal(&m_event, onSignal, &context);
}

int TKEvent::Signal()
{
    return Signal(nullptr);
}

int TKEvent::SignalAll(void* data)
{
    Context context{this, data};
    return tk_event_broadcast(&m_event, onSignal, &context);
}

int TKEvent::SignalAll()
{
    return SignalAll(nullptr);
}

int TKEvent::WaitTimeout(void* data, uint32_t milliseconds)
{
    Context context{this, data};
    return tk_event_timedwait(&m_event, mustWait, onWake, &context, milliseconds);
}

int TKEvent::WaitTimeout(uint32_t milliseconds)
{
    return WaitTimeout(nullptr, milliseconds);
}

int TKEvent::Wait(void* data)
{
    Context context{this, data};
    return tk_event_wait(&m_event, mustWait, onWake, &context);
}

int TKEvent::Wait()
{
    return Wait(nullptr);
}

int TKEvent::OnSignal(void*)
{
    return 0;
}

int TKEvent::MustWait(void*, int pass)
{
    // Pass 0 gives 1 and the wait goes on; pass 1 gives 0 and ends it, whatever the data says.
    return pass == 0 ? 1 : 0;
}

int TKEvent::OnWake(void* data, int phase)
{
    switch (phase) {
    case 0:
        return OnWaitBegin(data);
    case 1:
        return OnWaitWoken(data);
    case 2:
        return OnWaitEnd(data);
    default:
        return 22;
    }
}

int TKEvent::OnWaitBegin(void*)
{
    return 0;
}

int TKEvent::OnWaitWoken(void*)
{
    return 0;
}

int TKEvent::OnWaitEnd(void*)
{
    return 0;
}
