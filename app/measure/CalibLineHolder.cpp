/*
 * Turns mouse input into edits of a single calibration line. In draw mode a press restarts the
 * line and moves track its end; in correction mode a press hit-tests the line, and moves then
 * shift one point or the whole line until release. The flags carry the gesture between handlers:
 * kOperation lasts from press to release, kGrabbed until the drag threshold is passed, and kShown
 * stays set from the first press in draw mode.
 */
#include "app/measure/CalibLineHolder.h"

#include "app/measure/GdiObjectCnt.h"
#include "app/measure/OverlayWindow.h"

#include <QPainter>

#include <cstdlib>

CalibLineHolder::CalibLineHolder(GdiObjectCnt* styleCache, CalibLineOutIF* out)
    : cache_(styleCache), line_(this, out)
{
    // Draw returns early while clip_ is empty, so the view and clip region are taken from the
    // window at once.
    FollowWindow();
}

void CalibLineHolder::FollowWindow()
{
    view_ = WindowView(view_);
    clip_ = QRegion(0, 0, view_.visible.Width(), view_.visible.Height());
    if (OverlayWindowIF* window = GetOverlayWindow())
        cache_->RescaleFonts(window->Geometry().imageHeight, window->Geometry().zoom);
}

void CalibLineHolder::SetCorrectionMode(bool on)
{
    flags_ = on ? flags_ | kCorrection : flags_ & ~kCorrection;
    RepaintOverlayWindow();
}

void CalibLineHolder::HitTest(QPoint p)
{
    if (!Has(kShown))
        return;
    // Markers are tested before the outline, so a point inside both regions reshapes the line (2)
    // instead of moving it (1). An unselected line offers no markers.
    const QRegion* markers = line_.IsSelected() ? line_.GetMarkerRegion(&clip_) : nullptr;
    if (markers && markers->contains(p)) {
        hitKind_ = 2;
        SetOverlayWindowCursor(OverlayCursor::CalibrationLine);
        return;
    }
    const QRegion* outline = line_.GetRegion(&clip_);
    if (outline && outline->contains(p)) {
        hitKind_ = 1;
        SetOverlayWindowCursor(line_.IsSelected() ? OverlayCursor::OverSelected : OverlayCursor::OverUnselected);
        return;
    }
    hitKind_ = 0;
    SetOverlayWindowCursor(OverlayCursor::Arrow);
}

void CalibLineHolder::OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned)
{
    const QPoint p = WindowToView(windowPoint);
    if (!Has(kCorrection)) {
        SetOverlayWindowCursor(OverlayCursor::CalibrationLine);
        line_.Restart(p, imagePoint);
        line_.SetSelected(true);
        flags_ |= kOperation | kShown;
        return;
    }
    lastPoint_ = anchor_ = p;
    // HitTest returns without touching hitKind_ while no line is shown, so the kind left from an
    // earlier gesture has to be cleared first.
    hitKind_ = 0;
    HitTest(p);
    if (hitKind_ != 0) {
        flags_ |= kGrabbed | kOperation;
        if (!line_.IsSelected()) {
            line_.SetSelected(true);
            RepaintOverlayWindow();
        }
        hitPoint_ = line_.HitTestPoint(p);
    } else if (Has(kShown) && line_.IsSelected()) {
        line_.SetSelected(false);
        RepaintOverlayWindow();
    }
}

void CalibLineHolder::OnMouseMove(QPointF imagePoint, QPoint windowPoint)
{
    const QPoint p = WindowToView(windowPoint);
    if (!Has(kCorrection)) {
        SetOverlayWindowCursor(OverlayCursor::CalibrationLine);
        if (Has(kOperation)) {
            line_.TrackPoint(imagePoint, p);
            RepaintOverlayWindow();
        }
        return;
    }
    if (Has(kOperation)) {
        // After a press at (100, 100), a move to (104, 104) is ignored and one to (105, 100)
        // starts the drag. lastPoint_ stays at the press meanwhile, so the first step covers the
        // whole distance and the line does not lag behind the mouse.
        if (Has(kGrabbed) && std::abs(p.x() - anchor_.x()) < kDragThreshold &&
            std::abs(p.y() - anchor_.y()) < kDragThreshold)
            return;
        flags_ &= ~kGrabbed;
        if (hitKind_ == 2) {
            line_.MovePoint(p, lastPoint_, hitPoint_);
            SetOverlayWindowCursor(OverlayCursor::CalibrationLine);
        } else {
            line_.MoveBy(p, lastPoint_);
            SetOverlayWindowCursor(OverlayCursor::OverSelected);
        }
        RepaintOverlayWindow();
    } else {
        HitTest(p);
    }
    lastPoint_ = p;
}

void CalibLineHolder::OnLButtonUp()
{
    // A press in correction mode that misses the line sets no kOperation, so its release ends
    // here.
    if (!Has(kOperation))
        return;
    if (Has(kCorrection)) {
        line_.FreeRegions();
        hitPoint_ = -1;
    } else {
        line_.InvalidateRegions();
    }
    flags_ &= ~(kOperation | kGrabbed);
}

void CalibLineHolder::Draw(QPainter* dc)
{
    if (!dc || !Has(kShown) || clip_.isEmpty())
        return;
    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setBrush(Qt::NoBrush);
    dc->setClipRegion(clip_);
    line_.Draw(*dc, &clip_, Has(kCorrection));
    dc->restore();
}

void CalibLineHolder::OnViewChanged()
{
    FollowWindow();
    if (Has(kShown)) {
        line_.UpdateRegions();
        RepaintOverlayWindow();
    }
}
