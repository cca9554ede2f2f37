#pragma once

#include "app/image/SingleShotTimer.h"

#include <QWidget>

#include <array>
#include <memory>

// The focus indicator of the control panel: a vertical bar of the median of the last eleven
// values with a peak marker that holds the highest recent value for five seconds.
class VykPgsFocusCtrl : public QWidget {
public:
    static constexpr int kPeakHoldMs = 5000;

    explicit VykPgsFocusCtrl(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void AddValue(int value);
    void Reset();
    // The peak hold's timer in place of the window's own (tests step it by hand).
    void SetHoldTimer(std::unique_ptr<SingleShotTimer> timer);

    double Current() const { return current_; }
    double Peak() const { return peak_; }
    bool IsHolding() const { return timer_->IsActive(); }
    // The last value added, as the history keeps it.
    int LastValue() const { return history_.back(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();

    double current_ = 0;
    double peak_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    std::unique_ptr<SingleShotTimer> timer_;
    std::array<int, 11> history_{};
};
