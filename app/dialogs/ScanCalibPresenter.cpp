#include "app/dialogs/ScanCalibPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/RefFileStatus.h"
#include "app/util/StringLookup.h"

namespace {

constexpr int IDS_OK = 1357;
constexpr int IDS_VALID = 1358;
constexpr int IDS_FAILED = 1359;
constexpr int IDS_FACTORY = 1360;
constexpr int IDS_USER = 1361;
constexpr int IDS_ADJUST = 1363;
constexpr int IDS_OR_APPLY = 1364;
constexpr int IDS_SELECT = 1365;
constexpr int IDS_FINISHED[] = {1366, 1369, 1372, 1373};
constexpr int IDS_CANCELLED = 1380;
constexpr int IDS_COMPLETED = 1381;
constexpr int IDS_CANCEL_PENDING = 1382;
constexpr int IDS_NEXT_STEP = 1383;
constexpr int IDS_CALCULATED = 1384;
constexpr int IDS_CALCULATING = 1385;
constexpr int IDS_STEPS_DONE = 1386;
constexpr int IDS_STEPS_LEFT = 1387;
constexpr int IDS_CAPTURING = 1388;
constexpr int IDS_CAPTURED = 1389;
constexpr int IDS_STARTED = 1390;
constexpr int IDS_STARTS = 1391;
constexpr int IDS_START_FAILED = 1392;

constexpr std::intptr_t kCancelReport = 1;
constexpr std::intptr_t kCaptureBase = 1000000;
constexpr std::intptr_t kComputeBase = 2000000;
constexpr std::intptr_t kCycleBase = 5000000;
constexpr int kCycles = 5;
constexpr double kThreshold = 0.05;

constexpr const char* kShotNames[] = {" 4-shot", " 9-shot", " 16-shot", " 36-shot"};
constexpr const char* kScanNames[] = {"2x2", "3x3", "4x4", "6x6"};
constexpr const char* kStartLines[] = {"VYK_SCAN_4SHOT", "VYK_SCAN_9SHOT", "VYK_SCAN_16SHOT", "VYK_SCAN_36SHOT"};
constexpr const char* kEmptyGroup = " (last Cycles) ";
constexpr const char* kEmptyX = "last dev_x = <empty>";
constexpr const char* kEmptyY = "last dev_y = <empty>";

void log(const std::string& text, int level = LOG_INFO)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

std::string resultText(int result)
{
    switch (result) {
    case ScanCalibState::kValid:
        return LoadAppString(IDS_VALID);
    case ScanCalibState::kCalibrated:
        return LoadAppString(IDS_OK);
    case ScanCalibState::kFailedResult:
        return LoadAppString(IDS_FAILED);
    default:
        return "--";
    }
}

// " -- <what> ( <done> Steps done, <left> Steps left ) --", or the finished text.
std::string stepText(int done, int total, int what, int finished)
{
    if (done >= total)
        return LoadAppString(finished);
    return FormatText(" -- %s ( %i %s, %i %s ) --", LoadAppString(what), done, LoadAppString(IDS_STEPS_DONE),
                      total - done, LoadAppString(IDS_STEPS_LEFT));
}

} // namespace

ScanCalibPresenter::ScanCalibPresenter(VykCmdProcIF* cmdProc, ScanCalibState& state) : cmdProc_(cmdProc), state_(state) {}

ScanCalibPresenter::~ScanCalibPresenter() = default;

int ScanCalibPresenter::RowOfKind(int kind) const
{
    for (int row = 0; row < kRows; ++row)
        if (static_cast<int>(kKinds[row]) == kind)
            return row;
    return -1;
}

bool ScanCalibPresenter::StoreCalibTime(int row)
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    RefFileStatus time;
    if (!camCtrl || !camCtrl->GetScanCalibDayTime(time, static_cast<int>(kKinds[row])))
        return false;
    rows_[static_cast<std::size_t>(row)].date = time.GetDateText();
    rows_[static_cast<std::size_t>(row)].time = time.GetTimeText();
    return true;
}

