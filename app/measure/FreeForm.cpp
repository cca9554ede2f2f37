/*
 * Records an outline while the pointer is dragged and keeps its perimeter and signed area up to
 * date without summing all sides again. The last point follows the pointer during recording; the
 * side leading to it and the side closing the outline are held apart from the running sums.
 * TrackPoint moves a side into the sums once it is long enough, and InvalidateRegions adds the
 * closing side at the end. An outline read from a file gets its sums from ReadOwnXml instead.
 */
#include "app/measure/FreeForm.h"

#include "app/measure/FormManager.h"
#include "app/measure/OverlayWindow.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

constexpr int kDisplayNameString = 953;

int g_nextLiveParam = 4;

// The area term of the side from a to b.
float AreaTerm(const FormPoint& a, const FormPoint& b)
{
    // Summed around a closed outline, these terms give its area, with a sign that depends on the
    // direction. For (0,0), (1,0), (1,1), (0,1) they are 0, 0, 1 and 0.
    return (a.x_rel - b.x_rel) * 0.5f * (a.y_rel + b.y_rel);
}

} // namespace

int FreeForm::minPointDistance = 10;

FreeForm::FreeForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : BasePolyForm(&manager, &manager.ParamInfo(), id, &g_nextLiveParam)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    // The first point is fixed and the second follows the pointer, so TrackPoint can rely on there
    // being two.
    points_ = {click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

FreeForm::FreeForm(FormManager& manager)
    : BasePolyForm(&manager, &manager.ParamInfo(), &g_nextLiveParam), perimeter_(kNotComputed), area_(kNotComputed)
{
    width_ = height_ = kNotComputed;
}

void FreeForm::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    const std::size_t n = points_.size();
    FormPoint& last = points_.at(n - 1);
    last = ClickPoint(imagePoint, viewPoint);
    const FormPoint& fixed = points_.at(n - 2);
    drawnSide_ = SideLength(static_cast<int>(n - 2));
    closingSide_ = SideLength(static_cast<int>(n - 1));
    drawnTerm_ = AreaTerm(fixed, last);
    closingTerm_ = (last.x_rel - points_[0].x_rel) * 0.5f * (points_[0].y_rel + last.y_rel);
    // The distance is horizontal plus vertical: with a minimum of 10, a move of 6 across and 4
    // down keeps the point.
    if (std::abs(fixed.x - last.x) + std::abs(fixed.y - last.y) >= minPointDistance) {
        try {
            // The copy becomes the new moving point. It is added before the sums change, so a
            // failed allocation leaves them as they were. The vector may move its storage here, so
            // the references above must not be used afterwards.
            points_.push_back(points_.back());
            perimeter_ += drawnSide_;
            area_ += drawnTerm_;
            drawnSide_ = drawnTerm_ = 0;
        } catch (const std::exception& error) {
            ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        }
    }
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void FreeForm::InvalidateRegions()
{
    Form::InvalidateRegions();
    // No point was kept beyond the first, so the moving point stays as the second one and both
    // pending sides are added.
    if (points_.size() < 3) {
        perimeter_ += closingSide_ + drawnSide_;
        area_ += closingTerm_ + drawnTerm_;
    } else {
        // The moving point is dropped, and the outline closes from the last kept point, which
        // needs its own closing side and area term.
        points_.pop_back();
        const FormPoint& last = points_.back();
        perimeter_ += SideLength(static_cast<int>(points_.size() - 1));
        area_ += (last.x_rel - points_[0].x_rel) * 0.5f * (points_[0].y_rel + last.y_rel);
        UpdateBoundingRect();
    }
    area_ = std::fabs(area_);
    points_.shrink_to_fit();
    RepaintOverlayWindow();
}

bool FreeForm::GetParamValues(std::span<float> values)
{
    if (!IsComplete())
        return false;
    const float f = Factor();
    values[0] = Width() * f;
    values[1] = Height() * f;
    values[2] = static_cast<float>(perimeter_) * f;
    values[3] = static_cast<float>(area_) * f * f;
    return true;
}

std::string FreeForm::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

bool FreeForm::ReadOwnXml(const XmlNode&)
{
    if (points_.size() < 2)
        return false;
    perimeter_ = 0;
    for (std::size_t i = 0; i < points_.size(); ++i)
        perimeter_ += SideLength(static_cast<int>(i));
    area_ = PolygonArea();
    return true;
}

void FreeForm::UpdateValue()
{
    const bool open = !IsComplete();
    if (liveParam_ == kPerimeter)
        value_ = static_cast<float>(perimeter_ + (open ? closingSide_ + drawnSide_ : 0.0f));
    else if (liveParam_ == kArea)
        value_ = static_cast<float>(std::fabs(area_ + (open ? closingTerm_ + drawnTerm_ : 0.0f)));
    else if (liveParam_ == kWidth)
        value_ = Width();
    else if (liveParam_ == kHeight)
        value_ = Height();
}

void FreeForm::Draw(QPainter& dc, const QRegion* clip, bool selectMode)
{
    if (clip && !clip->intersects(ToQRect(bounds_)))
        return;
    dc.setPen(pen_.Get().Pen());
    dc.setFont(font_.Get().Font());
    QPolygon chain;
    for (const FormPoint& p : points_)
        chain << QPoint(p.x, p.y);
    if (IsComplete())
        dc.drawPolygon(chain);
    else
        dc.drawPolyline(chain);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] { dc.drawPolygon(chain); });
    DrawLabel(dc);
    if (clip)
        dc.setClipRegion(*clip);
}
