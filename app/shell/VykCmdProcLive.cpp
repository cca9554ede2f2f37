// The road of a live frame: starting and stopping live, the intake on the driver threads with
// the skip rule, the hand-over to the worker and the showing and recycling of the converted frame.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kDetailLive = 0x20;
constexpr uint32_t kDetailIntake = 0x10;
constexpr int kLiveWithTrigger = 2014;
constexpr int kMinimumLapseInterval = 3000;
constexpr uint32_t kDisplayPauseMs = 5000;
constexpr unsigned kRecordPause = 0x2000;

// Cut to 32 bits, the count wraps after about 49.7 days, so two ticks must be compared by their
// signed difference, as ShowLiveImg does, never by plain order.
uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool HasData(const puxImg& image)
{
    // One pBw plane is enough, but colour needs all three planes: a record with only red and green
    // set counts as empty.
    return image.pBw != nullptr || (image.pRed != nullptr && image.pGreen != nullptr && image.pBlue != nullptr);
}

void ShowText(int id)
{
    ShowPrompt({LoadAppString(id), PromptButtons::Ok, PromptIcon::Warning, false});
}

} // namespace

bool VykCmdProc::IsLive()
{
    return IsCamReady() && camCtrl_->IsLive();
}

int VykCmdProc::GetLiveState()
{
    return IsCamReady() ? camCtrl_->GetLiveState() : 0;
}

bool VykCmdProc::IsLiveStateChanged()
{
    // StopLive sets the flag to true when it ends a running live with the camera ready, and to
    // false when it finds nothing to stop. After such a stop this returns true until live runs
    // again.
    return IsLive() != liveAtLastStop_;
}

bool VykCmdProc::IsLoadedImageShown()
{
    // StartLive sets the state to 2 and a stop or failed start sets it to 4, so 1 can only come
    // from elsewhere.
    return !IsLive() && imageDisplayState_ == 1;
}

bool VykCmdProc::HasShownImage()
{
    return !IsLive() && imageDisplayState_ != 0;
}

int VykCmdProc::GetSkippedFrameCount()
{
    return skippedFrames_.load();
}

void VykCmdProc::UpdateLiveGui()
{
    if (frame_)
        frame_->UpdateLiveState();
    OnImageWindow([](ImageWindowIF& window) { window.UpdateToolBar(); });
    SendMsg(17, WM_NEW_DATA, 0, 0);
}

bool VykCmdProc::StartLive(bool)
{
    Log("StartLive():                  StartLive()...", LOG_DETAIL, kDetailLive);
    if (!IsCamReady())
        return false;
    if (camCtrl_->IsLive())
        return true;
    // With bit 0 of the record mode set, live is refused without a message if images are displayed
    // after capture or the lapse interval is too short: 2999 is refused, 3000 passes.
    if ((GetRecordMode() & 1) && (IsDisplayAfterCapture() || preferences_.timeLapse[4] < kMinimumLapseInterval))
        return false;
    startingLive_.store(1);
    // Cleared first so that the error read after a failed start belongs to this attempt.
    camCtrl_->ClearLastError();
    if (triggerMode_ == 0) {
        camCtrl_->SetPackSize(2, false);
        camCtrl_->SetPixClock(2, false);
        // The option is switched off only when IsNaviActive() is false and colorPreset_ is 1; the
        // triggered branch always switches it on.
        camCtrl_->SetLibraryOption(IsNaviActive() || colorPreset_ != 1);
    } else {
        camCtrl_->SetPixClock(1, false);
        camCtrl_->SetLibraryOption(true);
    }
    // The ring is reset before the camera starts, because frames can come in on the driver threads
    // from then on.
    ResetBufferRing();
    SetCamParam(0);
    imageDisplayState_ = 2;
    {
        const QSize size = GetLiveSize();
        // The size is captured by value: called off the window's thread, OnImageWindow queues the
        // call, which may then run after this scope has ended.
        OnImageWindow([size](ImageWindowIF& window) { window.ApplyZoomRequest(size.width(), size.height()); });
    }
    capturedImageShown_ = false;
    // Lifts the suppression that an earlier WaitStopLive leaves in force.
    workSignal_.Suppress(false);
    const bool started = camCtrl_->StartLive();
    // Until this is set, UpdateCamImgCC drops incoming frames without counting them as skipped.
    liveRunning_.store(started);
    if (started) {
        if (CPropertyFunc* sheet = Sheet()) {
            // A postponed detach is carried out once, at the first successful start that finds the
            // sheet; without a sheet it stays pending.
            if (measureDetachPending_) {
                measureDetachPending_ = false;
                sheet->measurePage.DetachFromImage(false);
            }
            sheet->measurePage.SwitchScaleMode(imageWndTool_);
        }
    } else {
        ShowText(camCtrl_->GetLastError() == kLiveWithTrigger ? IDS_LIVE_WITH_TRIGGER : IDS_LIVE_START_FAILED);
        camCtrl_->ClearLastError();
        imageDisplayState_ = 4;
    }
    UpdateLiveGui();
    SetAutoExposureLive(true, true);
    if (frame_)
        frame_->ResetFrameTiming();
    // The zero time point means that no frame has been shown yet, so ShowStatusText does not work
    // out a rate across the time live was stopped.
    lastShownFrame_ = {};
    frameCounter_.store(0);
    skippedFrames_.store(0);
    PostStatusInfo(0);
    startingLive_.store(0);
    return started;
}