void ScanCalibPresenter::SetStatus(int id)
{
    view_.status = LoadAppString(id) + " ";
}

void ScanCalibPresenter::OnInitDialog()
{
    const bool showSteps = cmdProc_ && cmdProc_->GetPreferences().internalOption;
    for (int row = 0; row < kRows; ++row) {
        rows_[static_cast<std::size_t>(row)].calibrate = false;
        StoreCalibTime(row);
    }
    view_.cycleShown = showSteps;
    if (showSteps) {
        view_.cycleGroup = kEmptyGroup;
        view_.cycleX = kEmptyX;
        view_.cycleY = kEmptyY;
        view_.cycleThreshold = FormatText("(thrsh = %lf)", kThreshold);
    }
    view_.done = false;
    shotName_.clear();
    cycleText_.clear();
    UpdateDisplay();
}

void ScanCalibPresenter::UpdateDisplay()
{
    const unsigned flags = state_.flags.load();
    anyValid_ = state_.calib.anyDataAvailable != 0;
    const bool waiting = flags == 0 || flags == ScanCalibState::kPreview;
    const bool choosing = flags == ScanCalibState::kReady || (flags & ScanCalibState::kSucceeded) != 0;
    if (waiting || choosing) {
        for (Row& row : rows_)
            row.calibrateEnabled = choosing;
        view_.status = LoadAppString(waiting ? IDS_ADJUST : IDS_SELECT) + "  ";
        if (anyValid_)
            view_.status += "\n   - " + LoadAppString(IDS_OR_APPLY);
    }
    for (int row = 0; row < kRows; ++row) {
        const auto slot = static_cast<std::size_t>(row);
        const Row& r = rows_[slot];
        const ScanCalibRecord::ShotMode& mode = Mode(row);
        const int result = state_.results[row].load();
        view_.calibrateEnabled[slot] = r.calibrateEnabled && flags > ScanCalibState::kPreview;
        view_.calibrate[slot] = r.calibrate;
        view_.result[slot] = resultText(result);
        if (result == ScanCalibState::kValid || result == ScanCalibState::kCalibrated)
            view_.lastUpdated[slot] = FormatText("%s (%s, %s)", resultText(result), r.date, r.time);
        else
            view_.lastUpdated[slot] = "--";
        view_.apply[slot] = mode.apply != 0;
        view_.applyEnabled[slot] = mode.applyEnabled != 0;
        view_.reset[slot] = mode.reset != 0;
        view_.resetEnabled[slot] = mode.resetEnabled != 0;
        view_.currentlyUsed[slot] = LoadAppString(mode.apply ? IDS_USER : IDS_FACTORY);
    }
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const int type = camCtrl ? camCtrl->GetCamTypeId() : 0;
    // Types 6, 9 and 12 scan 4 and 9 shots at most; type 9 only 9.
    const bool smallScanner = type == 6 || type == 9 || type == 12;
    view_.rowShown = {type != 9, true, !smallScanner, !smallScanner};
}

void ScanCalibPresenter::OnKindStarted(std::intptr_t kind)
{
    currentKind_ = RowOfKind(static_cast<int>(kind)) >= 0 ? static_cast<int>(kind) : 0;
}

