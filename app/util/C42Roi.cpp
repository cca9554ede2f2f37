/*
 * Drives the mouse dragging of a rectangle over its owner window. BeginTrack hit-tests the press
 * and picks a mode, TrackMouse confines each further point and passes it to Track, and EndTrack
 * sets the mode back to 0. StepRect computes the new rectangle; Track then asks the owner to
 * repaint, and Draw records in drawn what was painted. HitTest reads only outer and inner, so
 * UpdateHitZones has to follow a change of rect or margin.
 */
#include "app/util/C42Roi.h"

#include "app/util/C42Log.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

// The last point that lay inside a region's area; one for all regions (GUI thread only).
std::optional<WinPoint> lastValidPoint;

// Needed where the margins overlap: a rectangle from 10 to 14 with margin 3 has inner edges 13 and
// 11, which become 11 and 13.
WinRect Ordered(WinRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

} // namespace

C42Roi::C42Roi()
{
    UpdateHitZones();
}

void C42Roi::LogRect(const char* prefix) const
{
    char text[160];
    std::snprintf(text, sizeof text, "%-30srect: t=%i, l=%i, b=%i, r=%i", prefix, rect.top, rect.left, rect.bottom,
                  rect.right);
    C42Log::GetInstance().Write(text, LOG_DETAIL, 0x200);
}

void C42Roi::Draw(DashCanvas& dc)
{
    if (!drawEnabled || !visible)
        return;
    LogRect("Draw():");
    const WinPoint tl{rect.left, rect.top}, tr{rect.right, rect.top};
    const WinPoint bl{rect.left, rect.bottom}, br{rect.right, rect.bottom};
    DrawDashedLine(dc, tl, tr, true);
    DrawDashedLine(dc, tr, br, true);
    DrawDashedLine(dc, br, bl, true);
    DrawDashedLine(dc, bl, tl, true);
    // The next Track call repaints this outline as the old one.
    drawn = rect;
    eraseFirst = false;
}

void C42Roi::SetRect(const WinRect& r)
{
    rect = r;
    UpdateHitZones();
}

void C42Roi::EndTrack()
{
    if (visible)
        mode = 0;
}

void C42Roi::UpdateHitZones()
{
    outer = Ordered({rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin});
    inner = Ordered({rect.left + margin, rect.top + margin, rect.right - margin, rect.bottom - margin});
}

int C42Roi::HitTest(WinPoint p) const
{
    if (!visible)
        return kHidden;
    if (p.y < outer.top || p.y > outer.bottom || p.x < outer.left || p.x > outer.right)
        return kOutside;
    // The row is settled first, then the column refines it, and the bottom turns left or right
    // into a corner. With the default rectangle and margin, inner runs from 4 to 47, so point (2,
    // 49) goes from kLeft to kBottomLeft. As inner is ordered, no point is beyond two opposite
    // edges.
    const int c = p.y < inner.top ? kTop : 0;
    int d = c;
    if (p.x < inner.left)
        d = c != 0 ? kTopLeft : kLeft;
    if (p.x > inner.right)
        d = d != 0 ? kTopRight : kRight;
    if (p.y > inner.bottom)
        return d == kLeft ? kBottomLeft : d == kRight ? kBottomRight : kBottom;
    return d != 0 ? d : kInside;
}

void C42Roi::UpdateCursor(WinPoint p)
{
    if (!visible || !owner)
        return;
    RoiCursor cursor = RoiCursor::Arrow;
    const int hit = HitTest(p);
    // kNew wins over the other flags. With move and resize both allowed, the inside shows the move
    // cursor and the border the resize shapes.
    if (flags & kNew)
        cursor = RoiCursor::Arrow;
    else if ((flags & kMove) && hit == kInside)
        cursor = RoiCursor::SizeAll;
    else if (flags & kResize) {
        if (hit == kTop || hit == kBottom)
            cursor = RoiCursor::SizeVer;
        else if (hit == kLeft || hit == kRight)
            cursor = RoiCursor::SizeHor;
        else if (hit == kTopLeft || hit == kBottomRight)
            cursor = RoiCursor::SizeFDiag;
        else if (hit == kTopRight || hit == kBottomLeft)
            cursor = RoiCursor::SizeBDiag;
    }
    owner->SetRoiCursor(cursor);
}

void C42Roi::BeginTrack(WinPoint p)
{
    if (!visible)
        return;
    // rect and margin are public and may have been written directly, so the zones are refreshed
    // before the test.
    UpdateHitZones();
    lastHit = HitTest(p);
    if (!(flags & kNew) && lastHit == kOutside)
        return;
    started = true;
    // A new rectangle is begun only when kNew is the sole flag.
    if (flags == kNew) {
        start = p;
        grab = {0, 0};
        mode = kNew;
    } else {
        grab = {p.x - rect.left, p.y - rect.top};
        if ((flags & kMove) && lastHit == kInside)
            mode = kMove;
        // Relies on the order of Hit: the codes above kInside are the edges and corners.
        if ((flags & kResize) && lastHit > kInside)
            mode = kResize;
    }
    UpdateCursor(p);
}