bool VykCmdProc::StopLive(bool wait)
{
    // With the camera ready but not live there is nothing to stop, and this exit also skips the
    // wait. A camera that is neither ready nor live still goes through the full stop below.
    if (!camCtrl_ || !imgWnd_.Exists() || !frame_ || (!camCtrl_->IsLive() && IsCamReady())) {
        liveAtLastStop_ = false;
        return true;
    }
    if (camCtrl_->IsLive()) {
        SetAutoExposureLive(false, false);
        if (IsCamReady())
            liveAtLastStop_ = true;
    }
    Log("StopLive():                   call 'm_pCamCtrl->StopLive()'...", LOG_DETAIL, kDetailLive);
    // Both flags change before the driver is stopped, so UpdateCamImgCC drops frames that still
    // arrive meanwhile. Clearing stoppingLive_ later does not reopen the intake, since
    // liveRunning_ stays false.
    stoppingLive_.store(true);
    liveRunning_.store(false);
    camCtrl_->StopLive();
    imageDisplayState_ = 4;
    UpdateLiveGui();
    Log("StopLive():                   GUI updated, UpdateStatusLive...", LOG_DETAIL, kDetailLive);
    PostStatusInfo(0);
    stoppingLive_.store(false);
    liveRestarted_ = false;
    if (wait)
        WaitStopLive();
    return true;
}

void VykCmdProc::WaitStopLive()
{
    if (!workerWaiting_.load())
        vyk::platform::debugOutput(FormatText(
            "#####################-VykCmdProc::WaitStopLive: m_Event.PreventFromSet() empty=%d, wait=%d,\n",
            workSignal_.Pending() == 0 ? 1 : 0, 0));
    // Suppressed before polling and left so on return; StartLive and RestartLive lift it.
    workSignal_.Suppress(true);
    int count = 0;
    // Waits until no work is pending and the worker is waiting, but for at most 100 sleeps of 1 ms
    // or slightly more. The method returns either way, so its return alone does not prove that the
    // worker is idle.
    while (count < 100 && (workSignal_.Pending() > 0 || !workerWaiting_.load())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++count;
    }
    if (count > 0)
        vyk::platform::debugOutput(FormatText("#####################-VykCmdProc::WaitStopLive: empty=%d, count=%d, wait=%d,\n",
                                              workSignal_.Pending() == 0 ? 1 : 0, count, workerWaiting_.load() ? 1 : 0));
}

