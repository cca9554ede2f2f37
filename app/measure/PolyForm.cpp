/*
 * Keeps a polygon's vertices and the length of the side starting at each in two parallel lists,
 * which must stay equally long. Moving or deleting a vertex marks the sides it touches and the
 * totals as not computed; Perimeter and Area fill them in again when asked. While drawing,
 * TrackPoint moves the last vertex and InvalidateRegions adds another. Later, HitTestPoint
 * remembers a vertex for the menu commands and for the marker in DrawShape.
 */
#include "app/measure/PolyForm.h"

#include "app/measure/FormManager.h"
#include "app/measure/FormMenuIF.h"
#include "app/measure/OverlayWindow.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QPainter>
#include <QPolygon>

#include <exception>
#include <new>

namespace {

constexpr int kDisplayNameString = 952;

// Shared by all polygons: both constructors hand its address to the base.
int g_nextLiveParam = 4;

} // namespace

PolyForm::PolyForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : BasePolyForm(&manager, &manager.ParamInfo(), id, &g_nextLiveParam), manager_(manager), sides_{0}
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    points_ = {click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

// For reading from a file: the sides stay empty until ReadOwnXml knows the number of vertices.
PolyForm::PolyForm(FormManager& manager)
    : BasePolyForm(&manager, &manager.ParamInfo(), &g_nextLiveParam), manager_(manager), perimeter_(kNotComputed),
      area_(kNotComputed)
{
    width_ = height_ = kNotComputed;
}

// Vertex i ends side i - 1 and starts side i; for vertex 0 the side before is the closing one.
// With 4 vertices, vertex 0 marks sides 0 and 3.
void PolyForm::InvalidateSidesAt(std::size_t i)
{
    sides_.at(i) = kNotComputed;
    sides_.at(i == 0 ? sides_.size() - 1 : i - 1) = kNotComputed;
    perimeter_ = area_ = kNotComputed;
}

void PolyForm::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.back() = ClickPoint(imagePoint, viewPoint);
    sides_.back() = kNotComputed;
    // The last vertex also ends the side before the closing one; a lone vertex has no such side.
    if (sides_.size() >= 2)
        sides_[sides_.size() - 2] = kNotComputed;
    perimeter_ = area_ = kNotComputed;
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void PolyForm::InvalidateRegions()
{
    try {
        // The new vertex starts as a copy of the last, so the closing length passes to it and the
        // side between the two is 0: {5, 5} becomes {5, 0, 5}. The perimeter grows by nothing and
        // needs no marking.
        points_.push_back(points_.back());
        sides_.push_back(sides_.back());
        sides_[sides_.size() - 2] = 0;
    } catch (const std::bad_alloc&) {
        // The vertices stay as many as the sides.
        points_.resize(sides_.size());
    }
}

void PolyForm::InvalidateRegions2()
{
    // Calls the base directly, as this class's own InvalidateRegions would add another vertex.
    Form::InvalidateRegions();
}

void PolyForm::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    InvalidateSidesAt(static_cast<std::size_t>(index));
    Form::MovePoint(newPos, previous, index);
}

bool PolyForm::UpdateContextMenu(FormMenuIF& menu)
{
    menu.EnableItem(kDeletePoint, hitPoint_ >= 0 && points_.size() >= 2);
    menu.EnableItem(kDuplicatePoint, hitPoint_ >= 0);
    return true;
}

void PolyForm::OnContextCommand(int command)
{
    if (hitPoint_ < 0 || hitPoint_ >= static_cast<int>(points_.size()))
        return;
    const auto h = static_cast<std::size_t>(hitPoint_);
    if (command == kDuplicatePoint) {
        try {
            // The copy goes behind the hit vertex and takes over its side; the hit vertex gets a
            // side of 0. With h = 1, sides {3, 4, 5} become {3, 0, 4, 5}.
            points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(h) + 1, points_[h]);
            try {
                sides_.insert(sides_.begin() + static_cast<std::ptrdiff_t>(h), 0.0f);
            } catch (const std::bad_alloc&) {
                // Takes the copy out again, or there would be one vertex more than sides.
                points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(h) + 1);
                throw;
            }
        } catch (const std::exception& error) {
            ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
            return;
        }
        ++hitPoint_;
    } else if (command == kDeletePoint && points_.size() >= 2) {
        points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(h));
        // The side before the deleted vertex now leads to another neighbour, so it is measured
        // again. With h = 1, {3, 4, 5} becomes {not computed, 5}.
        sides_.erase(sides_.begin() + static_cast<std::ptrdiff_t>(h));
        width_ = height_ = perimeter_ = area_ = kNotComputed;
        sides_[h == 0 ? sides_.size() - 1 : h - 1] = kNotComputed;
        hitPoint_ = -1;
        FreeRegions();
        UpdateBoundingRect();
        UpdateValue();
        UpdateResultText();
        manager_.RefreshRow(*this);
        RepaintOverlayWindow();
    }
}

int PolyForm::HitTestPoint(QPoint p)
{
    hitPoint_ = Form::HitTestPoint(p);
    if (hitPoint_ >= 0)
        RepaintOverlayWindow();
    return hitPoint_;
}

float PolyForm::Perimeter()
{
    // Anything below -0.5 counts as not computed, so 0 remains a valid length. Sides still known
    // are summed without being measured again.
    if (perimeter_ < -0.5f) {
        double sum = 0;
        for (std::size_t i = 0; i < sides_.size(); ++i) {
            if (sides_[i] < -0.5f)
                sides_[i] = SideLength(static_cast<int>(i));
            sum += sides_[i];
        }
        perimeter_ = static_cast<float>(sum);
    }
    return perimeter_;
}

float PolyForm::Area()
{
    if (area_ < -0.5f)
        area_ = PolygonArea();
    return area_;
}

bool PolyForm::GetParamValues(std::span<float> values)
{
    const float f = Factor();
    values[0] = Width() * f;
    values[1] = Height() * f;
    values[2] = Perimeter() * f;
    // An area scales with the square of the factor: at factor 2, a relative 9 gives 36.
    values[3] = Area() * f * f;
    return true;
}

std::string PolyForm::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

bool PolyForm::ReadOwnXml(const XmlNode&)
{
    if (points_.empty())
        return false;
    try {
        // One side a vertex, all marked, so the Perimeter call below measures each of them.
        sides_.assign(points_.size(), kNotComputed);
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        return false;
    }
    Perimeter();
    Area();
    return true;
}

void PolyForm::UpdateValue()
{
    if (liveParam_ == kPerimeter)
        value_ = Perimeter();
    else if (liveParam_ == kArea)
        value_ = Area();
    else if (liveParam_ == kWidth)
        value_ = Width();
    else if (liveParam_ == kHeight)
        value_ = Height();
}

void PolyForm::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    QPolygon outline;
    for (const FormPoint& p : points_)
        outline << QPoint(p.x, p.y);
    dc.drawPolygon(outline);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] {
            dc.drawPolygon(outline);
            if (hitPoint_ >= 0 && hitPoint_ < static_cast<int>(points_.size())) {
                const FormPoint& hit = points_[static_cast<std::size_t>(hitPoint_)];
                // A box of 9 by 9 pixels centred on the vertex: 96 to 105 for a vertex at 100.
                dc.drawRect(ToOutlineRect({hit.x - 4, hit.y - 4, hit.x + 5, hit.y + 5}));
            }
        });
    DrawLabel(dc);
}
