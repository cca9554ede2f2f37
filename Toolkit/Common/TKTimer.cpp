/*
 * Guards one C-layer timer with a lock and a created flag. The first successful Start creates it,
 * and later ones pause, reconfigure and resume it. Ticks come back through CallOnTimer, which
 * turns the user pointer into the object.
 */
#include "Toolkit/Common/TKTimer.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

TKTimer::TKTimer() = default;

TKTimer::~TKTimer()
{
    Shutdown();
}

int TKTimer::OnTimer()
{
    return 0;
}

int32_t TKTimer::CallOnTimer(void* self)
{
    return static_cast<TKTimer*>(self)->OnTimer();
}

int TKTimer::Start(uint32_t periodMs, uint32_t repeat)
{
    TKCriticalSectionAutoBlock block(m_lock);
    if (!m_created) {
        const int result = tk_timer_create(&m_timer, periodMs, CallOnTimer, this, repeat);
        if (result == 0) {
            m_created = 1;
        }
        return result;
    }
    // A running timer is paused before its period changes; if the pause fails, the old settings
    // stay.
    if (tk_timer_running(&m_timer)) {
        if (const int paused = tk_timer_pause(&m_timer)) {
            return paused;
        }
    }
    if (const int result = tk_timer_set_period(&m_timer, periodMs)) {
        return result;
    }
    if (const int result = tk_timer_set_repeat(&m_timer, repeat)) {
        return result;
    }
    return tk_timer_resume(&m_timer);
}

int TKTimer::Stop()
{
    TKCriticalSectionAutoBlock block(m_lock);
    if (!m_created) {
        return 22;
    }
    return tk_timer_pause(&m_timer);
}

int TKTimer::Shutdown()
{
    TKCriticalSectionAutoBlock block(m_lock);
    if (!m_created) {
        return 0;
    }
    // Cleared before the destroy, so whatever that returns, a later Start creates a new timer.
    m_created = 0;
    return tk_timer_destroy(&m_timer);
}