void ScanCalibPresenter::OnProgress(std::intptr_t wParam, const double* deviations)
{
    log(FormatText("OnProgress():                 message received (wParam = %i)", static_cast<int>(wParam)));
    if (wParam >= kCycleBase) {
        const int cycle = static_cast<int>(wParam - (kCycleBase - 1));
        cycleText_ = FormatText(" - Cycle %i (%i):\n", cycle, kCycles);
        if (deviations) {
            view_.cycleGroup = FormatText("last Cycle %i (%i)", cycle - 1, kCycles);
            view_.cycleX = FormatText("last dev_x = %lf", deviations[0]);
            view_.cycleY = FormatText("last dev_y = %lf", deviations[1]);
        } else {
            view_.cycleGroup = kEmptyGroup;
            view_.cycleX = kEmptyX;
            view_.cycleY = kEmptyY;
        }
        view_.cycleThreshold = FormatText("(thrsh = %lf)", kThreshold);
        return;
    }
    std::string text;
    if (wParam == kCancelReport) {
        text = LoadAppString(IDS_CANCEL_PENDING) + " ";
    } else if (wParam > kComputeBase) {
        const auto w = static_cast<int>(wParam - kComputeBase);
        text = stepText(w % 1000, w / 1000, IDS_CALCULATING, IDS_CALCULATED);
    } else if (wParam > kCaptureBase) {
        const auto w = static_cast<int>(wParam - kCaptureBase);
        text = stepText(w % 100, w / 100, IDS_CAPTURING, IDS_CAPTURED);
    }
    const int row = RowOfKind(currentKind_);
    shotName_ = row >= 0 ? kShotNames[row] : " <unknown>";
    view_.status = shotName_ + cycleText_ + text;
}

void ScanCalibPresenter::OnCalibrate(int row, bool on)
{
    rows_.at(static_cast<std::size_t>(row)).calibrate = on;
}

void ScanCalibPresenter::OnStart()
{
    log("OnBnClickedStart():           <START> was clicked");
    const unsigned flags = state_.flags.load();
    if (flags & ScanCalibState::kStopBits)
        view_.status = " ## Calibration process cancelled ##";
    if (flags == ScanCalibState::kReady) {
        log("OnBnClickedStart():           state: 'VYK_CALIB_READY' => call 'ScanCalibStart()'...");
        SetStatus(IDS_STARTED);
        wait_ = std::make_unique<WaitCursor>();
        cmdProc_->StopLive(true);
        unsigned mask = 0;
        for (int row = 0; row < kRows; ++row) {
            if (!rows_[static_cast<std::size_t>(row)].calibrate)
                continue;
            log(FormatText("OnBnClickedStart():           start %s...", kStartLines[row]));
            mask |= kKinds[row];
        }
        if (mask != 0 && cmdProc_->StartScanCalib(mask)) {
            state_.flags |= mask | ScanCalibState::kRunning;
            log("OnBnClickedStart():           'ScanCalibStart()' called...");
            SetStatus(IDS_STARTS);
        } else {
            log("OnBnClickedStart():           ## 'ScanCalibStart()' failed to start ##", LOG_ERROR);
            wait_.reset();
            SetStatus(IDS_START_FAILED);
        }
    } else if ((flags & ScanCalibState::kPreview) && postToOwner) {
        postToOwner(WM_SCANCALIB_START);
        log("OnBnClickedStart():           posted message 'WM_SCANCALIB_START'");
    } else {
        log("OnBnClickedStart():           ## failed ## (invalid state) ##", LOG_ERROR);
    }
}

// A changed choice can be confirmed with Done; while no calibration runs it also makes the
// run form ready for another Start (a running one keeps its state, or it could not end).
void ScanCalibPresenter::ChoiceChanged()
{
    view_.done = true;
    const unsigned flags = state_.flags.load();
    if (flags > ScanCalibState::kPreview && !(flags & ScanCalibState::kRunning))
        state_.flags = ScanCalibState::kReady;
}

void ScanCalibPresenter::OnApply(int row)
{
    ScanCalibRecord::ShotMode& mode = Mode(row);
    if (!mode.apply && mode.applyEnabled) {
        mode.apply = 1;
        mode.applyEnabled = 0;
        mode.resetEnabled = 1;
        mode.reset = 0;
        ChoiceChanged();
    }
    UpdateDisplay();
}

void ScanCalibPresenter::OnReset(int row)
{
    ScanCalibRecord::ShotMode& mode = Mode(row);
    if (!mode.reset) {
        mode.applyEnabled = state_.results[row].load() > 0 ? 1 : 0;
        mode.apply = 0;
        mode.resetEnabled = 0;
        mode.reset = 1;
        ChoiceChanged();
    }
    UpdateDisplay();
}