bool VykCmdProc::RestartLive()
{
    // Restarts only the camera stream: unlike StopLive followed by StartLive, it keeps the ring,
    // the frame counters, the display state and the camera settings. Returns false if live is not
    // running.
    if (!IsLive() || !IsCamReady() || !imgWnd_.Exists() || !frame_)
        return false;
    Log("RestartLive():                stop live...", LOG_DETAIL, kDetailLive);
    liveRunning_.store(false);
    camCtrl_->StopLive();
    workSignal_.Suppress(false);
    const bool started = camCtrl_->StartLive();
    liveRunning_.store(started);
    return started;
}

void VykCmdProc::OnImgFailed(intptr_t, intptr_t)
{
    Log("OnImgFailed():                call 'RestartLive()'...", LOG_INFO);
    RestartLive();
}

void VykCmdProc::OnNextImg()
{
    if (!camCtrl_) {
        Log("NextImg():                    ## m_pCamCtrl == NULL ##", LOG_INFO);
        return;
    }
    Log("OnNextImg():                  call 'm_pCamCtrl->NextImg()'...", LOG_DETAIL, kDetailLive);
    Log("OnNextImg():                  ...'m_pCamCtrl->NextImg()' done", LOG_DETAIL, kDetailLive);
}

// --- driver threads ---------------------------------------------------------------------------

bool VykCmdProc::UpdateCamImgCC(puxImg* image)
{
    // A frame dropped here or for lack of credits still returns true; false is kept for a record
    // that is missing or has no pixels.
    if (!liveRunning_.load() || stoppingLive_.load() || (IsRecordRunning() && recordStopFlag_))
        return true;
    if (camCtrl_)
        camCtrl_->SetHold(false);
    if (!capturing_.load())
        Log("UpdateCamImgCC(): caled with m_Capturing = 0", LOG_DETAIL, kDetailIntake);
    if (image == nullptr || !HasData(*image))
        return false;
    // Credits are only read here, not taken. With two free, a frame in trigger mode 1 is skipped
    // and counted, while in another mode it passes.
    const int needed = triggerMode_ == 1 ? 3 : 1;
    if (freeCredits_.load() < needed) {
        skippedFrames_.fetch_add(1);
        return true;
    }
    Log("UpdateCamImgCC(puxImg):       post message 'WM_IMG_FORCED' to FrameWnd", LOG_DETAIL, 0x1000020);
    image->postTick = TickCount();
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    // With a controller present and the queue running, no message is posted from here; OnImgForced
    // can fetch a frame through GetProcImg when its message carries no record.
    if (!camCtrl_ || !wrapper || wrapper->IsQueueStopped()) {
        // The driver rewrites its record next round, while the GUI thread may not have read this
        // one yet: the message carries a copy.
        const puxImg* posted = wrapper ? wrapper->KeepLiveHeader(*image) : image;
        PostMsg(0, WM_IMG_FORCED, triggerMode_ == 1 ? 6 : 4, reinterpret_cast<intptr_t>(posted));
        PostStatusInfo(0);
    }
    return true;
}

bool VykCmdProc::UpdateCamImgAcq(puxImg* image)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    // The orientation goes to the first live buffer record before the pixels are checked, so an
    // image without data passes it on too.
    if (wrapper && image)
        if (puxImg* first = wrapper->GetLiveBuffers())
            first->orientation = image->orientation;
    if (camCtrl_) {
        // Done before the image is checked, so a failed acquisition also ends the hold and the
        // busy state.
        camCtrl_->SetHold(false);
        camCtrl_->ClearAcquisitionBusy();
    }
    if (image && HasData(*image)) {
        Log("UpdateCamImgAcq():            image received ('puxImg')...", LOG_DETAIL, kDetailIntake);
        return true;
    }
    // Leads to OnImgFailed, which restarts live on the GUI side instead of on this driver thread.
    PostMsg(0, WM_IMG_FAILED, 1, reinterpret_cast<intptr_t>(image));
    return false;
}

