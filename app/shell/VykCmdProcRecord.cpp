// Image series: interval recording (time lapse) through the capture workflow, driven by the
// main frame's 20 ms timer, and live-rate recording of every live frame, each with a start
// delay, an image count or time limit, single files or one video file and the timing log.
// Ticks are compared by their modular difference, so a series runs across the tick wrap.
#include "app/shell/VykCmdProc.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/TickClock.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

namespace {

constexpr uint32_t kDetailRecord = 4;
constexpr unsigned kInterval = 0x0001;
constexpr unsigned kLiveRate = 0x0002;
constexpr unsigned kStartDelay = 0x0010;
constexpr unsigned kTimeLimit = 0x0020;
constexpr unsigned kVideoFile = 0x0100;
constexpr unsigned kTimingLog = 0x1000;
// Shortest capture interval, in milliseconds, at which UpdateRecordInterval restarts live between
// two captures.
constexpr int kLiveBetweenCapturesMs = 3000;

}  // namespace

// State 0 is idle, 1 waits for the start delay and 2 is recording. A waiting series therefore
// counts as running too; IsRecordWaiting tells the two apart.
bool VykCmdProc::IsRecordRunning()
{
    return recordState_.load() > 0;
}

bool VykCmdProc::IsRecordWaiting()
{
    return recordState_.load() == 1;
}

unsigned VykCmdProc::GetRecordMode()
{
    return recordMode_.load();
}

void VykCmdProc::SetRecordMode(unsigned flags)
{
    recordMode_.store(flags);
}

int VykCmdProc::GetRecordImageCount()
{
    return recordCounter_;
}

// Unsigned subtraction stays right when the tick counter wraps: a start at 0xFFFFFFF0 and a
// present tick of 0x10 give 0x20, or 32 ms.
uint32_t VykCmdProc::RecordElapsed() const
{
    return TickNow() - recordStartTick_;
}

// Kind 0 carries the image count, 1 the whole seconds left of the start delay, and 2 the count
// while a capture waits for the trigger input.
void VykCmdProc::SendToTimeLapseDialog(intptr_t kind, intptr_t value)
{
    if (frame_)
        VykMsgHub::Send(frame_->TimeLapseDialog(), WM_NEW_DATA, kind, value);
}

// The old mode is kept because the measure page needs both. The page is left alone while auto
// exposure runs.
void VykCmdProc::SetImageWindowMode(int mode)
{
    const int old = imageDisplayState_;
    imageDisplayState_ = mode;
    if (CPropertyFunc* sheet = Sheet())
        sheet->capturePage.EnableMirror(mode == 0 || mode == 2);
    if (!IsAutoExposureRunning())
        if (CPropertyMeasure* page = GetMeasurePage())
            page->UpdateControls(mode, old);
}