void ScanCalibPresenter::CalibDone(bool success, int kind)
{
    const int row = RowOfKind(kind);
    if (row >= 0 && rows_[static_cast<std::size_t>(row)].calibrate) {
        Row& r = rows_[static_cast<std::size_t>(row)];
        if (success) {
            SetStatus(IDS_FINISHED[row]);
            view_.done = true;
            Mode(row).applyEnabled = 1;
            r.calibrate = false;
            state_.results[row] = ScanCalibState::kCalibrated;
            StoreCalibTime(row);
        } else {
            state_.results[row] = ScanCalibState::kFailedResult;
            const bool cancelled = (state_.flags.load() & ScanCalibState::kCancelled) != 0;
            // The first row's lines say "was cancelled by user action".
            const char* how = cancelled ? (row == 0 ? "was cancelled by user action" : "cancelled by user action") : nullptr;
            if (how)
                log(FormatText("CalibDone():                  ScanCalib (%s Scan) %s", kScanNames[row], how));
            else
                log(FormatText("CalibDone():                  ## ScanCalib (%s Scan) failed ##", kScanNames[row]), LOG_ERROR);
        }
    }
    // The rows are shown first, so that the closing status stays readable.
    UpdateDisplay();
    const unsigned flags = state_.flags.load();
    if (flags & ScanCalibState::kKindBits) {
        SetStatus(flags & ScanCalibState::kStopBits ? IDS_CANCEL_PENDING : IDS_NEXT_STEP);
        log("CalibDone():                  done, next step...");
        return;
    }
    if (flags & ScanCalibState::kStopBits) {
        SetStatus(IDS_CANCELLED);
        state_.flags = ScanCalibState::kReady;
    } else {
        SetStatus(IDS_COMPLETED);
        state_.flags = (flags & ~ScanCalibState::kRunning) | ScanCalibState::kSucceeded;
    }
    wait_.reset();
    log("CalibDone():                  ...scanner calibration done completely");
}

ScanCalibPresenter::Close ScanCalibPresenter::OnDone()
{
    log("OnBnClickedOk():              <DONE> was clicked");
    unsigned mask = 0;
    for (int row = 0; row < kRows; ++row)
        if (Mode(row).apply)
            mask |= kKinds[row];
    cmdProc_->SetUserCalibChoice(mask);
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const unsigned flags = state_.flags.load();
    if (camCtrl) {
        camCtrl->UpdateCalibData(static_cast<int>(mask));
        if (flags & ScanCalibState::kSucceeded)
            camCtrl->WriteScanPos();
    }
    if (flags & ScanCalibState::kPreview) {
        if (postToOwner)
            postToOwner(WM_SCANCALIB_DONE);
        return Close::Stay;
    }
    state_.flags = 0;
    return Close::Ok;
}

ScanCalibPresenter::Close ScanCalibPresenter::OnCancel()
{
    log("OnBnClickedCancel():          <CANCEL> was clicked");
    const unsigned flags = state_.flags.load();
    // A running calibration is asked to stop; the dialog stays until its steps have ended.
    if (flags & ScanCalibState::kKindBits) {
        state_.flags |= ScanCalibState::kCancelled;
        return Close::Stay;
    }
    if (flags & ScanCalibState::kPreview) {
        if (postToOwner)
            postToOwner(WM_SCANCALIB_CANCEL);
        return Close::Stay;
    }
    state_.flags = 0;
    unsigned mask = 0;
    for (int row = 0; row < kRows; ++row)
        if (state_.results[row].load() == ScanCalibState::kCalibrated) {
            state_.results[row] = ScanCalibState::kNone;
            mask |= kKinds[row];
        }
    if (mask != 0)
        if (VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl())
            camCtrl->InvalidateUserCalibData(static_cast<int>(mask));
    return Close::Cancel;
}
