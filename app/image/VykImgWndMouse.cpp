// The image window's mouse tools: picks, regions, the hand, the zoom rectangle and the overlay.
#include "app/image/VykImgWnd.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"

#include <QMouseEvent>
#include <QRectF>

namespace {

// Ctrl and Shift as the overlay reads the key flags of a press.
unsigned KeyFlags(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 0x4u : 0u) | ((modifiers & Qt::ControlModifier) ? 0x8u : 0u);
}

bool IsPickTool(int tool)
{
    return tool >= ImgWndTools::kWhitePick && tool <= ImgWndTools::kBlackPick;
}

bool IsOverlayTool(int tool)
{
    return tool >= 9 && tool <= 12;
}

} // namespace

SplitViews VykImgWnd::Views() const
{
    const auto& g = view_.View();
    return {g.v1x, g.v1y, g.v1w, g.v1h, g.v2x, g.v2y, g.v2w, g.v2h};
}

void VykImgWnd::mousePressEvent(QMouseEvent* event)
{
    WinPoint p{event->position().toPoint().x(), event->position().toPoint().y()};
    if (event->button() != Qt::LeftButton || MapToViewOne(Views(), cmdProc_ && IsFocusStackActive(), p) == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const WinPoint image = view_.WindowToImageInt(p, false);
    dragging_ = true;
    pressPoint_ = p;
    PressTool(p, image, event);
}

void VykImgWnd::PressTool(WinPoint window, WinPoint image, QMouseEvent* event)
{
    tools.AtPress();
    const int tool = tools.tool;
    if (IsPickTool(tool)) {
        SetToolCursor(IDC_PICK);
        if (tool == ImgWndTools::kWhitePick)
            StorePick(whitePick, image);
        else if (tool == ImgWndTools::kBlackPick)
            StorePick(blackPick, image);
    } else if (tool >= ImgWndTools::kFocusWindow && tool <= ImgWndTools::kImageRegion) {
        view_.Roi(tool - 4).BeginTrack(window);
    } else if (IsOverlayTool(tool)) {
        if (overlay_)
            overlay_->OnLButtonDown(QPointF(image.x, image.y), QPoint(window.x, window.y), KeyFlags(event->modifiers()));
    } else if (tool == ImgWndTools::kHand) {
        SetToolCursor(IDC_OVER_UNSELECTED);
        handAnchor_ = image;
    } else {
        VykRoi& zoomRect = view_.Roi(5);
        zoomRect.SetFromImage(true, 8, 2);
        zoomRect.BeginTrack(window);
    }
}

void VykImgWnd::mouseMoveEvent(QMouseEvent* event)
{
    WinPoint p{event->position().toPoint().x(), event->position().toPoint().y()};
    const bool split = cmdProc_ && IsFocusStackActive();
    const int viewIndex = MapToViewOne(Views(), split, p);
    if (viewIndex == 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    for (int kind = 1; kind <= 5; ++kind) {
        VykRoi& region = view_.Roi(kind);
        if (!region.visible)
            continue;
        region.TrackMouse(p);
        if (region.mode > 0)
            region.Update();
    }
    MoveTool(p, view_.WindowToImageInt(p, false));
    ShowPixelInfo(view_.WindowToImage(p, false));
    if (!cmdProc_)
        return;
    if (split)
        cmdProc_->PostMsg(16, WM_STACK_MOUSE, viewIndex - 1, 0);
    if (tools.tool == ImgWndTools::kFocusWindow && dragging_ && cmdProc_->IsDetailShown()) {
        cmdProc_->UpdateDetailRoi(false);
        if (!cmdProc_->IsDetailMagnified())
            cmdProc_->PostMsg(2, WM_UPDATE_PREVIEW, 0, 0);
    }
}

void VykImgWnd::MoveTool(WinPoint window, WinPoint image)
{
    const int tool = tools.tool;
    if (IsPickTool(tool)) {
        SetToolCursor(IDC_PICK);
    } else if (tool == ImgWndTools::kCropWindow || tool == ImgWndTools::kAutoExposureRegion) {
        SetToolCursor(IDC_DRAW_REGION);
    } else if (IsOverlayTool(tool)) {
        if (overlay_)
            overlay_->OnMouseMove(QPointF(image.x, image.y), QPoint(window.x, window.y));
    } else if (tool == ImgWndTools::kHand) {
        if (!dragging_) {
            SetToolCursor(IDC_OVER_UNSELECTED);
            return;
        }
        SetToolCursor(IDC_OVER_SELECTED);
        const auto& g = view_.View();
        SetViewOrigin(handAnchor_.x + g.originX - image.x, handAnchor_.y + g.originY - image.y);
    }
}

void VykImgWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    WinPoint p{event->position().toPoint().x(), event->position().toPoint().y()};
    MapToViewOne(Views(), cmdProc_ && IsFocusStackActive(), p);
    ReleaseTool(p);
    dragging_ = false;
    EndUsedPicks();
}

void VykImgWnd::EndShapeDrawing()
{
    if (!dragging_ || !IsOverlayTool(tools.tool))
        return;
    if (overlay_)
        overlay_->OnLButtonUp();
    dragging_ = false;
    tools.Select(0);
    update();
}

void VykImgWnd::ReleaseTool(WinPoint window)
{
    const int tool = tools.tool;
    if (IsPickTool(tool)) {
        SetToolCursor(IDC_PICK);
        return;
    }
    if (IsOverlayTool(tool)) {
        if (overlay_)
            overlay_->OnLButtonUp();
        UpdateToolBar();
        return;
    }
    switch (tool) {
    case ImgWndTools::kFocusWindow:
        view_.Roi(1).EndTrack();
        if (cmdProc_ && cmdProc_->IsDetailShown())
            cmdProc_->PostMsg(2, WM_UPDATE_PREVIEW, 0, 0);
        return;
    case ImgWndTools::kCropWindow: {
        view_.Roi(2).EndTrack();
        if (!cmdProc_)
            return;
        const std::array<double, 4> r = view_.GetRelativeCropRect();
        if (cmdProc_->IsLive())
            cmdProc_->StopLive(true);
        const QRectF relative(r[0], r[2], r[1] - r[0], r[3] - r[2]);
        cmdProc_->ClampViewRect(&relative);
        view_.Roi(2).SetFromImage(false, 8, 2);
        tools.Restore();
        cmdProc_->SetAutoExposureRoiMode(true);
        if (cmdProc_->IsLiveStateChanged())
            cmdProc_->StartLive(false);
        return;
    }
    case ImgWndTools::kAutoExposureRegion:
        view_.Roi(3).EndTrack();
        tools.Restore();
        if (!cmdProc_)
            return;
        cmdProc_->AutoExposure();
        view_.Roi(3).SetFromImage(false, 8, 2);
        cmdProc_->SetAutoExposureRoi(0);
        SetCheck(ImgWndBits::kAutoExposureRegion, false);
        cmdProc_->SendMsg(12, WM_NEW_DATA, 0, 0);
        if (CPropertyMeasure* page = cmdProc_->GetMeasurePage(); page && page->Window())
            SetActiveOverlay(page->GetFormManager(), true);
        if (CPropertyFunc* sheet = cmdProc_->GetPropertySheet())
            sheet->fluorescencePage.UpdateExposureEdit();
        UpdateToolBar();
        return;
    case ImgWndTools::kImageRegion:
        view_.Roi(4).EndTrack();
        UpdateToolBar();
        return;
    case ImgWndTools::kHand: SetToolCursor(IDC_OVER_SELECTED); return;
    default: ZoomToRectangle(window); return;
    }
}

void VykImgWnd::ZoomToRectangle(WinPoint release)
{
    VykRoi& zoomRect = view_.Roi(5);
    const auto& g = view_.View();
    const float z = view_.stretch ? view_.zoom.factor
                                  : static_cast<float>(view_.zoom.Nom) / static_cast<float>(view_.zoom.Denom);
    if (float factor = 0; ZoomRectFactor(pressPoint_, release, zoomRect.GetImageRect(), z, g.srcW, g.srcH, factor)) {
        view_.zoom.SetFromFactor(factor);
        if (view_.stretch) {
            if (view_.checked & ImgWndBits::kStretch)
                SetStretch(false);
        } else {
            view_.RecalcView(0, 0, true);
        }
        InvalidateImageArea();
    }
    zoomRect.EndTrack();
    zoomRect.SetFromImage(false, 8, 2);
    UpdateToolBar();
}