// Entered again while a start delay runs: each call in state 1 checks the delay anew and goes on
// to record once it is over. In state 2 it returns false without touching the running series.
bool VykCmdProc::StartRecord()
{
    if (recordState_.load() == 2)
        return false;
    recordCounter_ = 0;
    writeError_ = false;
    recordActive_ = true;
    // Saved only on the first entry, so that the later calls during a start delay keep the value
    // that StopRecord will restore.
    if (recordState_.load() == 0)
        savedTriggerMode_ = triggerMode_;
    const unsigned flags = recordMode_.load();
    if ((flags & kLiveRate) && preferences_.saveFormat == 2) {
        ShowPrompt({FormatText("-- %s --", LoadAppString(IDS_WRONG_SAVING_FORMAT)), PromptButtons::Ok,
                    PromptIcon::Warning});
        return false;
    }
    if (recordState_.load() == 0 && frame_) {
        frame_->CreateTimeLapseDialog();
        // A new series asks again whether existing files may be overwritten.
        frame_->ClearOverwriteConfirmed();
        // The timer serves both the interval captures and the wait for the delay. The start tick
        // set here measures the delay; it is set again when recording begins, so the delay doesn't
        // count towards the time limit.
        if (flags & (kInterval | kStartDelay)) {
            recordStartTick_ = TickNow();
            frame_->StartTimeLapseTimer();
        }
    }
    liveAtRecordStart_ = IsLive();
    if (flags & kStartDelay) {
        // A negative setting counts as no delay. With a delay of 5000 ms and 1200 ms gone, the
        // dialog is sent 3800 / 1000 = 3 seconds.
        const auto delay = static_cast<uint32_t>(std::max(preferences_.timeLapse[3], 0));
        const uint32_t elapsed = RecordElapsed();
        if (elapsed < delay) {
            SendToTimeLapseDialog(1, (delay - elapsed) / 1000);
            recordState_.store(1);
            return true;
        }
    }
    if (IsDetailShown()) {
        EnableDetail(-3);
        if (flags & kInterval) {
            Log("StartRecord():               ...live started after closing detail.", LOG_DETAIL, kDetailRecord);
            StartLive(false);
        }
    }
    recordState_.store(2);
    if (preferences_.timeLapseLog)
        timeLapseLog_.Start();
    // Live is stopped first and started anew after the trigger mode is set, and the start tick is
    // taken only once live runs.
    if (flags & kLiveRate) {
        StopLive(true);
        SetTriggerMode(1);
        Log("StartRecord():              ... starting live for fast recording.", LOG_DETAIL, kDetailRecord);
        if (StartLive(false)) {
            SetFocusStackMode(true);
            // Live frames drive this kind of series, so the timer is kept only when there is a
            // time limit.
            if (!(flags & kTimeLimit) && frame_)
                frame_->KillTimeLapseTimer();
            recordStartTick_ = TickNow();
        } else {
            // A mode of 0 is the sign of failure for the common check below, which also catches a
            // call with neither recording kind selected.
            recordMode_.store(0);
        }
    } else if (flags & kInterval) {
        SetImageWindowMode(4);
        recordStartTick_ = TickNow();
    } else {
        recordMode_.store(0);
    }
    if (recordMode_.load() != 0)
        return true;
    // Undoes what was set up so far: closes the logs, ends the dialog's series and restores the
    // trigger mode.
    StopRecord();
    ShowPrompt({LoadAppString(IDS_TIMELAPSE_START_FAILED), PromptButtons::Ok, PromptIcon::Warning});
    return false;
}

// Returns 1 when a capture was started, -1 when none is due or a write error is pending, and 0
// when there is no interval series, a capture is still busy or the start failed.
int VykCmdProc::RecordIntervalTick()
{
    if (!(recordMode_.load() & kInterval) || captureBusy_)
        return 0;
    if (writeError_)
        return -1;
    // Each due time is counted from the start of the series, so late captures don't add up to a
    // drift. At an interval of 2000 ms with 3 images counted, the next starts once more than 6000
    // ms have passed. The 64-bit product can't overflow for long series.
    const uint64_t due = static_cast<uint64_t>(std::max(preferences_.timeLapse[4], 0)) * recordCounter_;
    if (RecordElapsed() <= due)
        return -1;
    timeLapseLog_.MarkTime();
    if (CaptureStart(0)) {
        if (GetTriggerIn() != 0 && IsTriggerActive())
            SendToTimeLapseDialog(2, recordCounter_);
        return 1;
    }
    // Cancel ends the series. Otherwise the count is unchanged and the same image is still due, so
    // a later tick tries it again.
    if (ShowPrompt({LoadAppString(IDS_CAPTURE_FAILED_CONTINUE), PromptButtons::OkCancel, PromptIcon::Question}) ==
        kPromptCancel)
        StopRecord();
    return 0;
}

std::string VykCmdProc::RecordLine() const
{
    std::string line = imageFileName_;
    // All frames of a video share one file name, so the number tells the log lines apart, as in
    // "a.avi (#007)".
    if (recordMode_.load() & kVideoFile)
        line += FormatText(" (#%03i)", recordCounter_);
    return line;
}

// 0 none, else the stop's reason: 1 time limit, 2 image count, 3 maximum image count.
int VykCmdProc::RecordLimitReached() const
{
    const unsigned flags = recordMode_.load();
    // A time limit replaces the wanted image count in timeLapse[0], but the maximum in
    // timeLapse[1] holds either way. Without a time limit, a wanted 10 and a maximum of 5 stop at
    // the fifth image with reason 3.
    if (flags & kTimeLimit) {
        if (RecordElapsed() > static_cast<uint32_t>(std::max(preferences_.timeLapse[2], 0)))
            return 1;
    } else if (recordCounter_ >= preferences_.timeLapse[0]) {
        return 2;
    }
    return recordCounter_ >= preferences_.timeLapse[1] ? 3 : 0;
}

