#include "app/pages/ExposurePresenter.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/camera/VykResModeInfo.h"
#include "app/pages/CPropertyFluorescence.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/TimeTexts.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr int kFluorescencePage = 13;
constexpr int IDS_ONLY_IN_LIVE = 584;
constexpr int IDS_REAL_CAPTURE_TIME = 638;
constexpr int IDS_GAIN_ANALOG = 646;
constexpr int IDS_CAPTURE_TIME_EXCEEDED = 676;
constexpr int IDS_REDUCED_TO = 677;
constexpr int IDS_MIN = 770;
constexpr int kImageWindow = 1;

// One warning until the capture time fits again, for the whole process.
std::atomic<bool> g_captureWarningShown{false};

} // namespace

double ExposurePresenter::ReadExposure()
{
    if (!cmdProc_)
        return 0;
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    VykCam* cam = camCtrl ? camCtrl->GetActiveCam() : nullptr;
    if (!cam)
        return 0;
    VykResModeInfo mode;
    const int key = cmdProc_->GetLiveRes();
    cmdProc_->GetResModeInfo(key, mode);
    if (camCtrl->GetCamTypeId() == 14) {
        const double exposure = cam->GetExposure(false);
        const bool binned = key == 44 || key == 45 || key == 46;
        return binned && cmdProc_->GetExposureMode(false) != 0 ? exposure / 4 : exposure;
    }
    if (mode.binningKind == 2)
        return cam->ComputeTimingEx(2, mode.factor, mode.factor);
    if (mode.key == 9)
        return cam->ComputeTimingEx(1, 0, 2);
    return cam->ComputeTimingEx(mode.binningKind, 0, mode.factor);
}

void ExposurePresenter::OnNewData()
{
    if (!cmdProc_ || !cmdProc_->GetWnd(kImageWindow, true) || !cmdProc_->GetCamCtrl())
        return;
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    minimum_ = camCtrl->GetModelFactor(1);
    mode_ = ExposureScale::ModeOf(camCtrl->GetCamTypeId());
    view_.exposure = ReadExposure();
    SetScale(cmdProc_->GetExposureScale() != 0);
    view_.gain = static_cast<int>(cmdProc_->GetGain());
    UpdateGainControls();
    view_.overexposureShown = cmdProc_->IsOverexposureShown();
    view_.snapOnly = cmdProc_->IsSnapOnly();
    const auto options = static_cast<unsigned>(cmdProc_->GetPreferences().autoExposureMode);
    view_.continuous = options & 0x01;
    view_.useRoi = options & 0x02;
    view_.showRoi = options & 0x04;
    view_.continuousEnabled = cmdProc_->IsAutoExposureUnblocked();
    view_.useRoiEnabled = cmdProc_->IsRegionAutoExposureUnblocked();
    view_.showRoiEnabled = cmdProc_->IsImageRegionAutoExposureUnblocked();
    view_.overexposureColour = cmdProc_->GetOverexposureMode();
    if (!levelDragging_)
        view_.levelPosition = cmdProc_->GetAutoExposureLevel() + 10;
    if (camCtrl->IsPuxSupported() && camCtrl->IsUsbCam()) {
        view_.normalizeChecked = true;
        view_.normalizeEnabled = false;
    } else {
        view_.normalizeChecked = cmdProc_->GetExposureMode(false) != 0;
        view_.normalizeEnabled = true;
    }
    view_.normalizeShown = camCtrl->GetCamTypeId() != 13;
    UpdateCaptureExpoText();
}

void ExposurePresenter::SetScale(bool logarithmic)
{
    view_.logarithmic = logarithmic;
    if (cmdProc_)
        cmdProc_->SetExposureScale(logarithmic ? 1 : 0);
    const bool english = cmdProc_ && cmdProc_->GetLanguage(false, nullptr) == 1;
    const auto quarters = ExposureScale::Labels(mode_.mode, logarithmic, english);
    view_.scaleLabels[0] = LoadAppString(IDS_MIN);
    std::copy(quarters.begin(), quarters.end(), view_.scaleLabels.begin() + 1);
    view_.exposurePosition = ExposureScale::ScaleChangePosition(view_.exposure, logarithmic, mode_);
    UpdateExposureDisplay();
}

void ExposurePresenter::UpdateExposureDisplay()
{
    const ExposureScale::Target target =
        ExposureScale::PositionOf(view_.exposure, view_.exposurePosition, view_.logarithmic, mode_, minimum_);
    if (target.moves)
        view_.exposurePosition = target.position;
    UpdateCaptureExpoText();
}

void ExposurePresenter::OnExposureTrack(int position)
{
    view_.exposurePosition = position;
    view_.exposure = ExposureScale::TimeOf(position, view_.logarithmic, mode_, minimum_);
}

void ExposurePresenter::OnExposureEnd(int position)
{
    view_.exposurePosition = position;
    ApplyExposure(ExposureScale::TimeOf(position, view_.logarithmic, mode_, minimum_));
}

void ExposurePresenter::OnTypedExposure(double milliseconds)
{
    ApplyExposure(std::clamp(milliseconds, minimum_, std::max(minimum_, mode_.maximum)));
}

void ExposurePresenter::ApplyExposure(double milliseconds)
{
    if (!cmdProc_)
        return;
    const double current = cmdProc_->GetExposure();
    if (std::fabs(current - milliseconds) > current / 5 && cmdProc_->IsAutoExposureAllowed())
        cmdProc_->SetContinuousAutoExposure(false);
    cmdProc_->SetExposure(cmdProc_->ClampExposure(milliseconds));
    view_.exposure = ReadExposure();
    UpdateExposureDisplay();
    if (auto* fluorescence = dynamic_cast<CPropertyFluorescence*>(cmdProc_->GetWnd(kFluorescencePage, false)))
        fluorescence->ShowCameraExposure();
}

