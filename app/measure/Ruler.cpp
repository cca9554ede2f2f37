/*
 * Draws and edits a horizontal scale bar held as three points: the left end, the right end and a
 * height handle midway above them. Place makes a bar of a round length, ReadOwnXml restores one,
 * and SetLength and MovePoint change it. The relative positions of the ends carry the length,
 * while the height exists in view pixels alone, so UpdateRegions has to carry it over by hand.
 * PlaceTicks spaces the ticks between the ends and must run after their distance or the tick count
 * changes. An object set through SetOutIF hears when regions are freed or the result is refreshed.
 */
#include "app/measure/Ruler.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormCreation.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/MeasureMath.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/TextExtent.h"
#include "app/util/UserPrompt.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kScaleBarId = 0;
constexpr int kInitialTicks = 4;

// The largest round length C·10^e not above `length` (C of 1, 2, 4, 5) and the ticks that cut
// it into whole units of C, fifths of 1 or quarters of 2.
float RoundLength(float length, int& ticks)
{
    // Scales the length into 1 up to 10 and counts the powers of ten. It must be positive and
    // finite, as 0 or infinity would never leave these loops. For 37 this gives 3.7 and exponent
    // 1, so the result is 20 with 3 ticks, four parts of 5.
    int exponent = 0;
    while (length >= 10) {
        length /= 10;
        ++exponent;
    }
    while (length < 1) {
        length *= 10;
        --exponent;
    }
    int leading = 1;
    ticks = 4;
    if (length >= 5) {
        leading = 5;
    } else if (length >= 4) {
        leading = 4;
        ticks = 3;
    } else if (length >= 2) {
        leading = 2;
        ticks = 3;
    }
    return static_cast<float>(leading * std::pow(10.0, exponent));
}

} // namespace