void C42Roi::TrackMouse(WinPoint p)
{
    if (!visible)
        return;
    if (mode > 0) {
        drawEnabled = true;
        p = ClampPoint(p);
        const int result = Track(p);
        // Only a cut or pushed-back rectangle is reported. While posted is true further results
        // are held back, and no method here clears it.
        if (result != 0 && owner && !posted) {
            owner->PostRoiMoved(result);
            posted = true;
        }
        UpdateHitZones();
    }
    UpdateCursor(p);
}

WinRect C42Roi::Area() const
{
    if (useLimit)
        return limit;
    return owner ? owner->ClientRect() : WinRect{};
}

// Outside the area the mouse cursor is moved back to the last point that lay inside, and the drag
// goes on from there. Before there is such a point, the top left corner of the area serves.
WinPoint C42Roi::ClampPoint(WinPoint p)
{
    const WinRect area = Area();
    if (!lastValidPoint)
        lastValidPoint = WinPoint{area.left, area.top};
    if (area.Contains(p)) {
        lastValidPoint = p;
        return p;
    }
    if (owner)
        owner->MoveCursorTo(*lastValidPoint);
    return *lastValidPoint;
}

int C42Roi::StepRect(WinPoint p)
{
    WinRect r = rect;
    if (mode == kNew) {
        r = {start.x, start.y, p.x, p.y};
    } else if (mode == kResize && lastHit > kInside) {
        // grab is the mouse offset from the top left corner, so e and f are where that corner
        // would go, and e - rect.left is the mouse movement. With left 10, right 50 and a press at
        // 49, grab.x is 39; moving to 54 gives e = 15 and right = 55.
        const int e = p.x - grab.x;
        const int f = p.y - grab.y;
        switch (lastHit) {
        case kTopLeft: r.left = e; r.top = f; break;
        case kTop: r.top = f; break;
        case kLeft: r.left = e; break;
        case kTopRight: r.right += e - rect.left; r.top = f; break;
        case kRight: r.right += e - rect.left; break;
        case kBottomLeft: r.left = e; r.bottom += f - rect.top; break;
        case kBottom: r.bottom += f - rect.top; break;
        case kBottomRight: r.right += e - rect.left; r.bottom += f - rect.top; break;
        default: break;
        }
    } else if (mode == kMove && lastHit == kInside) {
        r = {p.x - grab.x, p.y - grab.y, p.x - grab.x + rect.Width(), p.y - grab.y + rect.Height()};
    }
    int result = 0;
    // The size is cut before the shift, since no shift could bring an oversized rectangle inside
    // on both sides. kSizeCut is assigned, not added, so cutting both directions still gives 1,
    // and adding kPushedBack makes 3.
    const WinRect area = Area();
    if (area.Width() < r.Width()) {
        r.right = r.left + area.Width() - 1;
        result = kSizeCut;
    }
    if (area.Height() < r.Height()) {
        r.bottom = r.top + area.Height() - 1;
        result = kSizeCut;
    }
    int dx = 0;
    if (r.left < area.left)
        dx = area.left - r.left;
    if (r.right > area.right)
        dx = area.right - r.right;
    int dy = 0;
    if (r.bottom > area.bottom)
        dy = area.bottom - r.bottom;
    else if (r.top < area.top)
        dy = area.top - r.top;
    if (r.left < area.left || r.right > area.right || r.top < area.top || r.bottom > area.bottom)
        result += kPushedBack;
    r.Offset(dx, dy);
    rect = r;
    // Taken again because the top left corner may have moved otherwise than the mouse; the next
    // step then measures from the rectangle as it now is.
    grab = {p.x - rect.left, p.y - rect.top};
    return result;
}

int C42Roi::Track(WinPoint p)
{
    if (!visible || mode == 0 || !HasOwnerWindow())
        return 0;
    // Read before started is cleared below; the first step of a new rectangle requests only the
    // new outline.
    const bool firstOfNew = mode == kNew && started;
    const int result = StepRect(p);
    // The paint handler draws the outline from the state: the old one and the new one are
    // repainted in place of erasing and drawing on the screen.
    if (!firstOfNew) {
        eraseFirst = true;
        owner->UpdateOutline(drawn);
    }
    owner->UpdateOutline(rect);
    started = false;
    LogRect("UpdateRoi():");
    return result;
}

bool C42Roi::CenterRect()
{
    if (!HasOwnerWindow())
        return false;
    const WinRect area = Area();
    // Shifts by the distance of the midpoints and keeps the size: area 0 to 99 and rectangle 1 to
    // 50 have midpoints 49 and 25, so it moves by 24 to 25..74.
    const int cx = (area.left + area.right) / 2 - (rect.left + rect.right) / 2;
    const int cy = (area.top + area.bottom) / 2 - (rect.top + rect.bottom) / 2;
    rect.Offset(cx, cy);
    UpdateHitZones();
    return true;
}
