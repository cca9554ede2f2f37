/*
 * Implements what the measurement forms share: points, style, cached regions, drawing and XML. A
 * point has image-relative and view coordinates; UpdateRegions derives the view pixels from the
 * relative ones, while dragging goes the other way through PointAt. The font, pen and colour
 * setters mark the container modified and repaint. ReadXml and WriteXml run a fixed sequence with
 * virtual hooks for a subclass's own part. The cached regions last until FreeRegions drops them.
 */
#include "app/measure/Form.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormContainerIF.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/StyleXml.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// View coordinates stay well inside the int range, so that offsets and pen widths added to
// them cannot overflow, however far outside the image a point lies.
constexpr float kViewLimit = 1 << 28;

// Scale 500 and rounding 0.5 put 0.25 at floor(125.5) = 125. NaN is caught first because clamping
// would not remove it and its cast to int is undefined.
int ToViewPixel(float relative, float scale, float rounding)
{
    const float pixel = std::floor(relative * scale + rounding);
    return std::isnan(pixel) ? 0 : static_cast<int>(std::clamp(pixel, -kViewLimit, kViewLimit));
}

QRect MarkerSquare(const FormPoint& p)
{
    return QRect(p.x - 3, p.y - 3, 7, 7);
}

// The built-in or any other font rebuilt at its size for the shown image.
ShareableFont RescaledToImage(const FontEx& font)
{
    OverlayWindowIF* window = GetOverlayWindow();
    const OverlayGeometry geometry = window ? window->Geometry() : OverlayGeometry{};
    FontDescription description = font.Description();
    // Create takes the height as a size in thousandths, while the description holds pixels, so the
    // size is put back first.
    description.height = font.Size();
    FontEx rescaled;
    rescaled.Create(description, geometry.imageHeight, geometry.zoom);
    ShareableFont holder;
    holder.Set(rescaled);
    return holder;
}

std::string ListOf(const std::vector<FormPoint>& points, float FormPoint::*coordinate)
{
    std::string list;
    for (const FormPoint& p : points)
        list += FormatC("%.8G ", static_cast<double>(p.*coordinate));
    return list;
}

} // namespace

Form::Form(FormContainerIF* container, int id) : container_(container), id_(id)
{
    GdiObjectCnt* cache = container_->GetGdiCache();
    pen_ = cache->DefaultPen();
    textColor_ = cache->DefaultTextColor();
    // With a default font the form shares the cache's entry; otherwise SetFont registers one.
    // Either way the flag records that the destructor has an entry to release.
    if (cache->UseDefaultFont(fontEntry_)) {
        font_ = fontEntry_->second;
        flags_ |= kHoldsFontEntry;
    } else {
        SetFont(RescaledToImage(font_.Get()));
    }
}

Form::Form(FormContainerIF* container) : container_(container) {}

Form::~Form()
{
    if ((flags_ & kHoldsFontEntry) != 0)
        container_->GetGdiCache()->ReleaseFontEntry(fontEntry_);
}

// --- style -----------------------------------------------------------------------------------

bool Form::SetFont(const ShareableFont& font)
{
    GdiObjectCnt* cache = container_->GetGdiCache();
    GdiObjectCnt::FontEntry entry;
    // The new entry is taken before the old one is released, so a failed registration leaves the
    // form with its old font and entry.
    if (!cache->RegisterFont(entry, font))
        return false;
    if ((flags_ & kHoldsFontEntry) != 0)
        cache->ReleaseFontEntry(fontEntry_);
    fontEntry_ = entry;
    font_ = entry->second;
    flags_ |= kHoldsFontEntry;
    container_->SetModified();
    RepaintOverlayWindow();
    return true;
}

void Form::SetFontColor(COLORREF colour)
{
    textColor_ = colour;
    container_->GetGdiCache()->SetDefaultTextColor(colour);
    container_->SetModified();
    RepaintOverlayWindow();
}