std::unique_ptr<Form> Ruler::CreateNew(FormManager& manager)
{
    try {
        auto bar = std::make_unique<Ruler>(manager);
        bar->Place();
        return bar;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<Form> Ruler::CreateFromXml(const XmlNode& element, FormManager& manager)
{
    return ReadForm<Ruler>(element, manager, 3);
}

Ruler::Ruler(FormManager& manager) : FormEx(&manager, &manager.ParamInfo(), kScaleBarId), manager_(manager)
{
    category_ = kScaleBar;
}

int Ruler::ViewX(float xRel) const
{
    // Sends a throwaway point through the conversion and keeps its x; the y does not matter here.
    FormPoint p{0, 0, xRel, 0};
    ToView(p, View());
    return p.x;
}

void Ruler::Place()
{
    const WinRect& visible = View().visible;
    const int width = visible.Width();
    const int y = visible.top + MulDiv(visible.Height(), 9, 10);
    // The first bar runs from 40 % to 90 % of the visible width. Its length is the upper limit for
    // the round one, so the final bar fills at most about half the view.
    FormPoint left = PointAt(QPoint(visible.left + MulDiv(width, 2, 5), y));
    const FormPoint right = PointAt(QPoint(visible.left + MulDiv(width, 9, 10), y));
    const float f = Factor();
    const float initial = (right.x_rel - left.x_rel) * f;
    int ticks = kInitialTicks;
    // Without a positive factor there is no round length: the bar keeps its first length.
    if (initial > 0 && std::isfinite(initial)) {
        // The right end stays and the left one moves in. A first length of 370 becomes 200, which
        // at factor 0.5 is a relative 400.
        left.x_rel = right.x_rel - RoundLength(initial, ticks) / f;
        left.x = ViewX(left.x_rel);
    }
    points_ = {left, right, FormPoint{}};
    CentreHandle();
    // CentreHandle leaves the view y alone, so it is set here, at the least height.
    points_[2].y = y - kMinHeight;
    ticks_.assign(static_cast<std::size_t>(ticks), 0);
    PlaceTicks();
    flags_ |= kComplete;
    // Set before the text is built, since UpdateResultText clears the text without a live
    // parameter. The value must come before the text too, as GetLength reads it.
    liveParam_ = FormParamTable::kDistance;
    UpdateValue();
    UpdateBoundingRect();
    UpdateResultText();
    FormManagerGuiIF* page = manager_.Page();
    fixing_ = page ? page->ScaleBarFixing() : 0;
}

void Ruler::CentreHandle()
{
    FormPoint& handle = points_.at(2);
    handle.x_rel = (points_[0].x_rel + points_[1].x_rel) / 2;
    // The handle has no relative height of its own; its view y alone tells the bar's height.
    handle.y_rel = 0;
    handle.x = FloorHalf(points_[0].x + points_[1].x);
}

// n ticks cut the bar into n + 1 equal parts: 4 ticks between 100 and 200 stand at 120, 140, 160
// and 180.
void Ruler::PlaceTicks()
{
    const int x0 = points_.at(0).x;
    const int x1 = points_.at(1).x;
    const int n = static_cast<int>(ticks_.size());
    for (int i = 0; i < n; ++i)
        ticks_[static_cast<std::size_t>(i)] = x0 + MulDiv(x1 - x0, i + 1, n + 1);
}

float Ruler::GetLength()
{
    return Factor() * value_;
}

void Ruler::SetLength(float length)
{
    const float f = Factor();
    // The factor falls back to the reference width, which is 0 without an image.
    if (!(length > 0) || !(f > 0))
        return;
    float relative = length / f;
    // With a unit set, the relative length does not drop below 0.01.
    if (relative < 0.01f && manager_.CurrentUnit())
        relative = 0.01f;
    value_ = relative;
    FormPoint& left = points_.at(0);
    FormPoint& right = points_.at(1);
    // Grows or shrinks evenly about the handle: a relative 20 around 50 gives 40 and 60. The view
    // positions are derived afterwards, so their rounding does not reach the length.
    left.x_rel = points_.at(2).x_rel - relative / 2;
    right.x_rel = left.x_rel + relative;
    left.x = ViewX(left.x_rel);
    right.x = ViewX(right.x_rel);
    points_[2].x = FloorHalf(left.x + right.x);
    PlaceTicks();
    UpdateResultText();
    UpdateBoundingRect();
    // The base version on purpose: the override would also end a drag and report the length back
    // through out_.
    Form::FreeRegions();
    container_->SetModified();
    RepaintOverlayWindow();
}

void Ruler::SetTickCount(int count)
{
    if (count < 0 || count == GetTickCount())
        return;
    try {
        // If this throws, the old ticks are unchanged and the bar stays as it was.
        ticks_.resize(static_cast<std::size_t>(count));
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        return;
    }
    PlaceTicks();
    container_->SetModified();
    RepaintOverlayWindow();
}

void Ruler::SetFrame(int frame)
{
    if (frame == frame_)
        return;
    frame_ = frame;
    // The frame's edges reach half a pen beyond the bar's height, so the bounds depend on it.
    UpdateBoundingRect();
    container_->SetModified();
    RepaintOverlayWindow();
}

void Ruler::SetFixing(int fixing)
{
    if (fixing == fixing_)
        return;
    fixing_ = fixing;
    if (FormManagerGuiIF* page = manager_.Page())
        page->SetScaleBarFixing(fixing);
    container_->SetModified();
    RepaintOverlayWindow();
}

std::string Ruler::GetUnitName()
{
    return UnitNameOf(manager_.ParamInfo());
}

void Ruler::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index > 2)
        return;
    FormPoint& left = points_[0];
    FormPoint& right = points_[1];
    // INT_MAX means no drag is under way; the first move then starts from the point's own
    // coordinate.
    if (anchor_ == INT_MAX)
        anchor_ = index == 2 ? points_[2].y : points_[static_cast<std::size_t>(index)].x;
    if (index == 2) {
        anchor_ += newPos.y() - previous.y();
        // View y grows downwards, so the smaller value keeps the handle at least kMinHeight above
        // the bar. A change of height leaves length, ticks and text as they are.
        points_[2].y = std::min(left.y - kMinHeight, anchor_);
        UpdateBoundingRect();
        return;
    }
    anchor_ += newPos.x() - previous.x();
    FormPoint& end = points_[static_cast<std::size_t>(index)];
    // The end is held at its limit while the anchor runs on. With the left end at 100 and the
    // right at 110, a move of -20 puts the anchor at 90 and the end at 107; the end moves again
    // once the anchor is back past 107.
    if (index == 1)
        right.x = std::max(left.x + kMinDragLength, anchor_);
    else
        left.x = std::min(right.x - kMinDragLength, anchor_);
    // Brings the relative position in line with the limited pixel, before the handle and the value
    // are worked out from it.
    end = PointAt(QPoint(end.x, end.y));
    CentreHandle();
    PlaceTicks();
    UpdateValue();
    UpdateResultText();
    UpdateBoundingRect();
}

