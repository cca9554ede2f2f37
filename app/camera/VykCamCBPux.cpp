// The driver library's callbacks: they run on the driver's threads, stamp and index images and
// reach the command processor through its thread-safe entry points only.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "platform/debug/DebugOutput.h"

#include <atomic>
#include <chrono>

namespace {

constexpr unsigned kCameraArrived = 0x8009;
constexpr unsigned kCameraRemoved = 0x800A;

std::atomic<uint32_t> g_frameNumber{0};

uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void VykCamCB::callback_pux(int32_t event, intptr_t user, uint32_t value1, uint32_t value2)
{
    auto* wrapper = reinterpret_cast<CPuxCtrl*>(user);
    if (!wrapper)
        return;
    wrapper->SetInitValues(value1, value2);
    if (event != 2 && event != 3)
        return;
    if (VykCmdProcIF* cmdProc = wrapper->CmdProc())
        cmdProc->PostMsg(0, event == 2 ? kCameraArrived : kCameraRemoved, 1, 0);
}

int32_t VykCamCB::callback_pux_image(int32_t status, puxImg* image, intptr_t user)
{
    auto* wrapper = reinterpret_cast<CPuxCtrl*>(user);
    const int runMode = (wrapper && wrapper->IsInitialized()) ? wrapper->GetRunqMode() : -1;
    if (status != 0 && status != 3)
        return 1;
    if (!image) {
        vyk::platform::debugOutput("  Puxorin-cb: pImg=NULL,\n");
        return 1;
    }
    if (!wrapper)
        return 1;
    VykCamCtrl* owner = wrapper->GetOwner();
    // The record is the driver's, rewritten next round; live readers get a copy of it taken
    // after these stamps (UpdateCamImgCC), never the record itself.
    if (owner && owner->IsUsbCam())
        image->frameNumber = ++g_frameNumber;
    VykCmdProcIF* cmdProc = wrapper->CmdProc();
    if (runMode == 0) {
        if (cmdProc)
            cmdProc->UpdateCamImgAcq(image);
    } else if (runMode == 1 || runMode == 5) {
        image->completionTick = TickCount();
        wrapper->SetCompletionIndex(image);
        if (cmdProc)
            cmdProc->UpdateCamImgCC(image);
    }
    return 1;
}

int32_t VykCamCB::callback_pux_progress(uint32_t, uint32_t, double* values, uint32_t quality, int32_t result,
                                        void* context)
{
    int code = 1;
    if (result == 0)
        code = 0;
    else if (result == '-')
        code = 52;
    else if (result == '.')
        code = 51;
    auto* wrapper = static_cast<CPuxCtrl*>(context);
    if (VykCmdProcIF* cmdProc = wrapper ? wrapper->CmdProc() : nullptr)
        cmdProc->callback_awbFromImage(code, values, static_cast<int>(quality));
    return (code == 51 || code == 52) ? 0 : 1;
}