// SetPenWidth and SetPenColor both end here with a whole pen, built from the changed property and
// the current other one. An accepted pen also becomes the cache's default, which the constructor
// gives to new forms.
void Form::UsePen(PenEx& pen)
{
    if (!pen_.Set(pen))
        return;
    container_->GetGdiCache()->SetDefaultPen(pen_);
    container_->SetModified();
    RepaintOverlayWindow();
}

void Form::SetPenWidth(int width)
{
    PenEx pen;
    if (width >= 0 && pen.Create(width, GetPenColor()))
        UsePen(pen);
}

void Form::SetPenColor(COLORREF colour)
{
    PenEx pen;
    if (colour != kNoColor && pen.Create(GetPenWidth(), colour))
        UsePen(pen);
}

void Form::SetTextPosition(int position)
{
    if (position < 0)
        return;
    textPosition_ = position;
    RepaintOverlayWindow();
}

void Form::SetLiveParam(int param)
{
    if (param == liveParam_)
        return;
    liveParam_ = param;
    UpdateValue();
    UpdateResultText();
    container_->SetModified();
    RepaintOverlayWindow();
}

void Form::SetId(int id)
{
    id_ = id;
    UpdateResultText();
}

// --- points and regions ----------------------------------------------------------------------

void Form::ToView(FormPoint& point, const FormView& view)
{
    point.x = ToViewPixel(point.x_rel, view.scale, view.roundX);
    point.y = ToViewPixel(point.y_rel, view.scale, view.roundY);
}

void Form::ToRelative(FormPoint& point, const FormView& view)
{
    // With scale 500 and offset 10, view x 260 becomes (260 - 10) / 500 = 0.5. A scale near zero
    // cannot be divided by, so the point goes far outside the image instead.
    if (view.scale > 1e-10f) {
        point.x_rel = (static_cast<float>(point.x) - view.offsetX) / view.scale;
        point.y_rel = (static_cast<float>(point.y) - view.offsetY) / view.scale;
    } else {
        point.x_rel = 1e10f;
        point.y_rel = 1e10f;
    }
}

const FormView& Form::View() const
{
    return *container_->GetView();
}

FormPoint Form::PointAt(QPoint p) const
{
    FormPoint point{p.x(), p.y(), 0, 0};
    ToRelative(point, View());
    return point;
}

// The end point's index wraps, so with 4 points side 3 runs from point 3 back to point 0. An index
// outside the list makes at() throw, for an empty list before the modulo by zero.
float Form::SideLength(int i) const
{
    const FormPoint& a = points_.at(static_cast<std::size_t>(i));
    const FormPoint& b = points_.at(static_cast<std::size_t>(i + 1) % points_.size());
    const float dx = b.x_rel - a.x_rel;
    const float dy = b.y_rel - a.y_rel;
    return std::sqrt(dx * dx + dy * dy);
}

FormPoint Form::ClickPoint(QPointF imagePoint, QPoint viewPoint)
{
    // Without an image a point has no relative place; it stays at the origin.
    const auto reference = static_cast<float>(GetReferenceWidth());
    if (reference <= 0)
        return {viewPoint.x(), viewPoint.y(), 0, 0};
    // Both coordinates are divided by the same width, so lengths and angles keep their
    // proportions: with width 1000, image point (250, 500) becomes (0.25, 0.5).
    return {viewPoint.x(), viewPoint.y(), static_cast<float>(imagePoint.x()) / reference,
            static_cast<float>(imagePoint.y()) / reference};
}

// Right and bottom go one past the last pixel so that both points lie inside: (5, 9) and (2, 4)
// give 2, 4, 6, 10, and equal points give a 1 by 1 rectangle.
WinRect Form::SpanRect(const FormPoint& a, const FormPoint& b)
{
    WinRect span = WinRect{a.x, a.y, b.x, b.y}.Normalized();
    ++span.right;
    ++span.bottom;
    return span;
}