void ExposurePresenter::OnGainTrack(int position)
{
    view_.gainText = FormatText("%i.0", position);
}

void ExposurePresenter::SetGainValue(int gain)
{
    view_.gain = std::max(gain, 1);
    if (!cmdProc_)
        return;
    cmdProc_->SetGain(view_.gain);
    if (cmdProc_->IsAutoExposureAllowed())
        cmdProc_->SetContinuousAutoExposure(false);
    UpdateGainControls();
}

void ExposurePresenter::UpdateGainControls()
{
    view_.gainText = FormatText("%i.0", view_.gain);
    const int kind = cmdProc_ ? cmdProc_->GetGainMode() : 0;
    view_.gainKindText = kind >= 1 && kind <= 3 ? LoadAppString(IDS_GAIN_ANALOG + kind - 1) : "";
    if (VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr)
        view_.maximumGain = camCtrl->GetModelRows();
    const ExposureScale::GainLabels labels = ExposureScale::GainLabelsOf(view_.maximumGain);
    view_.gainMiddleLabel = labels.middle;
    view_.gainMaximumLabel = labels.maximum;
    UpdateCaptureExpoText();
}

bool ExposurePresenter::OnAutoExposureOnce()
{
    if (!cmdProc_)
        return false;
    if (!cmdProc_->IsLive()) {
        ShowPrompt({LoadAppString(IDS_ONLY_IN_LIVE), PromptButtons::Ok, PromptIcon::Information});
        return false;
    }
    if (cmdProc_->AutoExposure()) {
        view_.exposure = ReadExposure();
        ApplyExposure(view_.exposure);
        SetGainValue(static_cast<int>(cmdProc_->GetGain()));
    }
    return true;
}

void ExposurePresenter::OnContinuously(bool checked)
{
    if (cmdProc_)
        cmdProc_->SetContinuousAutoExposure(checked);
}

void ExposurePresenter::OnUseRoi()
{
    if (cmdProc_ && cmdProc_->IsAutoExposureAllowed())
        cmdProc_->SetRegionAutoExposure(!cmdProc_->IsRegionAutoExposureOn());
    OnNewData();
}

void ExposurePresenter::OnShowRoi()
{
    if (cmdProc_ && cmdProc_->IsRegionAutoExposureOn())
        cmdProc_->SetImageRegionAutoExposure(!cmdProc_->IsImageRegionAutoExposureOn());
    OnNewData();
}

void ExposurePresenter::OnLevelEnd(int position)
{
    levelDragging_ = false;
    view_.levelPosition = position;
    if (cmdProc_)
        cmdProc_->SetAutoExposureLevel(position - 10, true);
    UpdateGainControls();
}

void ExposurePresenter::OnLevelZero()
{
    if (cmdProc_)
        cmdProc_->SetAutoExposureLevel(0, true);
    UpdateGainControls();
}

void ExposurePresenter::OnToggleOverexposure()
{
    if (!cmdProc_)
        return;
    cmdProc_->ShowOverexposure(!cmdProc_->IsOverexposureShown());
    view_.overexposureShown = cmdProc_->IsOverexposureShown();
}

void ExposurePresenter::OnToggleSnapOnly()
{
    if (!cmdProc_)
        return;
    cmdProc_->SetSnapOnly(!cmdProc_->IsSnapOnly());
    view_.snapOnly = cmdProc_->IsSnapOnly();
    UpdateCaptureExpoText();
}

void ExposurePresenter::OnOverexposureColour(int index)
{
    view_.overexposureColour = index;
    if (cmdProc_)
        cmdProc_->SetOverexposureMode(index);
}

void ExposurePresenter::OnNormalize(bool checked)
{
    if (cmdProc_)
        cmdProc_->SetExposureMode(checked ? 1 : 0);
    OnNewData();
}

void ExposurePresenter::UpdateCaptureExpoText()
{
    if (!cmdProc_)
        return;
    double reference = 0;
    const double capture = cmdProc_->GetCaptureExposure(&reference);
    if (capture == reference) {
        view_.captureLineShown = false;
        return;
    }
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const double limit = camCtrl ? camCtrl->GetModelTimeLimit() : capture;
    double shown = capture;
    if (capture > limit) {
        if (!g_captureWarningShown.load() && cmdProc_->IsReady()) {
            std::string limitText;
            FormatDuration(static_cast<std::int64_t>(std::llround(limit)), limitText, 0);
            g_captureWarningShown.store(true);
            ShowPrompt({FormatText("%s\n(%s: %s)", LoadAppString(IDS_CAPTURE_TIME_EXCEEDED).c_str(),
                                   LoadAppString(IDS_REDUCED_TO).c_str(), limitText.c_str()),
                        PromptButtons::Ok, PromptIcon::Warning});
            C42Log::GetInstance().Write(
                FormatText("UpdateCaptureExpoText():      ## exposure time expired ## (required: %lf => set to limit: %lf)",
                           capture, limit),
                LOG_WARNING, C42Log::kAllDetailBits);
        }
        shown = limit;
    } else {
        g_captureWarningShown.store(false);
    }
    std::string duration;
    FormatDuration(static_cast<std::int64_t>(std::llround(shown)), duration, 2);
    view_.captureLine = FormatText("(%s: %s)", LoadAppString(IDS_REAL_CAPTURE_TIME).c_str(), duration.c_str());
    view_.captureLineShown = true;
}
