#include "app/shell/LiveStandIns.h"

#include "app/camera/CPuxCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "platform/debug/DebugOutput.h"

intptr_t LiveFrameStandIn::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_IMG_WAITING) {
        cmdProc_->OnImgForced(0, 1);
    } else if (msg == WM_IMG_FAILED) {
        cmdProc_->OnImgFailed(wParam, lParam);
    } else if (msg == WM_IMG_FORCED && (wParam == 4 || wParam == 6)) {
        received.fetch_add(1);
        auto* image = reinterpret_cast<const puxImg*>(lParam);
        CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
        if (!wrapper || !wrapper->HandleLiveImageFromQueue(image))
            return 0;
        const int needed = wParam == 6 ? 3 : 1;
        if (cmdProc_->GetFreeBufferCount() < needed || cmdProc_->TakeBuffer() != 0) {
            vyk::platform::debugOutput("VykFrame::OnImgForced: no free buffer, image refused\n");
            refused.fetch_add(1);
            return 0;
        }
        handedOver.fetch_add(1);
        cmdProc_->OnImgForced(lParam, 1);
    }
    return 0;
}

intptr_t LiveImageStandIn::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg == WM_IMG_PROCESSED && (wParam == 0 || wParam == 1)) {
        processed.fetch_add(1);
        cmdProc_->ShowLiveImg(wParam == 1);
    } else if (msg == WM_IMG_FORCED) {
        lastShown = cmdProc_->GetImg(2);
        shown.fetch_add(1);
        cmdProc_->RecycleBuffers();
    }
    return 0;
}