int Form::HitPenWidth() const
{
    const int width = pen_.Get().Width();
    return width <= 10 ? 11 : width;
}

// White drawn with XOR inverts what is below, so running the same draw a second time restores the
// picture. Mode and pen are put back for the caller.
void Form::DrawXorOutline(QPainter& dc, const std::function<void()>& draw)
{
    const QPainter::CompositionMode mode = dc.compositionMode();
    const QPen pen = dc.pen();
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(Qt::white, 0, Qt::DotLine));
    draw();
    dc.setCompositionMode(mode);
    dc.setPen(pen);
}

void Form::DrawResultText(QPainter& dc, const QRect& rect, int alignment)
{
    dc.setPen(ToQColor(textColor_));
    dc.drawText(rect, alignment | Qt::TextDontClip | Qt::TextSingleLine, QString::fromStdString(resultText_));
}

QRegion Form::MakeBandRegion(const FormPoint& a, const FormPoint& b, const QRegion* clip) const
{
    const int d = HitPenWidth();
    const int e = d / 2;
    // For d = 11 this gives e = 5 and n = -6, so a point at x 100 gets a square from 94 to 105,
    // exactly d wide although d is odd.
    const int n = e - d;
    // With a to the left of b (or above it, for a vertical stroke) the hull turns one of two
    // ways, by whether b lies below or above a.
    const FormPoint& p = (b.x < a.x || (b.x == a.x && b.y < a.y)) ? b : a;
    const FormPoint& q = (&p == &a) ? b : a;
    const int pl = p.x + n, pr = p.x + e, pt = p.y + n, pb = p.y + e;
    const int ql = q.x + n, qr = q.x + e, qt = q.y + n, qb = q.y + e;
    QPolygon hull;
    // Six of the eight corners form the hull; with q below p, p's lower right and q's upper left
    // corner lie inside it or on its edge.
    if (q.y >= p.y)
        hull << QPoint(pl, pt) << QPoint(pr, pt) << QPoint(qr, qt) << QPoint(qr, qb) << QPoint(ql, qb) << QPoint(pl, pb);
    else
        hull << QPoint(pl, pt) << QPoint(ql, qt) << QPoint(qr, qt) << QPoint(qr, qb) << QPoint(pr, pb) << QPoint(pl, pb);
    QRegion band(hull, Qt::OddEvenFill);
    return clip ? band.intersected(*clip) : band;
}

void Form::OnDrawClick(QPointF, QPoint) {}

void Form::InvalidateRegions()
{
    flags_ |= kComplete;
    FreeRegions();
}

void Form::InvalidateRegions2() {}

void Form::FreeRegions()
{
    outline_.reset();
    markers_.reset();
}

void Form::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    FormPoint& p = points_[static_cast<std::size_t>(index)];
    // The pointer's shift is added to the point's own pixel, so a marker grabbed off centre does
    // not jump: point 100, grabbed at 102 and dropped at 110, lands on 108.
    p = PointAt(QPoint(p.x, p.y) + newPos - previous);
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void Form::MoveBy(QPoint newPos, QPoint previous)
{
    const QPoint delta = newPos - previous;
    for (FormPoint& p : points_)
        p = PointAt(QPoint(p.x, p.y) + delta);
    bounds_.Offset(delta.x(), delta.y());
}

// Starts from the relative coordinates, so pixel rounding does not build up over repeated zooming.
// A form still being drawn is left alone.
void Form::UpdateRegions()
{
    if (!IsComplete())
        return;
    FreeRegions();
    for (FormPoint& p : points_)
        ToView(p, View());
    UpdateBoundingRect();
}

const QRegion* Form::GetMarkerRegion(const QRegion* clip)
{
    if (points_.empty())
        return nullptr;
    // Built on the first call with that call's clip and then kept; the returned pointer holds only
    // until FreeRegions.
    if (!markers_) {
        QRegion region(MarkerSquare(points_.front()));
        if (clip)
            region = region.intersected(*clip);
        for (std::size_t i = 1; i < points_.size(); ++i) {
            const QRect square = MarkerSquare(points_[i]);
            if (!clip || clip->intersects(square))
                region += square;
        }
        markers_ = region;
    }
    return &*markers_;
}

