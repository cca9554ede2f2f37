// The callbacks that reach the command processor and the windows: through the command
// processor's thread-safe entry points and posted application messages only, never by waiting
// for the GUI thread.
#include "app/camera/VykCamCB.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Log.h"

#include <QObject>

#include <cstdio>

namespace {

// The progress bar's messages: its range (lParam the upper end) and its position (wParam).
constexpr unsigned kProgressRange = 1025;
constexpr unsigned kProgressPosition = 1026;
constexpr int kScanCalibDialog = 5;

}  // namespace

void VykCamCB::callback_init(int32_t status, intptr_t user, int32_t, int32_t, uint32_t idLo, uint32_t idHi)
{
    char text[64];
    std::snprintf(text, sizeof(text), "callback_init(): status=%i", int(status));
    C42Log::GetInstance().Write(text, LOG_DETAIL, 0x6);
    auto* controller = reinterpret_cast<VykCamCtrl*>(user);
    VykCmdProcIF* cmdProc = controller ? controller->GetCmdProc() : nullptr;
    if (!cmdProc) {
        return;
    }
    if (status == 2) {
        cmdProc->NewCam(idLo, idHi);
    } else if (status == 3) {
        cmdProc->RemoveCam(idLo, idHi);
    }
}

// Posted, not sent: the library's thread never waits for the GUI thread, which may itself be
// waiting for the download. The range carries the whole 32-bit total.
int32_t VykCamCB::callback_download(int32_t done, int32_t total, int32_t, intptr_t user)
{
    const VykMsgTarget target = VykMsgTarget::Of(reinterpret_cast<QObject*>(user));
    if (!target.Exists()) {
        return 0;
    }
    if (done == total) {
        VykMsgHub::Post(target, WM_DOWNLOAD_DONE, 0, 0);
    } else {
        VykMsgHub::Post(target, kProgressRange, 0, total);
        VykMsgHub::Post(target, kProgressPosition, done, 0);
    }
    return 0;
}

int32_t VykCamCB::callback_scancalib(int32_t phase, int32_t step, int32_t count, intptr_t)
{
    char text[96];
    std::snprintf(text, sizeof(text), "callback_scancalib(): compute=%i, step=%i, all=%i", int(phase), int(step),
                  int(count));
    C42Log::GetInstance().Write(text, LOG_DETAIL, 0x1000);
    VykCmdProcIF* cmdProc = GetVykCmdProc();
    if (cmdProc->IsScanCalibCancelled()) {
        cmdProc->PostMsg(kScanCalibDialog, WM_SCANCALIB_STEP, 1, 0);
        return 1;
    }
    intptr_t progress = 0;
    if (phase == 0) {
        progress = step + count * 100 + 1000000;
    } else if (phase == 1) {
        progress = step + count * 1000 + 2000000;
    }
    cmdProc->PostMsg(kScanCalibDialog, WM_SCANCALIB_STEP, progress, 0);
    return 0;
}