void Ruler::MoveBy(QPoint newPos, QPoint previous)
{
    const QPoint delta = newPos - previous;
    for (std::size_t i = 0; i < 2; ++i)
        points_[i] = PointAt(QPoint(points_[i].x, points_[i].y) + delta);
    // The handle is shifted in pixels to keep the height. Ticks and bounds shift by the same
    // amount, as the length does not change.
    points_[2].x += delta.x();
    points_[2].y += delta.y();
    points_[2].x_rel = (points_[0].x_rel + points_[1].x_rel) / 2;
    for (int& tick : ticks_)
        tick += delta.x();
    bounds_.Offset(delta.x(), delta.y());
}

void Ruler::FreeRegions()
{
    Form::FreeRegions();
    // The next MovePoint starts a new drag from the point's own position.
    anchor_ = INT_MAX;
    if (out_)
        out_->OnLengthChanged();
}

void Ruler::UpdateRegions()
{
    // The base version again, so a zoom neither ends a drag nor reports a length.
    Form::FreeRegions();
    FormPoint& left = points_.at(0);
    FormPoint& right = points_.at(1);
    // Taken before ToView changes the left end's y, or the height in pixels would be lost.
    const int height = left.y - points_.at(2).y;
    ToView(left, View());
    right.x = ViewX(right.x_rel);
    right.y = left.y;
    points_[2].x = FloorHalf(left.x + right.x);
    points_[2].y = left.y - height;
    UpdateBoundingRect();
    PlaceTicks();
}

void Ruler::RefreshResult()
{
    UpdateResultText();
    if (out_)
        out_->OnUnitChanged();
}

const QRegion* Ruler::GetRegion(const QRegion* clip)
{
    // The whole box can be hit, not just its lines. UpdateBoundingRect drops the region, so it is
    // built anew after the bounds change.
    if (!outline_) {
        const QRegion box(ToQRect(bounds_));
        outline_ = clip ? box.intersected(*clip) : box;
    }
    return &*outline_;
}

bool Ruler::ReadOwnXml(const XmlNode& node)
{
    if (points_.size() < 3)
        return false;
    FormPoint& left = points_[0];
    FormPoint& right = points_[1];
    bool corrected = false;
    // Ends that coincide or are swapped leave a bar one pixel long, starting at the left point.
    if (left.x >= right.x) {
        right.x = left.x + 1;
        corrected = true;
    }
    if (right.y != left.y) {
        right.y = left.y;
        corrected = true;
    }
    // Relative positions are rebuilt from pixels only after a correction; otherwise those read are
    // kept unrounded.
    if (corrected) {
        left = PointAt(QPoint(left.x, left.y));
        right = PointAt(QPoint(right.x, right.y));
    }
    CentreHandle();
    // The nodes are expected in the order WriteOwnXml writes them, and each may be absent: the
    // position moves on only after a match, so the next name is tried on the same node.
    XmlNode at = node;
    int value = 0;
    int height = kMinHeight;
    if (at.GetSafeNodeContent("height", value)) {
        height = std::max(value, kMinHeight);
        at = at.GetNextSibling();
    }
    points_[2].y = left.y - height;
    if (at.GetSafeNodeContent("frame", value)) {
        frame_ = value != 0;
        at = at.GetNextSibling();
    }
    if (at.GetSafeNodeContent("fixing", value)) {
        fixing_ = value == 1;
        at = at.GetNextSibling();
    }
    if (at.GetSafeNodeContent("tick_count", value)) {
        // A count of 50 becomes 19, a negative one 0. The ends are final by now, so the ticks can
        // be placed.
        ticks_.assign(static_cast<std::size_t>(std::clamp(value, 0, kMaxTicks)), 0);
        PlaceTicks();
    }
    return true;
}