// Where markers overlap the lowest index wins; -1 means that none was hit.
int Form::HitTestPoint(QPoint p)
{
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (MarkerSquare(points_[i]).contains(p))
            return static_cast<int>(i);
    return -1;
}

bool Form::UpdateContextMenu(FormMenuIF&)
{
    return true;
}

void Form::OnContextCommand(int) {}

// --- drawing ---------------------------------------------------------------------------------

void Form::Draw(QPainter& dc, const QRegion* clip, bool selectMode)
{
    if (clip && !clip->intersects(ToQRect(bounds_)))
        return;
    const QPen onePixel(ToQColor(GetPenColor()), 1);
    // Markers come before the shape because DrawMarkers takes their squares out of the clip, which
    // keeps the shape's stroke from painting over them.
    if (IsSelected() && selectMode) {
        dc.setPen(onePixel);
        DrawMarkers(dc, clip);
    }
    dc.setPen(pen_.Get().Pen());
    dc.setFont(font_.Get().Font());
    DrawShape(dc, clip, selectMode, onePixel);
    // Gives the excluded squares back; otherwise the next drawing would have holes at this form's
    // markers.
    if (clip)
        dc.setClipRegion(*clip);
    else
        dc.setClipping(false);
}

void Form::ExcludeFromClip(QPainter& dc, const QRect& square)
{
    // Without clipping there is no region to subtract from, so the whole device area serves as the
    // start.
    const QRegion clipping =
        dc.hasClipping() ? dc.clipRegion() : QRegion(0, 0, dc.device()->width(), dc.device()->height());
    dc.setClipRegion(clipping - square);
}

void Form::DrawMarkers(QPainter& dc, const QRegion* clip)
{
    for (const FormPoint& p : points_) {
        const QRect square = MarkerSquare(p);
        if (clip && !clip->intersects(square))
            continue;
        // Qt's outline of a rectangle covers one pixel more than its size.
        dc.drawRect(square.adjusted(0, 0, -1, -1));
        dc.drawLine(p.x - 3, p.y, p.x + 3, p.y);
        dc.drawLine(p.x, p.y - 3, p.x, p.y + 3);
        ExcludeFromClip(dc, square);
    }
}

// --- XML -------------------------------------------------------------------------------------

bool Form::ReadXml(const XmlNode& element)
{
    // Font, pen and live_param are optional but must come in this order, as the walk advances only
    // past a node it recognises; markers are required. An unreadable font or pen is passed over
    // and the current one stays. A false return keeps what was read so far, without setting
    // kComplete.
    XmlNode node = element.GetFirstChild();
    if (node.GetSafeNodeName() == "font") {
        FontEx font;
        if (ReadFontXml(textColor_, font, node))
            font_.Set(font);
        node = node.GetNextSibling();
    }
    if (node.GetSafeNodeName() == "pen") {
        PenEx pen;
        if (ReadPenXml(pen, node))
            pen_.Set(pen);
        node = node.GetNextSibling();
    }
    if (node.GetSafeNodeName() == "live_param") {
        int param = kNoParam;
        if (node.GetSafeNodeContent("live_param", param) && FormParamTable::IsParam(param))
            liveParam_ = param;
        node = node.GetNextSibling();
    }
    if (node.GetSafeNodeName() != "markers" || !ReadMarkers(node))
        return false;
    SetFont(RescaledToImage(font_.Get()));
    if (!ReadOwnXml(node.GetNextSibling()))
        return false;
    flags_ |= kComplete;
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
    return true;
}

