// Single images outside live view: one acquisition through the controller, its wait with a
// time-out derived from the exposure, the conversion into a camera buffer, and the refreshes
// built on it.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/shell/ImageWindowIF.h"
#include "app/util/C42Log.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <thread>

namespace {

constexpr int kPollMs = 10;

// Keeps the event loop serviced while the acquisition runs; input events wait until it ends.
void ServiceEventsAndSleep(int milliseconds)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

int VykCmdProc::GetFrameSkip()
{
    const bool applies = liveRunning_.load() && colorPreset_ == 1 && !IsDetailMagnified() &&
                         !IsNaviActive() && triggerMode_ == 0 && !marginProcessed_;
    return applies ? frameSkip_.load() : 0;
}

bool VykCmdProc::AcquireImg(VykImg* out, int source)
{
    if (acquiring_ || !camCtrl_ || !camCtrl_->AcquireImg())
        return false;
    acquiring_ = true;
    acquireCancelled_.store(false);
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{acquiring_};

    const double timeout = 2.2 * GetEffectiveExposure() + 20000.0;
    double elapsed = 0;
    const int removals = cameraRemovals_;
    while (camCtrl_->GetAcqDoneBits() & 1) {
        (acquireSleep_ ? acquireSleep_ : ServiceEventsAndSleep)(kPollMs);
        elapsed += kPollMs;
        int trigger = 0;
        const bool triggered = camCtrl_->GetTriggerIn(&trigger) && trigger != 0;
        // A triggered wait has no time-out; it ends when the camera goes or the user cancels.
        // A camera removed meanwhile (the wait serves the main frame's messages) takes its image
        // with it, whichever camera the connection took up since.
        if (removals != cameraRemovals_) {
            camCtrl_->ClearAcquisitionBusy();
            Log("AcquireImg():                 -- wait for image cancelled (acquisition stopped) --", LOG_INFO);
            return false;
        }
        if (acquireCancelled_.load() || !camCtrl_->IsCamReady()) {
            camCtrl_->StopAcquisition();
            camCtrl_->ClearAcquisitionBusy();
            Log("AcquireImg():                 -- wait for image cancelled (acquisition stopped) --", LOG_INFO);
            return false;
        }
        if (!triggered && elapsed > timeout) {
            camCtrl_->StopAcquisition();
            camCtrl_->ClearAcquisitionBusy();
            Log("AcquireImg():                 -- timeout during wait for image (acquisition stopped) --", LOG_INFO);
            return false;
        }
    }

    VykImg* target = currentImage_.load();
    const puxImg* image = nullptr;
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (camCtrl_->IsPuxSupported() && wrapper)
        image = wrapper->GetLiveBuffers();
    else
        vyk::platform::debugOutput("ERROR: VykCamCtrl::GetCamImg nType=0,\n");
    if (out == nullptr)
        return true;
    if (image == nullptr || !imgProc_ || !imgProc_->ProcessImg(target, image, 8, 3))
        return false;
    for (RingBuffer& buffer : ring_)
        if (&buffer.image == target)
            buffer.state.store(kProcessed);
    VykImg* chosen = target;
    if (source == 0 || (source != 1 && source != 2 && IsCapturing()))
        chosen = &captureBuffer_;
    else if (source == 1 || (source != 2 && IsDetailShown()))
        chosen = &buffer3_;
    return out == chosen || out->Copy(*chosen);
}

bool VykCmdProc::RefreshImg(int resolution, int count)
{
    if (!initialised_.load() || !camCtrl_)
        return false;
    const int previous = GetResMode();
    const int wanted = resolution == 2 ? previous : resolution == 0 ? GetCaptureRes() : GetLiveRes();
    const bool switched = wanted != previous;
    bool result = !switched || SetCamParam(wanted);
    if (result) {
        Log("RefreshImg():                 'AcquireImg()'...", LOG_DETAIL);
        VykImg* buffer = currentImage_.load();
        for (int i = 0; i < count; ++i)
            result = AcquireImg(buffer, 2);
        if (result) {
            if (resolution != 0 && resolution != 2 && !IsNaviActive() && !IsMarginProcessed())
                buffer->borderWidth = frameSkip_.load();
            OnImageWindow([](ImageWindowIF& window) { window.UpdateImage(); });
            Log("RefreshImg():                 ...window updated", LOG_DETAIL);
        }
    }
    if (switched) {
        startingLive_.store(1);
        SetCamParam(previous);
        startingLive_.store(0);
    }
    return result;
}

bool VykCmdProc::RefreshImg(int mode)
{
    return RefreshImg(mode, 1);
}

bool VykCmdProc::RefreshFocusImg()
{
    if (IsDetailMagnified()) {
        EnableDetail(2);
        return EnableDetail(5);
    }
    vyk::platform::debugOutput("RefreshFocusImg():            ## invalid live state ##\n");
    return false;
}