void VykCmdProc::PostStatusInfo(int)
{
    // Kind 2 needs both running live and a nonzero triggerIn_. The counter advances even when
    // PostImgStatus drops the message because logInfoShown_ is off, so the numbers go on counting.
    const int kind = (liveRunning_.load() && triggerIn_.load() != 0) ? 2 : 1;
    PostImgStatus(kind, frameCounter_.fetch_add(1));
}

void VykCmdProc::PostImgStatus(int kind, intptr_t value)
{
    if (logInfoShown_)
        PostMsg(0, WM_IMG_STATUS, kind, value);
}

// --- GUI thread -------------------------------------------------------------------------------

void VykCmdProc::OnImgForced(intptr_t record, intptr_t kind)
{
    moreImagesWaiting_.store(false);
    auto* image = reinterpret_cast<puxImg*>(record);
    // Without a record the next frame is pulled from the controller, and ShowLiveImg later asks
    // for another round if more are waiting. A record that was posted but arrives after live has
    // stopped is dropped.
    if (image == nullptr && camCtrl_) {
        bool more = false;
        image = camCtrl_->GetProcImg(1, &more);
        moreImagesWaiting_.store(more);
    } else if (image != nullptr && !IsLive()) {
        image = nullptr;
    }
    if (image == nullptr) {
        ReleaseBuffer();
        Log("OnImgForced():                ## pImg == NULL => no image forced ##", LOG_DETAIL, kDetailLive);
        AdvanceBalancePicks();
        return;
    }
    if (kind == 1)
        RunBalancePicks(image);
    // Only kind 1 goes to the worker, and only while no detail is shown; other frames are
    // converted right here.
    if (kind == 1 && threadStarted_.load() && !IsDetailShown()) {
        // The worker takes its own copy of the header when it converts the frame.
        HandLiveImage(image);
        return;
    }
    VykImg* target = nullptr;
    bool kept = false;
    {
        // The header and the pixels it names are read under the converter's lock, which
        // re-creating the camera images takes to free the pixels.
        const TKCriticalSectionAutoBlock hold(imgProc_ ? &imgProc_->GetLock() : nullptr);
        CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
        const puxImg header = wrapper ? wrapper->LiveHeader(image) : *image;
        // With the detail shown the target is the current image, which may lie outside the ring,
        // such as buffer3_. Then the loops over the ring match nothing and no buffer state
        // changes.
        target = IsDetailShown() ? currentImage_.load() : &ring_[static_cast<std::size_t>(fillIndex_.load())].image;
        for (RingBuffer& buffer : ring_)
            if (&buffer.image == target)
                buffer.state.store(kFilling);
        // Without the worker the GUI thread converts the frame the same way.
        kept = wrapper && imgProc_ && !wrapper->SetProcessingIndex(&header);
        // The driver can refill the source while it is being converted, so the check is repeated
        // after ProcessImg and an overwritten result is thrown away.
        if (kept) {
            ProcessImg(&header, target);
            kept = !wrapper->IsBufferOverwritten(&header);
        }
    }
    // ShowLiveImg displays a ring buffer only in the state kProcessed, so the state must be set
    // before that call; a discarded frame frees its buffer.
    for (RingBuffer& buffer : ring_)
        if (&buffer.image == target)
            buffer.state.store(kept ? kProcessed : kFree);
    if (kept)
        ShowLiveImg(false);
    else
        ReleaseBuffer();
}

