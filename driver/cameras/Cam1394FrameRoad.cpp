// The road of a FireWire frame back to the client: the camera access library's statuses on its
// threads, the message list and the frame-status queue, the worker that hands frames and errors
// to the client's completion procedure, the error policy with its restart of live
// acquisitions, and the per-frame hooks.
#include "driver/cameras/Cam1394Basic.h"

#include "driver/api/CallbackTrace.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/api/timing.h"
#include "driver/cameras/ColorSamples.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/SignalSets.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <thread>

namespace vyk::driver {

namespace {

constexpr unsigned kTraceCompletion = 127;
constexpr unsigned kTraceAbort = 19;
constexpr auto kRestartDelay = std::chrono::milliseconds(20);

// The orientation of a delivered image, and its valid-bit mask from its bits per sample when the
// library's record carries none.
void describeShot(puxImg& shot, const LUMX_IMAGE& image)
{
    shot.orientation = image.Channels == uint32_t(LUMX_CHANNELS_DIB) ? 2 : 1;
    // A 12-bit image gets 0xFFF. A depth of 0 or above 16 leaves the mask at zero.
    if (shot.bitmask == 0 && image.BitsPerSample >= 1 && image.BitsPerSample <= 16) {
        shot.bitmask = (1u << image.BitsPerSample) - 1;
    }
}

// Only these states can take the restart branch of HandleAcquisitionError.
bool isLiveState(int32_t state) { return state == 1 || (state >= 5 && state <= 7); }

// Statuses that only mark the way of a frame (the library reports them as they come).
bool isProgressStatus(int32_t status)
{
    return status == LUMX_FRAME_STATUS_IDLE || status == LUMX_FRAME_STATUS_EXPOSURE_START ||
           status == LUMX_FRAME_STATUS_END_SENSOR;
}

}  // namespace

void Cam1394AcquisitionCallback(int32_t status, LUMX_IMAGE* image, intptr_t user)
{
    if (auto* camera = reinterpret_cast<Cam1394Basic*>(user)) {
        camera->OnFrameStatus(status, image);
    }
}

int32_t Cam1394MessageCallback(int32_t code, void* user)
{
    if (auto* camera = static_cast<Cam1394Basic*>(user)) {
        return camera->OnQueueMessage(uint32_t(code));
    }
    return 0;
}

puxImg* Cam1394Basic::EmptyImage()
{
    // Without behaviour bit 0 the client gets a null pointer. With it, one shared record is wiped
    // and handed out again on each call, so its content lasts only until the next one.
    if ((behaviour_ & 1) == 0) {
        return nullptr;
    }
    acquisition_.emptyImage = puxImg{};
    acquisition_.emptyImage.Version = PUX_VERSION_300V;
    acquisition_.emptyImage.Bytes = sizeof(puxImg);
    return &acquisition_.emptyImage;
}

// False means only that no procedure is set; the client's own result goes to the trace and does
// not steer the driver. The callers here hold a delivery guard around the call.
bool Cam1394Basic::CallCompletion(int32_t status, puxImg* image)
{
    puxCompletionProc procedure = acquisition_.completion;
    if (!procedure) {
        return false;
    }
    if (TraceEntryEnabled(kTraceCompletion)) {
        TraceCompletionEntry(status, image);
    }
    const int32_t result = procedure(status, image, acquisition_.completionUser);
    if (TraceExitEnabled(kTraceCompletion)) {
        TraceCompletionExit(status, result);
    }
    return true;
}

void Cam1394Basic::CompleteDirectly(int32_t status)
{
    // Called on the library's thread for statuses that carry no image. If the guard is not held,
    // or an abort is under way, the status is dropped; nothing queues it for later.
    FrameDeliveryGuard guard(acquisition_.deliveries, true);
    if (guard.Held() && !acquisition_.aborting.load()) {
        CallCompletion(status, EmptyImage());
    }
}

// Turns the shot's ticks into microseconds. The order of the branches matters: types 4 and 5 keep
// their own conversion even when the high-resolution feature is set, and types 17 and 18 reach
// theirs only without that feature.
uint32_t Cam1394Basic::FrameExposureTime(const puxImg& shot)
{
    const int32_t type = type_.load();
    // Mode, transfer code and timing are read under one lock, so that a parameter change cannot
    // mix old and new values in one result.
    std::lock_guard lock(parameterMutex_);
    const int32_t mode = acquisParams_.mode;
    const int32_t transfer = acquisParams_.ccdtransferCode;
    uint32_t us = 0;
    if (type == 4) {
        us = TicksToMicroSecondsWithOffset(shot.stdTicks, 4, mode, transfer != 0, uint32_t(exposureTiming_.LineParam));
    } else if (type == 5) {
        us = TicksToMicroSecondsForRecord({shot.stdTicks, 5, mode, transfer != 0, timingWords_[0], timingWords_[1]});
    } else if (typeInfo_.SupportedFeatures[puxFeatHighExposureResolution]) {
        us = TtToMicroSecondsByType(type, shot.stdTicks, shot.addTicks, mode, transfer > 0);
    } else if (type == 17 || type == 18) {
        us = exposureTiming_.TicksToTimeForMode(shot.stdTicks);
    } else {
        us = TicksToMicroSecondsByType(shot.stdTicks, type, mode, transfer != 0);
    }
    const uint32_t binning = type_info::FindMode(typeInfo_, mode).BinningFactor;
    // With the correction on, a factor of 2 turns 500 into 1000 microseconds. A factor of 0 would
    // wipe the time out, so it is passed over.
    if (exposureTiming_.BinningCorrection && binning != 0) {
        us *= binning;
    }
    return us;
}

int32_t Cam1394Basic::FrameColorMask(int32_t mode) const
{
    // A type without a colour mask answers 0 before type 5 is looked at. For type 5 the mode
    // decides: mode 5 gives 3, mode 6 gives 2.
    if (typeInfo_.ColorMask == 0) {
        return 0;
    }
    if (type_.load() == 5) {
        return mode > 5 ? 2 : 3;
    }
    return typeInfo_.ColorMask;
}

void Cam1394Basic::OnFrameStatus(int32_t status, LUMX_IMAGE* image)
{
    // A status that breaks out of the switch ends as a frame error below. That includes an arrival
    // without an image and a status unknown here; the plain progress marks return first.
    switch (status) {
    case LUMX_FRAME_STATUS_PROCESS_END:
        if (image) {
            OnFrameProcessed(*image);
        }
        // The unit's commands do not go out from inside the library's frame callback.
        if (type_info::FindMode(typeInfo_, AcquisitionRecord().mode).ShotType > 1) {
            // Posted straight to the queue without a list entry, since the handler of this message
            // takes none; an entry left behind would be mistaken for a frame by the next
            // DeliverFrame.
            FrameStatusQueue().Post(kScannerRest);
        }
        return;
    case LUMX_FRAME_STATUS_TRANSFER_END:
    case LUMX_FRAME_STATUS_SCAN_EQUOUTOFRANGE:
    case LUMX_FRAME_STATUS_BLOCK20:
        if (image) {
            OnFrameArrived(status, *image);
            return;
        }
        break;
    case LUMX_FRAME_STATUS_TRANSFER_START:
        CompleteDirectly(6);
        return;
    case LUMX_FRAME_STATUS_BLOCK0 + 2:
        if (triggerFeature_.IsTriggerActive()) {
            CompleteDirectly(4);
        }
        return;
    case LUMX_FRAME_STATUS_BLOCK0 + 6:
        CompleteDirectly(5);
        return;
    case LUMX_FRAME_STATUS_BLOCK10 + 5:
        if (type_.load() == 5) {
            CompleteDirectly(6);
        }
        return;
    case LUMX_FRAME_STATUS_CAMTRANSFER_END:
    case LUMX_FRAME_STATUS_BLOCK20CAM:
        // Bit 3 of the notify bits asks for this message. It carries no image, so DeliverFrame
        // hands the client what EmptyImage gives.
        if (acquisition_.notifyBits.load() & 8) {
            PostFrameMessage(kCameraTransferEnd, nullptr);
        }
        return;
    default:
        if (isProgressStatus(status)) {
            return;
        }
        break;
    }
    // Cleared before the error is queued, so that a client that starts again from its completion
    // procedure is not refused as busy.
    acquisition_.busy.store(false);
    PostFrameMessage(kFrameError, nullptr);
}

void Cam1394Basic::OnFrameArrived(int32_t status, LUMX_IMAGE& image)
{
    {
        std::lock_guard lock(parameterMutex_);
        // Kept even for a frame that an abort drops further down.
        lastFrameTicks_ = image.Ticks;
    }
    StopProgress();
    acquisition_.busy.store(false);
    if (acquisition_.aborting.load()) {
        return;
    }
    puxImg* shot = nullptr;
    {
        FrameDeliveryGuard guard(acquisition_.deliveries, true);
        // An abort may have begun since the test above, so it is tested again once the guard is
        // held. The guard is released before progress is reported and the message is posted.
        if (!guard.Held() || acquisition_.aborting.load()) {
            return;
        }
        PuxImageBuffer* found =
            shots_.FindShot(image, typeInfo_.SupportedFeatures[puxFeatHighExposureResolution] != 0);
        if (found) {
            shot = &found->Record();
            // Stored atomically: the client may still read the number of the shot's last round.
            std::atomic_ref(shot->frameNumber).store(uint32_t(image.FrameNumber), std::memory_order_relaxed);
            describeShot(*shot, image);
            shot->exposuretime = FrameExposureTime(*shot);
            shot->colorMask = FrameColorMask(AcquisitionRecord().mode);
        }
    }
    // In state 0 the progress is closed at 100 percent even if no shot matches the image.
    if (acquisitionState_.load() == 0) {
        ReportProgress(100, 100);
    }
    // An image that belongs to no known shot is not reported to the client.
    if (!shot) {
        return;
    }
    // The exchange empties the slot in one step, so a pending message is posted once, and ahead of
    // this frame's own message.
    if (const uint32_t pending = acquisition_.pendingMessage.exchange(0)) {
        FrameStatusQueue().Post(pending);
    }
    // A scan out of the equalizer's range still delivers its image, but with completion status 3
    // instead of 0.
    PostFrameMessage(status == LUMX_FRAME_STATUS_SCAN_EQUOUTOFRANGE ? kScanFrameOutOfRange : kFrameCompleted, shot);
}

void Cam1394Basic::OnFrameProcessed(LUMX_IMAGE& image)
{
    if (acquisition_.aborting.load()) {
        return;
    }
    {
        std::lock_guard lock(parameterMutex_);
        lastFrameTicks_ = image.Ticks;
    }
    const puxAcquisParams record = AcquisitionRecord();
    // The focus is measured ahead of the gamma step, while auto exposure and the white balance
    // rectangle are handled after it.
    focusFeature_.MeasureFocus(image, {acquisition_.aborting.load(), record.ccdtransferCode, type_.load()});
    if (gammaFeature_.GetGammaState() != 0 && image.Channels != uint32_t(LUMX_CHANNELS_DIB)) {
        gammaFeature_.ApplyGammaToImage(image);
    }
    autoExposureFeature_.OnFrame(&image);
    puxRect rect{};
    bool rectPending = false;
    {
        // The rectangle is copied under the lock and sampled outside it, so that the parameters
        // are not blocked while the image is read.
        std::lock_guard lock(parameterMutex_);
        rectPending = rectPending_;
        rect = pendingRect_;
    }
    if (rectPending) {
        double red = 0;
        double green = 0;
        double blue = 0;
        // Stays -1 when the guard is not held or no shot matches, and the white balance is then
        // left as it is.
        int32_t sampled = -1;
        {
            FrameDeliveryGuard guard(acquisition_.deliveries, true);
            if (guard.Held()) {
                if (PuxImageBuffer* found = shots_.FindShot(image, typeInfo_.SupportedFeatures[puxFeatHighExposureResolution] != 0)) {
                    puxImg& shot = found->Record();
                    describeShot(shot, image);
                    sampled = GetColorSamplesFromRect(rect.left, rect.top, rect.right, rect.bottom, &shot, &red, &green, &blue);
                }
            }
        }
        {
            std::lock_guard lock(parameterMutex_);
            // The request is used up by this one frame, whether or not the sampling succeeded.
            rectPending_ = false;
        }
        if (sampled == 0) {
            SetImageWhiteBalance(red, green, blue);
        }
    }
    // The wait holds up the library's own callback thread, and with it the return from this
    // frame's status.
    if (const uint32_t delay = FrameDelay()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
}

void Cam1394Basic::PostFrameMessage(uint32_t message, puxImg* image)
{
    // The first error raises stop, and later ones are dropped until stop is lowered again, so a
    // burst of bad statuses gives one error message.
    if (message == kFrameError && acquisition_.stop.exchange(true)) {
        return;
    }
    {
        // The entry is in the list before the queue is posted; the other way round the worker
        // could wake up and find nothing to take.
        TKCriticalSectionAutoBlock lock(MessageListLock());
        const tMessage entry{int32_t(message), reinterpret_cast<intptr_t>(image)};
        MessageList().Append(&entry, 1);
    }
    FrameStatusQueue().Post(message);
}

Cam1394Basic::FrameMessage Cam1394Basic::TakeFrameMessage()
{
    // While stopped or aborting, the list stays untouched and the answer is an entry without an
    // image. DeliverFrame then makes no call for status 0 or 3, so the client gets no image from a
    // stopped acquisition.
    if (acquisition_.stop.load() || acquisition_.aborting.load()) {
        return {true, 0, nullptr};
    }
    TKCriticalSectionAutoBlock lock(MessageListLock());
    if (MessageList().GetCount() == 0) {
        return {};
    }
    // The oldest entry is taken whatever its code; the caller's queue message decides the status.
    const tMessage entry = MessageList().GetFirst()->GetValue();
    MessageList().Remove(0, 1);
    return {true, entry.code, reinterpret_cast<puxImg*>(entry.value)};
}

void Cam1394Basic::ClearFrameMessages(bool stop)
{
    // Stop is set before the list is emptied, so with true a take that slips in between gets no
    // image. Messages already posted stay in the status queue; with false they meet an empty list
    // and DeliverFrame returns.
    acquisition_.stop.store(stop);
    TKCriticalSectionAutoBlock lock(MessageListLock());
    MessageList().RemoveAll();
}

int32_t Cam1394Basic::OnQueueMessage(uint32_t message)
{
    switch (message) {
    case kFrameCompleted: DeliverFrame(0); break;
    // The error handler takes no list entry; a start or a restart clears the list.
    case kFrameError: HandleAcquisitionError(1); break;
    case kFrameErrorOther: HandleAcquisitionError(2); break;
    case kScanFrameOutOfRange: DeliverFrame(3); break;
    case kCameraTransferEnd: DeliverFrame(7); break;
    case kFrameMessage8: DeliverFrame(5); break;
    case kAutoExposureMessage: ApplyAutoExposure(); break;
    case kScannerRest: MoveScannerToRest(); break;
    default: break;
    }
    return 0;
}

void Cam1394Basic::DeliverFrame(int32_t status)
{
    // Taking the entry and calling the client is one step under the delivery lock, so that an
    // abort either waits for it or leaves nothing to take.
    FrameDeliveryGuard guard(acquisition_.deliveries, false);
    const FrameMessage entry = TakeFrameMessage();
    if (!entry.found) {
        return;
    }
    if (!acquisition_.aborting.load()) {
        focusFeature_.NotifyFocus();
    }
    // An abort may have come since the test before the focus call, so it is tested again.
    if (!acquisition_.completion || acquisition_.aborting.load()) {
        return;
    }
    // A delivery shows that a restarted acquisition runs again, so the next error may restart it
    // once more.
    acquisition_.restarting.store(false);
    if (status == 0 || status == 3) {
        // Statuses 0 and 3 promise an image, so without one the client is not called; the others
        // make do with the empty record.
        if (entry.image) {
            CallCompletion(status, entry.image);
        }
    } else {
        CallCompletion(status, entry.image ? entry.image : EmptyImage());
    }
}

void Cam1394Basic::ReportError(int32_t status, uint64_t abortsBefore)
{
    FrameDeliveryGuard guard(acquisition_.deliveries, false);
    // The caller read the count before it handled the error. If it has moved, say from 4 to 5, the
    // client has aborted in the meantime and is not told of an error in an acquisition it has
    // already ended.
    if (acquisition_.clientAborts.load() == abortsBefore) {
        CallCompletion(status, nullptr);
    }
}

void Cam1394Basic::HandleAcquisitionError(int32_t status)
{
    const uint64_t aborts = acquisition_.clientAborts.load();
    const uint32_t f = ErrorPolicy();
    // An error that comes before a restarted acquisition has delivered anything takes the lower
    // branch, which keeps a dead camera from being restarted without end.
    if (isLiveState(acquisitionState_.load()) && !acquisition_.restarting.load()) {
        if (f & kPolicyRestartLive) {
            // Stop goes up before the library is aborted, so that frames still in the list are not
            // handed out during the abort.
            ClearFrameMessages(true);
            acquisition_.restarting.store(true);
            AbortLumx(false);
            if (TraceExitEnabled(kTraceAbort)) {
                TraceLine("AbortAcquisition(%016" PRIX64 "):%ld\n", Guid(), -1L);
            }
            if (IsLiveRunas(AcquisitionRecord().runas)) {
                std::this_thread::sleep_for(kRestartDelay);
                // Stop must be down before the restart, or the first new frames would be taken
                // without their images.
                ClearFrameMessages(false);
                const int32_t restarted = restart_.load() == Restart::Grab ? RestartGrab() : RestartAcquire();
                // After a successful restart the flag stays up until DeliverFrame clears it; after
                // a failed one it drops at once.
                acquisition_.restarting.store(restarted == 0);
            }
        }
        if ((f & kPolicyNoLiveReport) == 0) {
            ReportError(status, aborts);
        }
        // Without a restart the client is told first and the library aborted afterwards; with one,
        // the report comes after the restart attempt.
        if ((f & kPolicyRestartLive) == 0) {
            AbortLumx(false);
        }
        return;
    }
    if (f & kPolicyStopNonLive) {
        ClearFrameMessages(true);
        AbortLumx(false);
        // Lowered before the report, so that the client can start anew from its completion
        // procedure.
        acquisition_.busy.store(false);
        if ((f & kPolicyNoReportAfterStop) == 0) {
            ReportError(status, aborts);
        }
    } else if ((f & (kPolicyNoReportAfterStop | kPolicyNoLiveReport)) == 0) {
        ReportError(status, aborts);
    }
}

void Cam1394Basic::ApplyAutoExposure()
{
    const puxAcquisParams record = AcquisitionRecord();
    const int32_t type = type_.load();
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    {
        std::lock_guard lock(parameterMutex_);
        if (exposureTiming_.Time == ExposureTiming::kNoTime) {
            return;
        }
        // The speed follows the present transfer code and is set before the refresh; the ticks are
        // read after both.
        exposureTiming_.Speed = ReadoutSpeedIndex(type, record.ccdtransferCode != 0);
        exposureTiming_.Refresh(nextExposure_);
        const int32_t state = acquisitionState_.load();
        // The timing is refreshed in any state, but only states 1 and 5 send it on to the library.
        if (state != 1 && state != 5) {
            return;
        }
        lumxAcquisition_.stdTicks = int32_t(exposureTiming_.Ticks);
        // The new time is given in whole standard ticks, so a remainder from an earlier setting
        // must not be added.
        lumxAcquisition_.addTicks = 0;
        // Copies are taken so that the library is called without the parameter mutex.
        acq = lumxAcquisition_;
        proc = processing_;
    }
    const CameraGuid guid = Guid();
    LUMX_SetOnlineParameter(guidLow(guid), guidHigh(guid), &acq, &proc);
}

}  // namespace vyk::driver
