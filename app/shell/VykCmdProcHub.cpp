// The command processor's side of the posting hub: target ids to receivers, PostMsg, SendMsg
// and GetWnd.
#include "app/dialogs/CPicGalleryView.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykMsgHub.h"

namespace {

// How a target id is served when nothing could be delivered.
intptr_t unservedResult(int target)
{
    return (target == 0 || target == 1 || target == 2 || target == 8) ? 0 : target;
}

bool isCameraEvent(unsigned msg)
{
    return msg == WM_NEW_CAMERA || msg == WM_REMOVE_CAMERA;
}

} // namespace

CPropertyFunc* VykCmdProc::Sheet() const
{
    return frame_ ? frame_->PropertySheet() : nullptr;
}

VykMsgTarget VykCmdProc::PageTarget(int id) const
{
    CPropertyFunc* sheet = Sheet();
    if (!sheet)
        return {};
    switch (id) {
    case 12:
        return VykMsgTarget(&sheet->exposurePage);
    case 13:
        return VykMsgTarget(&sheet->fluorescencePage);
    case 14:
        return VykMsgTarget(&sheet->measurePage);
    case 15:
        return VykMsgTarget(&sheet->capturePage);
    case 16:
        return VykMsgTarget(&sheet->focusStackPage);
    case 17:
        return VykMsgTarget(&sheet->colorPage);
    case 18:
        return VykMsgTarget(&sheet->toolsPage);
    case 19:
        return VykMsgTarget(&sheet->textStampPage);
    default:
        return {};
    }
}

// The receiver of a hub target id (target 3 is the gallery pane).
VykMsgTarget VykCmdProc::ResolveTarget(int id) const
{
    switch (id) {
    case 0:
        return frame_ ? frame_->FrameTarget() : VykMsgTarget();
    case 1:
        return imgWnd_;
    case 2:
        return frame_ ? frame_->ControlView() : VykMsgTarget();
    case 3:
        return frame_ ? frame_->GalleryPane() : VykMsgTarget();
    case 5: {
        CPropertyFunc* sheet = Sheet();
        return sheet ? VykMsgTarget(sheet->toolsPage.scanCalibDialog) : VykMsgTarget();
    }
    case 6: {
        CPropertyFunc* sheet = Sheet();
        return sheet ? VykMsgTarget(sheet->fluorescencePage.sceneDialog) : VykMsgTarget();
    }
    case 8:
        return naviWnd_;
    default:
        return PageTarget(id);
    }
}

intptr_t VykCmdProc::PostMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    bool deliver = false;
    const VykMsgTarget receiver = ResolveTarget(target);
    switch (target) {
    case 2:
    case 3:
        deliver = receiver.Exists();
        break;
    case 0:
    case 1:
    case 5:
    case 8:
        deliver = receiver.IsWindow();
        break;
    default:
        deliver = target >= 12 && target <= 18 && receiver.IsWindow();
        break;
    }
    if (deliver && target == 0 && holdLiveUpdates_.load() && isCameraEvent(msg))
        return 0;
    if (deliver && VykMsgHub::Post(receiver, msg, wParam, lParam))
        return 1;
    return unservedResult(target);
}

intptr_t VykCmdProc::SendMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    bool deliver = false;
    const VykMsgTarget receiver = ResolveTarget(target);
    switch (target) {
    case 0:
    case 1:
    case 2:
        deliver = receiver.Exists();
        break;
    case 5:
    case 6:
    case 8:
        deliver = receiver.IsWindow();
        break;
    default:
        deliver = target >= 12 && target <= 19 && receiver.IsWindow();
        break;
    }
    if (!deliver)
        return unservedResult(target);
    if (target == 0 && holdLiveUpdates_.load() && isCameraEvent(msg))
        return 0;
    return VykMsgHub::Send(receiver, msg, wParam, lParam);
}

// Window ids of GetWnd (3 is the splitter pane here); without `evenWithoutWindow` only windows
// that exist are returned.
QObject* VykCmdProc::GetWnd(int id, bool evenWithoutWindow)
{
    VykMsgTarget window;
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 5:
        window = ResolveTarget(id);
        break;
    case 3:
        window = frame_ ? frame_->SplitterPane() : VykMsgTarget();
        break;
    case 7:
        window = frame_ ? frame_->DetailWindow() : VykMsgTarget();
        break;
    case 10:
        window = Sheet() ? VykMsgTarget(Sheet()) : VykMsgTarget();
        break;
    default:
        window = (id >= 12 && id <= 19) ? PageTarget(id) : VykMsgTarget();
        break;
    }
    if (!window.Exists() || (!evenWithoutWindow && !window.IsWindow()))
        return nullptr;
    return window.Object();
}
