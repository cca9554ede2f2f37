#pragma once

#include "app/shell/VykMsgTarget.h"

#include <QEvent>

#include <cstdint>

// Delivery of application messages as Qt events. A posted message is one event of the
// registered type carrying (message number, wParam, lParam); a record pointer travels in
// lParam. A message sent from the receiver's own thread calls its handler at once; one sent
// from another thread waits until the receiver's thread has handled it, and gives up with 0
// when the receiver is destroyed first or the hub has been shut down.
namespace VykMsgHub {

QEvent::Type EventType();

// Posts the message to the target; false when the target object does not exist.
bool Post(const VykMsgTarget& target, unsigned msg, intptr_t wParam, intptr_t lParam);
// Sends the message and returns the handler's result (0 when nothing was handled).
intptr_t Send(const VykMsgTarget& target, unsigned msg, intptr_t wParam, intptr_t lParam);

// Called by a receiver's event handler: handles an application message event and answers
// true, or answers false for any other event.
bool Deliver(QEvent* event, VykMsgHandlerIF& handler);

// Ends every waiting and later cross-thread send with 0 (the GUI thread is going away).
void Shutdown();
// Serves sends again (a new GUI session, as in tests).
void Restart();
bool IsShutDown();

} // namespace VykMsgHub

// A Qt object class that receives application messages through OnAppMessage.
template <class Base> class VykMsgReceiver : public Base, public VykMsgHandlerIF {
public:
    using Base::Base;
    ~VykMsgReceiver() override { SetMsgWindow(false); }

protected:
    bool event(QEvent* e) override { return VykMsgHub::Deliver(e, *this) || Base::event(e); }
};
