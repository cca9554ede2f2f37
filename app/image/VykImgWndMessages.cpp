// The image window's application messages.
#include "app/image/VykImgWnd.h"

#include "app/dialogs/CDlgAutoWhiteCalib.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"


intptr_t VykImgWnd::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (!cmdProc_)
        return 0;
    switch (msg) {
    case WM_IMG_FORCED: {
        ++forcedFrames;
        img_ = cmdProc_->GetImg(2);
        if (wParam == 1)
            saveAfterPaint = true;
        cmdProc_->ShowStatusText(0);
        bool paint = true;
        if (cmdProc_->IsDetailShown()) {
            cmdProc_->PostMsg(2, WM_UPDATE_PREVIEW, 0, 0);
            paint = !cmdProc_->IsLive();
        } else if (guiMode == 2) {
            cmdProc_->ClearNaviFlag();
            if (cmdProc_->IsNaviRestorePending())
                cmdProc_->PostMsg(0, WM_NAVI_REFRESH, 0, 0);
        }
        if (paint) {
            view_.RecalcView(0, 0, false);
            InvalidateImageArea();
            // Painted at once, so the buffer goes back before the next frame is taken.
            if (isVisible())
                repaint();
        }
        // A hidden or minimised window never holds a credit.
        cmdProc_->RecycleBuffers();
        return 0;
    }
    case WM_IMG_STATUS:
        InvalidateImageArea();
        if (isVisible())
            repaint();
        return 0;
    case WM_RESTORE_ZOOM:
        RestoreZoomFromPreferences();
        return 0;
    case WM_AWB_DONE:
        // Outside a running automatic white balance the result belongs to the calibration
        // dialog.
        if (whitePick.state != 3) {
            if (CDlgAutoWhiteCalib::sInstance)
                CDlgAutoWhiteCalib::sInstance->ShowStep(lParam, wParam);
            return 0;
        }
        if (!cmdProc_->FinishAutoWhiteBalance(wParam, lParam))
            return 0;
        whitePick.state = 0;
        if (wParam == 0)
            ShowPrompt({LoadAppString(IDS_AWB_FAILED)});
        cmdProc_->StartLive(false);
        return 0;
    case WM_IMG_PROCESSED:
        if (wParam == 0 || wParam == 1)
            cmdProc_->ShowLiveImg(wParam != 0);
        else if (wParam == 2)
            cmdProc_->FinishCapture();
        else
            vyk::platform::debugOutput(FormatText("E unknown wParam=%d,\n", static_cast<int>(wParam)));
        return 0;
    case WM_ROI_MOVED:
        OnRoiMoved(wParam);
        return 0;
    default:
        return 0;
    }
}

void VykImgWnd::RestoreZoomFromPreferences()
{
    const VykPreferences& preferences = cmdProc_->GetPreferences();
    view_.SetViewOrigin(preferences.viewPosX, preferences.viewPosY);
    view_.ApplyZoomCode(preferences.zoomCode, preferences.stretchZoom);
    UpdateToolBar();
}

void VykImgWnd::OnRoiMoved(intptr_t wParam)
{
    VykRoi& focus = view_.Roi(1);
    if ((wParam & 2) && !view_.stretch) {
        const WinRect r = focus.GetImageRect();
        const auto& g = view_.View();
        const bool inside = r.left >= g.originX && r.top >= g.originY && r.right <= g.originX + g.srcW &&
                            r.bottom <= g.originY + g.srcH;
        if (!inside) {
            focus.EndTrack();
            for (int kind = 2; kind <= 5; ++kind)
                view_.Roi(kind).EndTrack();
            ShowPrompt({LoadAppString(IDS_REDUCE_ZOOM)});
        }
    }
    focus.posted = false;
}
