#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

// A dialog's numbered timers. The program's are QTimers; a test hands in a clock of its own
// and fires the timers itself.
class DialogClock {
public:
    using Tick = std::function<void(int id)>;
    virtual ~DialogClock() = default;
    virtual void SetTick(Tick tick) = 0;
    // (Re)starts timer `id` with an interval of `ms`.
    virtual void Start(int id, int ms) = 0;
    virtual void Kill(int id) = 0;
    virtual bool IsRunning(int id) const = 0;
};

// The clock on QTimers of the GUI thread.
class QtDialogClock : public DialogClock {
public:
    void SetTick(Tick tick) override { tick_ = std::move(tick); }
    void Start(int id, int ms) override
    {
        auto [at, made] = timers_.try_emplace(id);
        if (made)
            QObject::connect(&at->second, &QTimer::timeout, [this, id] {
                if (tick_)
                    tick_(id);
            });
        at->second.start(ms);
    }
    void Kill(int id) override
    {
        if (auto at = timers_.find(id); at != timers_.end())
            at->second.stop();
    }
    bool IsRunning(int id) const override
    {
        auto at = timers_.find(id);
        return at != timers_.end() && at->second.isActive();
    }

private:
    Tick tick_;
    std::map<int, QTimer> timers_;
};