void VykCmdProc::ShowLiveImg(bool ring)
{
    bool pauseBegun = false;
    const bool live = IsLive();
    if (live) {
        // The pause bit clears the whole record mode and starts a display pause of 5000 ms. The
        // frame that begins the pause is still posted, with 1 as its parameter; ring frames after
        // it are recycled until the pause ends.
        if (recordMode_.load() & kRecordPause) {
            recordMode_.store(0);
            pauseEnd_ = TickCount() + kDisplayPauseMs;
            // The signed difference survives the wrap of the tick count: with an end of
            // 0xFFFFFFF0, a tick of 0xFFFFFFE0 gives -16 and the pause goes on, while 0x10 gives
            // 32 and ends it.
            pauseBegun = true;
        } else if (pauseEnd_ != 0 && static_cast<int32_t>(TickCount() - pauseEnd_) >= 0) {
            pauseEnd_ = 0;
        }
    } else {
        pauseEnd_ = 0;
    }
    const int processed = processedIndex_.load();
    if (ring && IsDetailShown()) {
        // A full-view frame the worker converted before the focus window took over: shown, it
        // would make its ring buffer the display buffer instead of the detail buffer for good.
        RingBuffer& stale = ring_[static_cast<std::size_t>(processed)];
        if (stale.state.load() == kProcessed)
            stale.state.store(kFree);
        ReleaseBuffer();
        return;
    }
    // Adding 2 modulo 3 gives the preceding slot: 0 leads to 2, and 1 to 0. If that slot is still
    // kProcessed its frame was never shown, and it is freed in favour of the newer one.
    RingBuffer& before = ring_[static_cast<std::size_t>((processed + 2) % 3)];
    if (before.state.load() == kProcessed) {
        before.state.store(kFree);
        ReleaseBuffer();
    }
    VykImg* image = ring ? &ring_[static_cast<std::size_t>(processed)].image : currentImage_.load();
    RingBuffer* buffer = nullptr;
    // Stays null when the image is not part of the ring, which the last branches below rely on.
    for (RingBuffer& candidate : ring_)
        if (&candidate.image == image)
            buffer = &candidate;
    if (live && IsAutoExposureAllowed() && !IsDetailShown() && camCtrl_) {
        // For type 14 the exposure step runs on every seventh counted frame, at 7, 14 and so on;
        // for other types it runs on each one.
        const int divider = camCtrl_->GetCamTypeId() == 14 ? 7 : 1;
        if (++aeFrameCounter_ % divider == 0)
            ContinuousAutoExposureStep(image);
    }
    if (buffer && buffer->state.load() == kProcessed) {
        // State, index and current image are all stored before the message is posted, so its
        // receiver finds the new frame in place.
        buffer->state.store(kShown);
        shownIndex_.store(static_cast<int>(buffer - ring_.data()));
        currentImage_.store(image);
        if ((live && pauseEnd_ == 0) || pauseBegun)
            PostMsg(1, WM_IMG_FORCED, pauseBegun ? 1 : 0, 0);
        else
            RecycleBuffers();
    } else if (!buffer && live && image == &buffer3_ && IsDetailShown()) {
        // The focus window's readout: the image window hands it on to the detail window.
        PostMsg(1, WM_IMG_FORCED, 0, 0);
    } else {
        ReleaseBuffer();
    }
    if (moreImagesWaiting_.load())
        PostMsg(0, WM_IMG_WAITING, 0, 0);
}

void VykCmdProc::ShowStatusText(int kind)
{
    VykStatusBar* bar = GetStatusBar();
    if (kind == 0) {
        const auto now = std::chrono::steady_clock::now();
        // The rate comes from the time between two calls: a lap of 50 ms shows 20 frames per
        // second. The time is stored even without a status bar, and the first call after a start
        // only sets it.
        const auto lap = std::chrono::duration<double, std::milli>(now - lastShownFrame_).count();
        const bool first = lastShownFrame_ == std::chrono::steady_clock::time_point{};
        lastShownFrame_ = now;
        if (bar && !first && lap > 0)
            bar->SetFpsText(1000.0 / lap);
        return;
    }
    if (bar && (kind == 1 || kind == 2))
        bar->SetMessageText(kind == 1 ? "'Image name root' must not be empty" : "Ready");
}

void VykCmdProc::ShowStatusMessage(const std::string& text)
{
    if (VykStatusBar* bar = GetStatusBar())
        bar->SetMessageText(text);
}
