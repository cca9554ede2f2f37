#include "app/dialogs/FluorScenePresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

namespace {

constexpr int kSettingsPage = 15;
constexpr int kNoFilter = 237;
constexpr int kInsertFilter = 239;
constexpr int kRgbShot = 319;
constexpr int kPrepare = 333;
constexpr int kRgbMode = 1;
constexpr int kGreyMode = 2;
constexpr unsigned kContinuousBit = 0x01;
constexpr unsigned kRegionBit = 0x02;

} // namespace

FluorScenePresenter::FluorScenePresenter(VykCmdProcIF* cmdProc, PageMessage toPage)
    : cmdProc_(cmdProc), toPage_(std::move(toPage))
{
}

void FluorScenePresenter::SetChannels(std::span<const FluorChannel> channels, int skipped, int rgbShot)
{
    channels_ = channels;
    skipped_ = skipped;
    rgbShot_ = rgbShot;
}

int FluorScenePresenter::NextChannel(int after) const
{
    for (int i = after + 1; i < static_cast<int>(channels_.size()); ++i) {
        if (channels_[i].m_bUse && i != skipped_)
            return i;
    }
    return -1;
}

void FluorScenePresenter::OnInitDialog()
{
    view_ = FluorSceneView();
    savedFileName_ = cmdProc_->GetImageFileName();
    savedExposure_ = cmdProc_->GetExposure();
    if (cmdProc_->IsTwainMode()) {
        savedTwainFlag_ = cmdProc_->GetCaptureDialogFlag();
        cmdProc_->SetCaptureDialogFlag(false);
    }
    savedAutoExposure_ = cmdProc_->GetAutoExposureFlags();
    cmdProc_->SetContinuousAutoExposure(false);
    wasRgb_ = cmdProc_->GetColorPreset() == kRgbMode;
    current_ = NextChannel(-1);
    if (current_ < 0) {
        view_.instruction = LoadAppString(kNoFilter);
        view_.captureEnabled = false;
    } else {
        cmdProc_->StartLive(false);
        cmdProc_->SetFluorSceneMode(true);
        cmdProc_->ResetDisplayGain();
        ShowChannel();
        toPage_(WM_FLUOR_CHANNEL, -1, current_);
    }
    cmdProc_->SendMsg(kSettingsPage, WM_NEW_DATA, 0, 0);
}

void FluorScenePresenter::SetColorMode(int mode)
{
    const VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    if (!camCtrl || !camCtrl->IsColorCam() || cmdProc_->GetColorPreset() == mode)
        return;
    cmdProc_->SetColorPreset(mode, false);
    if (colorModeButton_)
        colorModeButton_();
}

void FluorScenePresenter::ShowChannel()
{
    const FluorChannel& channel = channels_[current_];
    if (current_ == rgbShot_) {
        view_.swatch = 0;
        SetColorMode(kRgbMode);
        view_.instruction = LoadAppString(kPrepare);
        view_.label = LoadAppString(kRgbShot);
    } else {
        view_.swatch = channel.m_crColor;
        SetColorMode(kGreyMode);
        view_.instruction = LoadAppString(kInsertFilter);
        view_.label = channel.m_strDye;
    }
    cmdProc_->SetExposure(channel.m_dExposure);
}

void FluorScenePresenter::OnCapture()
{
    view_.captureEnabled = false;
    if (capture_)
        capture_();
}

void FluorScenePresenter::OnCaptureStored(bool stored)
{
    if (!stored) {
        OnCancel();
        return;
    }
    cmdProc_->ResetDisplayGain();
    const int previous = current_;
    current_ = NextChannel(current_);
    if (current_ >= 0) {
        cmdProc_->StartLive(false);
        toPage_(WM_FLUOR_CHANNEL, previous, current_);
        ShowChannel();
        view_.captureEnabled = true;
    } else {
        view_.captureEnabled = false;
        view_.cancelEnabled = false;
        toPage_(WM_CMD_DONE, 0, 0);
    }
}

void FluorScenePresenter::OnCancel()
{
    toPage_(WM_FLUOR_SCENE_END, 0, 0);
}

void FluorScenePresenter::OnDestroy()
{
    cmdProc_->SetImageFileName(savedFileName_);
    cmdProc_->SetFluorSceneMode(false);
    cmdProc_->SetExposure(savedExposure_);
    if (cmdProc_->IsTwainMode() && savedTwainFlag_) {
        savedTwainFlag_ = false;
        cmdProc_->SetCaptureDialogFlag(true);
    }
    if (cmdProc_->GetAutoExposureFlags() != savedAutoExposure_) {
        if (savedAutoExposure_ & kContinuousBit)
            cmdProc_->SetContinuousAutoExposure(true);
        if (savedAutoExposure_ & kRegionBit)
            cmdProc_->SetRegionAutoExposure(true);
    }
    if (wasRgb_)
        cmdProc_->SetColorPreset(kRgbMode, false);
    cmdProc_->SendMsg(kSettingsPage, WM_NEW_DATA, 0, 0);
}