bool Ruler::WriteOwnXml(XmlWriteFile& file, int level)
{
    const long start = file.GetPosition();
    const bool written = file.WriteNode(level, "height", points_.at(0).y - points_.at(2).y) &&
                         file.WriteNode(level, "frame", frame_ ? "1" : "0", 0) &&
                         file.WriteNode(level, "fixing", fixing_) && file.WriteNode(level, "tick_count", GetTickCount());
    // Goes back to where these nodes began, so that what is written next takes the place of a
    // partial set. ReadOwnXml copes without them.
    if (!written)
        file.Seek(start);
    return true;
}

void Ruler::UpdateValue()
{
    value_ = points_.at(1).x_rel - points_.at(0).x_rel;
}

void Ruler::UpdateBoundingRect()
{
    const int x0 = points_.at(0).x;
    const int y0 = points_.at(0).y;
    const int height = y0 - points_.at(2).y;
    const int w = GetPenWidth();
    // The box reaches as far below the bar's line as above it, plus half a pen each way with a
    // frame. For a line at 100, a handle at 90 and a pen of 4, it runs from 88 to 112.
    const int top = points_[2].y - (frame_ ? w / 2 : 0);
    bounds_ = {x0, top, points_[1].x, top + 2 * height + (frame_ ? w : 0)};
    outline_.reset();
}

void Ruler::UpdateResultText()
{
    // Without a unit the length is rounded to the nearest whole number: 12.6 shows as 13.
    try {
        if (liveParam_ == FormParamTable::kNone)
            resultText_.clear();
        else if (manager_.CurrentUnit())
            resultText_ = FormatC("%.4G %s", static_cast<double>(GetLength()), GetUnitName().c_str());
        else
            resultText_ = FormatC("%d %s", static_cast<int>(std::floor(GetLength() + 0.5f)), GetUnitName().c_str());
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
}

void Ruler::DrawShape(QPainter& dc, const QRegion*, bool, const QPen&)
{
    const int x0 = points_.at(0).x;
    const int x1 = points_.at(1).x;
    const int y0 = points_[0].y;
    const int top = points_[2].y;
    // Mirrors the handle about the bar's line: 100 and 90 give 110.
    const int bottom = 2 * y0 - top;
    const QColor colour = ToQColor(GetPenColor());
    const int w = GetPenWidth();
    const int n = GetTickCount();
    const auto fill = [&](int left, int fillTop, int right, int fillBottom) {
        dc.fillRect(QRect(left, fillTop, right - left, fillBottom - fillTop), colour);
    };
    if (frame_) {
        // Fills every second segment, starting with the first. With 4 ticks these are the first,
        // third and fifth; with 3 the last one stays open.
        fill(x0, top, n == 0 ? x1 : ticks_[0], bottom);
        for (int i = 2; i < n; i += 2)
            fill(ticks_[static_cast<std::size_t>(i - 1)], top, ticks_[static_cast<std::size_t>(i)], bottom);
        // An odd count leaves the last segment open, so a line one pixel wide closes the frame on
        // the right.
        if (n % 2 == 1)
            fill(x1 - 1, top, x1, bottom);
        else if (n > 0)
            fill(ticks_[static_cast<std::size_t>(n - 1)], top, x1, bottom);
        fill(x0, top - w / 2, x1, top - w / 2 + w);
        fill(x0, bottom - w / 2, x1, bottom - w / 2 + w);
    } else {
        // Kept and put back below, so the label is drawn with the painter's earlier pen.
        const QPen pen = dc.pen();
        dc.setPen(QPen(colour, 1));
        // The lines end one pixel before their end point, as the bar's own pixels do.
        const auto stroke = [&](int x) { dc.drawLine(x, top - 2, x, bottom + 1); };
        stroke(x0);
        stroke(x1);
        for (int tick : ticks_)
            stroke(tick);
        dc.setPen(pen);
        fill(x0, y0 - w / 2, x1, y0 - w / 2 + w);
    }
    if (resultText_.empty())
        return;
    const QSize extent = TextExtent(dc.font(), resultText_);
    // Five pixels above the bounds, which already include the frame's edge. The label is centred
    // on the bar: between 100 and 200, one 40 wide starts at 130.
    const int labelBottom = bounds_.top - 5;
    DrawResultText(dc, QRect((x0 + x1 - extent.width()) / 2, labelBottom - extent.height(), extent.width(), extent.height()),
                   Qt::AlignLeft | Qt::AlignTop);
}
