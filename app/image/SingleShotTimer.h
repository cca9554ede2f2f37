#pragma once

#include <functional>
#include <memory>

// A single-shot timer that a window owns, e.g. the focus indicator's peak hold. The window's
// own runs on a QTimer; tests put in one that they step by hand. GUI thread only.
class SingleShotTimer {
public:
    virtual ~SingleShotTimer() = default;
    // (Re)starts it: `expired` runs once, `milliseconds` from now, unless stopped before.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    std::function<void()> expired;
};

// The timer on a QTimer of the calling thread.
std::unique_ptr<SingleShotTimer> MakeQtSingleShotTimer();
