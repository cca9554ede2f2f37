#pragma once

#include "app/dialogs/DialogClock.h"

#include <map>

// Dialog timers that only record how they were started; the test fires them.
class SteppedClock : public DialogClock {
public:
    void SetTick(Tick tick) override { tick_ = std::move(tick); }
    void Start(int id, int ms) override { started[id] = ms; }
    void Kill(int id) override { started.erase(id); }
    bool IsRunning(int id) const override { return started.count(id) != 0; }
    void Fire(int id)
    {
        if (IsRunning(id) && tick_)
            tick_(id);
    }
    std::map<int, int> started;

private:
    Tick tick_;
};
