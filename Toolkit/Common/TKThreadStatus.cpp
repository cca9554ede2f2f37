/*
 * Keeps the thread's status inside an event, so that storing a value and waking a waiter are one
 * operation. Set passes the address of its value to Signal, which leads to OnSignal; Get reads the
 * atomic without the guard.
 */
#include "Toolkit/Common/TKThread.h"

int TKThread::_TKStatus_::OnSignal(void* data)
{
    if (data) {
        m_status.store(*static_cast<int*>(data));
    }
    return 0;
}

int TKThread::_TKStatus_::Differs(void* data)
{
    return !data || *static_cast<int*>(data) != m_status.load() ? 1 : 0;
}

int TKThread::_TKStatus_::Set(int value)
{
    if (value == m_status.load()) {
        return 0;
    }
    return Signal(&value);
}

int TKThread::_TKStatus_::Get() const
{
    return m_status.load();
}
