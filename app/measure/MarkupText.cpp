/*
 * Keeps a text box in two forms that must agree: the frame (points_ and bounds_) and the text area
 * inside it (anchor_ and area_). Moving, resizing and region updates change the frame first and
 * then derive the area with AreaFromFrame. Drawing goes the other way: it lays out the text from
 * anchor and area, then rewrites the corners, the bounds and, if they changed, the cached regions.
 */
#include "app/measure/MarkupText.h"

#include "app/measure/FormManager.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/RectForm.h"
#include "app/measure/TextExtent.h"
#include "app/util/StringLookup.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <QPainter>

namespace {

constexpr int kDisplayNameString = 956;
constexpr int kPromptString = 866;

} // namespace

MarkupText::MarkupText(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : Markup(manager, kTextAnnotation)
{
    id_ = id;
    resultText_ = LoadAppString(kPromptString);
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    // All four corners start at the click. The area is still empty, so the first drawing sizes the
    // box to one line of the prompt.
    points_ = {click, click, click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    anchor_ = click;
}

MarkupText::MarkupText(FormManager& manager) : Markup(manager, kTextAnnotation) {}

std::string MarkupText::GetText(std::string* out)
{
    if (out)
        *out = resultText_;
    return resultText_;
}

void MarkupText::SetText(const std::string& text)
{
    resultText_ = text;
    FreeRegions();
    container_->SetModified();
    RepaintOverlayWindow();
}

void MarkupText::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.at(1) = ClickPoint(imagePoint, viewPoint);
    RectForm::AlignCorners(points_, 1);
    UpdateBoundingRect();
}

void MarkupText::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index >= 4 || index >= static_cast<int>(points_.size()))
        return;
    FormPoint& p = points_[static_cast<std::size_t>(index)];
    // Moves by the mouse's step, not to its position, so the grab offset stays: a corner at (10,
    // 10) dragged from (12, 11) to (20, 15) lands on (18, 14).
    p = PointAt(QPoint(p.x, p.y) + newPos - previous);
    RectForm::AlignCorners(points_, index);
    UpdateBoundingRect();
    AreaFromFrame();
}

void MarkupText::MoveBy(QPoint newPos, QPoint previous)
{
    Form::MoveBy(newPos, previous);
    AreaFromFrame();
}

void MarkupText::UpdateRegions()
{
    Form::UpdateRegions();
    AreaFromFrame();
}

void MarkupText::AreaFromFrame()
{
    const int left = bounds_.left + kMarginX;
    const int top = bounds_.top + kMarginY;
    // Right and bottom of the bounds lie one past the corners, hence the extra 1. Bounds of (0, 0,
    // 111, 35) give the anchor (5, 32) and an area of 100 by 30, from which DrawShape gets the
    // corners (0, 0) and (110, 34) again.
    const int right = bounds_.right - kMarginX - 1;
    const int bottom = bounds_.bottom - kMarginY - 1;
    anchor_ = PointAt(QPoint(left, bottom));
    area_ = QSize(right - left, bottom - top);
}

const QRegion* MarkupText::GetRegion(const QRegion* clip)
{
    if (!outline_)
        outline_ = RectForm::FrameBand(bounds_, HitPenWidth(), clip);
    return &*outline_;
}

std::string MarkupText::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

bool MarkupText::ReadOwnXml(const XmlNode& node)
{
    if (points_.size() < 2)
        return false;
    // A file may hold the two opposite corners only; the frame needs all four.
    points_.resize(4);
    RectForm::AlignCorners(points_, 0);
    RectForm::AlignCorners(points_, 1);
    // An element without text leaves the current text as it is.
    if (const std::string text = node.GetSafeNodeValue(); !text.empty())
        resultText_ = text;
    const FormPoint& p0 = points_[0];
    const FormPoint& p1 = points_[1];
    // Works from the corners themselves, so no extra 1 is taken off here. Point 0 counts as top
    // left and point 1 as bottom right, the order DrawShape leaves them in.
    anchor_ = PointAt(QPoint(p0.x + kMarginX, p1.y - kMarginY));
    area_ = QSize(p1.x - p0.x - 2 * kMarginX, p1.y - p0.y - 2 * kMarginY);
    return true;
}

bool MarkupText::WriteOwnXml(XmlWriteFile& file, int level)
{
    const long start = file.GetPosition();
    if (!file.WriteNode(level, kTypeName, resultText_.c_str(), 0))
        file.Seek(start);
    return true;
}

void MarkupText::UpdateBoundingRect()
{
    bounds_ = SpanRect(points_.at(0), points_.at(1));
}

QRect MarkupText::TextRect(QPoint anchor, QSize area, QSize line)
{
    // Width and height are replaced together: an area of 100 by 10 with a line of 60 by 14 gives
    // 60 by 14. The rectangle is placed upwards from the anchor, so its bottom edge stays put.
    const QSize size = area.width() < 3 || area.height() < line.height() ? line : area;
    return QRect(anchor.x(), anchor.y() - size.height(), size.width(), size.height());
}

void MarkupText::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    const QPen framePen = dc.pen();
    const QSize line = TextExtent(dc.font(), resultText_);
    const QRect text = TextRect(Anchor(), area_, line);
    // A box of one line keeps it on one line, whatever the layout's rounding makes of its width.
    const int wrap = text.size() == line ? Qt::TextSingleLine : Qt::TextWordWrap;
    dc.setPen(ToQColor(textColor_));
    dc.drawText(text, Qt::AlignLeft | Qt::AlignTop | wrap, QString::fromStdString(resultText_));
    // The frame's corners, right and bottom one past the text as the bounding rectangle counts.
    const int left = text.left() - kMarginX;
    const int top = text.top() - kMarginY;
    const int right = text.left() + text.width() + kMarginX;
    const int bottom = text.top() + text.height() + kMarginY;
    points_ = {PointAt({left, top}), PointAt({right, bottom}), PointAt({left, bottom}), PointAt({right, top})};
    // The hit band follows the frame the text gave.
    const WinRect before = bounds_;
    UpdateBoundingRect();
    // Regions are dropped only on a real change; otherwise each repaint would throw away the
    // cached band.
    if (!(before == bounds_))
        FreeRegions();
    // The text was drawn in its own colour, so the caller's pen goes back for the frame.
    dc.setPen(framePen);
    dc.setBrush(Qt::NoBrush);
    const QRect frame = ToOutlineRect({left, top, right, bottom});
    dc.drawRect(frame);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] { dc.drawRect(frame); });
}
