#include "app/image/VykPgsFocusCtrl.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

VykPgsFocusCtrl::VykPgsFocusCtrl(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(kPeakHoldMs);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

void VykPgsFocusCtrl::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

bool VykPgsFocusCtrl::IsHolding() const
{
    return timer_->isActive();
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
        timer_->start();
    } else if (!timer_->isActive()) {
        timer_->start();
    }
    update();
}

void VykPgsFocusCtrl::Reset()
{
    timer_->stop();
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

void VykPgsFocusCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int l = 0;
    const int t = 0;
    const int r = width() - 1;
    const int b = height() - 1;
    const int base = b - 6;
    const int span = base - (t + 5);
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(l, t, r - l, b - t);
    const int peakY = base - static_cast<int>(std::lround(span * peak_));
    painter.setPen(QColor(250, 150, 150));
    painter.drawLine(l + 6, t + 5, l + 6, base);
    painter.drawLine(l + 3, peakY, r - 3, peakY);
    painter.setPen(QColor(200, 15, 22));
    static constexpr int kArrow[9] = {1, 3, 5, 7, 9, 7, 5, 3, 1};
    for (int i = 0; i < 9; ++i)
        painter.drawLine(l + 3, peakY - 4 + i, l + 3 + kArrow[i] - 1, peakY - 4 + i);
    painter.setPen(QColor(20, 140, 45));
    painter.setBrush(QColor(20, 140, 45));
    const int barTop = base - static_cast<int>(std::lround(span * current_));
    painter.drawRect(QRect(QPoint(r - 10, barTop), QPoint(r - 3, base)));
}
