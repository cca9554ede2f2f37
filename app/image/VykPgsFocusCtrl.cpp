#include "app/image/VykPgsFocusCtrl.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

VykPgsFocusCtrl::VykPgsFocusCtrl(QWidget* parent) : QWidget(parent)
{
    SetHoldTimer(MakeQtSingleShotTimer());
}

void VykPgsFocusCtrl::SetHoldTimer(std::unique_ptr<SingleShotTimer> timer)
{
    timer_ = std::move(timer);
    timer_->expired = [this] { OnTimer(); };
}

void VykPgsFocusCtrl::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

void VykPgsFocusCtrl::AddValue(int value)
{
    const int v = std::min(std::max(value, minimum_), maximum_);
    std::rotate(history_.begin(), history_.begin() + 1, history_.end());
    history_.back() = v;
    std::array<int, 11> sorted = history_;
    std::sort(sorted.begin(), sorted.end());
    current_ = maximum_ > minimum_ ? static_cast<double>(sorted[5] - minimum_) / (maximum_ - minimum_) : 0.0;
    if (current_ > peak_) {
        peak_ = current_;
        timer_->Start(kPeakHoldMs);
    } else if (!timer_->IsActive()) {
        timer_->Start(kPeakHoldMs);
    }
    update();
}

void VykPgsFocusCtrl::Reset()
{
    timer_->Stop();
    current_ = 0;
    peak_ = 0;
    history_.fill(0);
    update();
}

void VykPgsFocusCtrl::OnTimer()
{
    peak_ = current_;
    update();
}

// Drawn on the client rectangle (l, t, r, b) with right and bottom one past the last pixel;
// rectangles and lines leave out their right and bottom ends.
void VykPgsFocusCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int l = 0;
    const int t = 0;
    const int r = width();
    const int b = height();
    const int base = b - 6;
    const int span = base - (t + 5);
    const auto fill = [&painter](int left, int top, int right, int bottom, const QColor& colour) {
        if (right > left && bottom > top)
            painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
    };
    fill(l, t, r, b, Qt::black);
    fill(l + 1, t + 1, r - 1, b - 1, palette().color(QPalette::Button));
    // Half away from zero, as the heights are never negative.
    const int peakY = base - static_cast<int>(std::lround(span * peak_));
    const QColor axis(250, 150, 150);
    fill(l + 6, t + 5, l + 7, base, axis);
    fill(l + 3, peakY, r - 3, peakY + 1, axis);
    static constexpr int kArrow[9] = {1, 3, 5, 7, 9, 7, 5, 3, 1};
    for (int i = 0; i < 9; ++i)
        fill(l + 3, peakY - 4 + i, l + 3 + kArrow[i], peakY - 3 + i, QColor(200, 15, 22));
    const int barTop = base - static_cast<int>(std::lround(span * current_));
    fill(r - 10, barTop, r - 3, base, QColor(20, 140, 45));
}