bool Form::ReadMarkers(const XmlNode& markers)
{
    const XmlNode countNode = markers.GetFirstChild();
    const XmlNode xNode = countNode.GetNextSibling();
    const XmlNode yNode = xNode.GetNextSibling();
    int count = 0;
    if (!countNode.GetSafeNodeContent("count", count) || xNode.GetSafeNodeName() != "x_rel" ||
        yNode.GetSafeNodeName() != "y_rel")
        return false;
    // The count sizes the point array: it must not ask for more points than the list holds.
    const std::string xText = xNode.GetSafeNodeValue();
    // A count of 3 with the list "0.1 0.2" finds two words and is refused before the array is
    // sized.
    if (count < 0 || count > kMaxPoints || CountWords(xText, static_cast<std::size_t>(count)) < static_cast<std::size_t>(count))
        return false;
    std::vector<float> xs;
    std::vector<float> ys;
    if (!ScanFloats(xText, static_cast<std::size_t>(count), xs) ||
        !ScanFloats(yNode.GetSafeNodeValue(), static_cast<std::size_t>(count), ys))
        return false;
    // The points are replaced only after both lists were read, so a failure leaves the former
    // ones.
    points_.assign(static_cast<std::size_t>(count), FormPoint{});
    for (std::size_t i = 0; i < points_.size(); ++i) {
        points_[i].x_rel = xs[i];
        points_[i].y_rel = ys[i];
        ToView(points_[i], View());
    }
    return true;
}

bool Form::ReadOwnXml(const XmlNode&)
{
    return true;
}

bool Form::WriteXml(XmlWriteFile& file, int level)
{
    // A failure in a required part rewinds to this position, so the next write starts over the
    // partial element. A failed live_param, optional on reading, rewinds only itself.
    const long start = file.GetPosition();
    if (!file.WriteStartTag(level, "form", "type", GetTypeName())) {
        file.Seek(start);
        return false;
    }
    WriteInfo(file, level + 1);
    if (font_.HasObject())
        WriteFontXml(level + 1, file, font_.Get(), textColor_);
    if (pen_.HasObject())
        WritePenXml(level + 1, file, pen_.Get());
    const long param = file.GetPosition();
    if (!file.WriteNode(level + 1, "live_param", liveParam_))
        file.Seek(param);
    if (!WriteMarkers(file, level + 1) || !WriteOwnXml(file, level + 1) || !file.WriteEndTag(level, "form")) {
        file.Seek(start);
        return false;
    }
    return true;
}

// Parameter numbers run from 1 to count while the values start at 0. Nothing is written without a
// parameter table or values, and a failure rewinds only this element, so the form itself can still
// be saved.
void Form::WriteInfo(XmlWriteFile& file, int level)
{
    const FormParamInfo* info = GetParamInfo();
    const int count = GetParamCount();
    std::vector<float> values(static_cast<std::size_t>(std::max(count, 0)));
    if (!info || !GetParamValues(values))
        return;
    const long start = file.GetPosition();
    bool ok = file.WriteStartTag(level, "info");
    for (int i = 1; ok && i <= count; ++i)
        ok = file.WriteNode(level + 1, info->table.Name(GetParamId(i)).c_str(), values[static_cast<std::size_t>(i - 1)]);
    if (!ok || !file.WriteEndTag(level, "info"))
        file.Seek(start);
}

// The chain stops at the first failed write and leaves the rewinding to WriteXml. The order is
// fixed: ReadMarkers expects count, x_rel and y_rel as consecutive siblings.
bool Form::WriteMarkers(XmlWriteFile& file, int level)
{
    return file.WriteStartTag(level, "markers") && file.WriteNode(level + 1, "count", static_cast<int>(points_.size())) &&
           file.WriteNode(level + 1, "x_rel", ListOf(points_, &FormPoint::x_rel).c_str(), 1) &&
           file.WriteNode(level + 1, "y_rel", ListOf(points_, &FormPoint::y_rel).c_str(), 1) &&
           file.WriteEndTag(level, "markers");
}

bool Form::WriteOwnXml(XmlWriteFile&, int)
{
    return true;
}