void VykCmdProc::UpdateRecordInterval(bool succeeded)
{
    if (!(recordMode_.load() & kInterval))
        return;
    // Failed captures count as well; the due time in RecordIntervalTick depends on this number, so
    // the series moves on to the next slot.
    ++recordCounter_;
    SendToTimeLapseDialog(0, recordCounter_);
    if (recordMode_.load() & kTimingLog)
        timeLapseLog_.WriteLine(RecordLine() + (succeeded ? "" : " - failed"), true);
    if (RecordLimitReached()) {
        StopRecord();
        return;
    }
    // Live comes back between captures only if it ran when the series began, the interval leaves
    // enough time and it has not been restarted already.
    if (!IsDisplayAfterCapture() && !liveRestarted_ && liveAtRecordStart_ && recordCounter_ > 0 &&
        (recordMode_.load() & kInterval) && preferences_.timeLapse[4] >= kLiveBetweenCapturesMs && StartLive(false)) {
        Log(FormatText("UpdateRecordInterval():               ...live started after %ld image captured - TimelapseLive",
                       static_cast<long>(recordCounter_)),
            LOG_DETAIL, kDetailRecord);
        liveRestarted_ = true;
        SetFocusStackMode(true);
    }
}

void VykCmdProc::LogWriteError()
{
    Log("UpdateRecordLive():           ## Error writing image data into file ## (Be sure the file is not accessed by "
        "another application!)",
        LOG_WARNING);
}

// Always returns false, so UpdateRecordLive can pass the result straight on. StopRecord clears
// writeError_ again and closes the video file.
bool VykCmdProc::FailVideoFile()
{
    writeError_ = true;
    ShowPrompt({LoadAppString(IDS_VIDEO_WRITE_ERROR), PromptButtons::Ok, PromptIcon::Warning});
    LogWriteError();
    StopRecord();
    return false;
}

// Handles one live frame; a null image ends the series. Only a frame that was stored raises the
// count.
bool VykCmdProc::UpdateRecordLive(VykImg* image)
{
    if (!(recordMode_.load() & kLiveRate))
        return false;
    bool result = true;
    if (image) {
        if (recordMode_.load() & kVideoFile) {
            std::string name;
            if (!PrepareCaptureFile(name, false)) {
                result = false;
                LogWriteError();
            } else if (!aviWriter_.IsOpen() && !aviWriter_.Open(VideoRate(), recordStartTick_, name, *image)) {
                return FailVideoFile();
            } else if (!image->GetDibBits()) {
                result = false;
                LogWriteError();
            } else if (!aviWriter_.WriteFrame(*image)) {
                // A frame that is not written ends the series, as a file that cannot be made does.
                return FailVideoFile();
            }
        } else {
            // 1 means that the file was saved. 2 is not counted as an image, but it isn't logged
            // as an error either.
            const int saved = SaveImageFile(image, nullptr);
            result = saved == 1;
            if (saved != 1 && saved != 2)
                LogWriteError();
        }
        if (result) {
            ++recordCounter_;
            SendToTimeLapseDialog(0, recordCounter_);
            if (recordMode_.load() & kTimingLog)
                timeLapseLog_.WriteLine(RecordLine(), false);
        }
    }
    // Indexed by the result of RecordLimitReached, so the order must follow its reason codes.
    static const char* const stopTexts[] = {
        nullptr,
        "UpdateRecordLive():           -- stop recording (time limit exceeded) --",
        "UpdateRecordLive():           -- stop recording (image count exceeded) --",
        "UpdateRecordLive():           -- stop recording (maximum image count exceeded) --",
    };
    const int reason = RecordLimitReached();
    if (reason)
        Log(stopTexts[reason], LOG_INFO);
    if (!image || reason)
        StopRecord();
    return result;
}

bool VykCmdProc::StopRecord()
{
    // Read before the mode is cleared, because EndTimeLapse below still needs to know whether a
    // video file was recorded.
    const unsigned flags = recordMode_.load();
    recordState_.store(0);
    // With the mode at 0, RecordIntervalTick and both update methods return at once, so a tick or
    // frame that arrives from here on adds nothing to the series.
    recordMode_.store(0);
    captureBusy_ = false;
    writeError_ = false;
    recordActive_ = false;
    aviWriter_.Close();
    timeLapseLog_.Close();
    StopLive(true);
    if (frame_)
        frame_->EndTimeLapse(!(flags & kVideoFile));
    // Puts back the mode that StartRecord saved, since live-rate recording switches it to 1.
    SetTriggerMode(savedTriggerMode_);
    SetFocusStackMode(false);
    if (IsSnapOnly())
        return SetSnapGainFolding(false);
    return true;
}
