#include "app/pages/ColorPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"

#include <cmath>

namespace {

constexpr unsigned kBalanceByMode = 4;
constexpr unsigned kBalanceLiveAndCapture = 3;

bool NearHalf(double value)
{
    return value > 0.45 && value < 0.55;
}

int Truncated(double value)
{
    return static_cast<int>(value);
}

} // namespace

void ColorPresenter::Show(Slider slider, int position)
{
    view_.positions[slider] = position;
    view_.texts[slider] = slider == kGamma ? FormatText("%4.2lf", position / 100.0) : FormatText("%i", position);
}

bool ColorPresenter::ColourTemperatureServed(bool colour)
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    return colour && cmdProc_->IsCamReady() && camCtrl && camCtrl->IsPuxSupported();
}

void ColorPresenter::OnNewData()
{
    if (!cmdProc_)
        return;
    const bool colour = cmdProc_->GetColorPreset() == 1;
    for (Slider slider : {kContrast, kBrightness, kSaturation})
        Show(slider, Truncated(cmdProc_->GetDisplayParam(slider) * 100));
    double balance[3] = {};
    cmdProc_->GetColorBalance(balance[0], balance[1], balance[2]);
    for (int i = 0; i < 3; ++i)
        Show(static_cast<Slider>(kCyanRed + i), Truncated(balance[i]));
    const double gamma = cmdProc_->GetGamma();
    view_.positions[kGamma] = static_cast<int>(gamma * 100 + 0.5);
    view_.texts[kGamma] = FormatText("%4.2lf", gamma);
    view_.toneApply = cmdProc_->IsToneAdjustOn();
    view_.balanceApply = cmdProc_->IsSpecialColorMode();
    view_.gammaApply = cmdProc_->GetGammaApply();
    view_.gammaEnabled = view_.gammaApply;
    view_.toneEnabled = view_.toneApply;
    view_.saturationEnabled = view_.positions[kSaturation] == -100 ? view_.toneApply : view_.toneApply && colour;
    view_.balanceEnabled = view_.balanceApply;
    view_.temperatureEnabled = ColourTemperatureServed(colour);
    if (view_.temperatureEnabled)
        view_.temperatureIndex = cmdProc_->GetPuxSdkIndex() - 1;
}

int ColorPresenter::OnLineStep(Slider slider, int position)
{
    if (slider != kGamma)
        rememberedPosition_ = position;
    keyboardStep_ = true;
    return position;
}

int ColorPresenter::OnPageStep(Slider slider, int position)
{
    if (slider == kGamma) {
        if (NearHalf(position / 100.0))
            position = 50;
    } else {
        if ((position >= 1 && position <= 9) || (position >= -9 && position <= -1))
            position = 0;
        rememberedPosition_ = position;
    }
    keyboardStep_ = true;
    return position;
}

int ColorPresenter::OnTrack(Slider slider, int position)
{
    if (slider == kGamma) {
        const double value = position / 100.0;
        view_.positions[kGamma] = position;
        view_.texts[kGamma] = FormatText("%4.2lf", NearHalf(value) ? 0.5 : value);
        return position;
    }
    if (position >= -1 && position <= 1)
        position = 0;
    Show(slider, position);
    return position;
}

void ColorPresenter::OnEndTrack(Slider slider, int position)
{
    if (slider == kGamma) {
        keyboardStep_ = false;
        Show(kGamma, position);
        if (cmdProc_)
            cmdProc_->SetDisplayParam(3, position / 100.0);
        return;
    }
    if (keyboardStep_) {
        keyboardStep_ = false;
        position = rememberedPosition_;
    } else if (position >= -1 && position <= 1) {
        position = 0;
    }
    Show(slider, position);
    if (!cmdProc_)
        return;
    switch (slider) {
    case kContrast:
    case kBrightness:
        cmdProc_->SetDisplayParam(slider, position / 100.0);
        break;
    case kSaturation:
        cmdProc_->SetDisplayParam(2, position / 100.0);
        cmdProc_->ToggleGreyDisplay(position == -100);
        break;
    default: {
        double balance[3] = {};
        cmdProc_->GetColorBalance(balance[0], balance[1], balance[2]);
        balance[slider - kCyanRed] = position;
        cmdProc_->SetColorBalance(balance[0], balance[1], balance[2], kBalanceByMode);
        break;
    }
    }
}

void ColorPresenter::OnResetTone()
{
    Show(kContrast, 0);
    Show(kBrightness, 0);
    if (!cmdProc_)
        return;
    cmdProc_->SetDisplayParam(1, 0);
    cmdProc_->SetDisplayParam(0, 0);
    if (cmdProc_->GetColorPreset() != 2) {
        Show(kSaturation, 0);
        cmdProc_->SetDisplayParam(2, 0);
    }
}

void ColorPresenter::OnResetBalance()
{
    for (Slider slider : {kCyanRed, kMagentaGreen, kYellowBlue})
        Show(slider, 0);
    if (cmdProc_)
        cmdProc_->SetColorBalance(0, 0, 0, kBalanceLiveAndCapture);
}

void ColorPresenter::OnResetGamma()
{
    Show(kGamma, 50);
    if (cmdProc_)
        cmdProc_->SetDisplayParam(3, 0.5);
}

void ColorPresenter::OnApplyTone(bool checked)
{
    view_.toneApply = checked;
    view_.toneEnabled = checked;
    view_.saturationEnabled = checked;
    if (!checked)
        OnResetTone();
    if (cmdProc_)
        cmdProc_->SetToneAdjustOn(checked);
}

void ColorPresenter::OnApplyBalance(bool checked)
{
    view_.balanceApply = checked;
    view_.balanceEnabled = checked;
    if (!checked)
        OnResetBalance();
    if (cmdProc_)
        cmdProc_->SetColorBalanceApply(checked);
}

void ColorPresenter::OnApplyGamma(bool checked)
{
    view_.gammaApply = checked;
    view_.gammaEnabled = checked;
    if (!checked)
        OnResetGamma();
    if (cmdProc_)
        cmdProc_->SetGammaApply(checked);
}

void ColorPresenter::OnResetWhiteBalance()
{
    if (cmdProc_)
        cmdProc_->ResetWhiteBalance();
}

void ColorPresenter::OnResetBlackBalance()
{
    if (cmdProc_)
        cmdProc_->ResetDisplayGain();
}

void ColorPresenter::OnTemperature(int index)
{
    view_.temperatureIndex = index;
    if (cmdProc_)
        cmdProc_->SetPuxSdkIndex(index + 1, false);
}
