#include "app/measure/BasePolyForm.h"

#include "app/measure/TextExtent.h"

#include <QPainter>

#include <cmath>

int BasePolyForm::GetParamId(int i)
{
    return i == 2 ? kHeight : i == 3 ? kPerimeter : i == 4 ? kArea : kWidth;
}

const QRegion* BasePolyForm::GetRegion(const QRegion* clip)
{
    if (!outline_ && !points_.empty()) {
        QRegion bands = MakeBandRegion(points_.back(), points_.front(), clip);
        for (std::size_t i = 0; i + 1 < points_.size(); ++i)
            bands = bands.united(MakeBandRegion(points_[i], points_[i + 1], clip));
        outline_ = bands;
    }
    return outline_ ? &*outline_ : nullptr;
}

void BasePolyForm::UpdateBoundingRect()
{
    if (points_.empty())
        return;
    std::size_t left = 0, right = 0, top = 0, bottom = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const FormPoint& p = points_[i];
        if (p.x < points_[left].x)
            left = i;
        if (p.x > points_[right].x)
            right = i;
        if (p.y < points_[top].y)
            top = i;
        if (p.y > points_[bottom].y)
            bottom = i;
    }
    bounds_ = {points_[left].x, points_[top].y, points_[right].x + 1, points_[bottom].y + 1};
    width_ = std::max(points_[right].x_rel - points_[left].x_rel, 0.0f);
    height_ = std::max(points_[bottom].y_rel - points_[top].y_rel, 0.0f);
}

float BasePolyForm::Width()
{
    if (width_ < -0.5f)
        UpdateBoundingRect();
    return width_;
}

float BasePolyForm::Height()
{
    if (height_ < -0.5f)
        UpdateBoundingRect();
    return height_;
}

float BasePolyForm::PolygonArea() const
{
    const std::size_t n = points_.size();
    if (n < 2)
        return 0;
    long double sum = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const FormPoint& before = points_[(c + n - 1) % n];
        const FormPoint& after = points_[(c + 1) % n];
        sum += static_cast<long double>(points_[c].y_rel) * (static_cast<long double>(before.x_rel) - after.x_rel);
    }
    return static_cast<float>(std::fabs(sum) * 0.5L);
}

QRect BasePolyForm::LabelRect(QPoint p0, const WinRect& bounds, QSize extent, int textPosition)
{
    const int w = extent.width();
    const int h = extent.height();
    if (textPosition != 0)
        return QRect(p0.x() - w / 2, p0.y(), w, h);
    const int left = (bounds.left + bounds.right - w) / 2;
    if (bounds.Width() < w || bounds.Height() < h)
        return QRect(left, bounds.top - h, w, h);
    return QRect(left, (bounds.top + bounds.bottom - h) / 2, w, h);
}

void BasePolyForm::DrawLabel(QPainter& dc)
{
    const QSize extent = TextExtent(dc.font(), resultText_);
    const QPoint p0(points_.at(0).x, points_.at(0).y);
    DrawResultText(dc, LabelRect(p0, bounds_, extent, textPosition_), Qt::AlignLeft | Qt::AlignTop);
}
