// The colour settings of the command processor: the colour preset and the grey display, the
// saturation, the gamma by its mode, the driver's colour-processing variant and the colour
// matrix.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <algorithm>

namespace {

constexpr int kColorPage = 17;
constexpr int kTextLiveNotSupported = 5008;
constexpr double kNeutralGamma = 1.0 / 3.0;
constexpr double kGammaModel = 6.0;
// A stored saturation of -1 would show the colour preset grey.
constexpr double kLeastColour = -0.99;

} // namespace

int VykCmdProc::GetColorPreset()
{
    return colorPreset_;
}

void VykCmdProc::SetColorPreset(int preset, bool store)
{
    const bool colour = camCtrl_ && camCtrl_->IsColorCam();
    if (!colour)
        preset = 0;
    else if (preset == 0)
        preset = 1;
    colorPreset_ = preset;
    if (store && preset != 0)
        preferences_.colorPreset = preset;
    if (preset == 2) {
        SetSaturation(-1.0);
    } else if (preset == 1) {
        const double stored = displayParams_[2];
        SetSaturation(stored == -1.0 ? kLeastColour : stored);
    }
    PostMsg(kColorPage, WM_NEW_DATA, 0, 0);
    if (BalanceWindowIF* window = BalanceWindow())
        window->UpdateColorModeButton();
}

// The connection's preset is what SetColorPreset makes of the colour-camera flag.
void VykCmdProc::ToggleGreyDisplay(bool grey)
{
    SetColorPreset(grey ? 2 : colorCam_, true);
    if (BalanceWindowIF* window = BalanceWindow())
        window->RefreshToolBarAndImage();
}

bool VykCmdProc::SetSaturation(double value)
{
    saturation_ = std::clamp(value, -1.0, 1.0);
    if (camCtrl_ && camCtrl_->IsPuxSupported())
        return camCtrl_->SetSaturation(saturation_);
    ShowPrompt({"VykCmdProc::SetSaturation => IsCameraPuxSupported=false???", PromptButtons::Ok, PromptIcon::Warning});
    return false;
}

double VykCmdProc::GetGamma()
{
    return preferences_.gamma;
}

int VykCmdProc::GetGammaMode()
{
    return gammaMode_;
}

bool VykCmdProc::SetGammaMode(int mode)
{
    gammaMode_ = mode;
    ApplyGamma(preferences_.gamma);
    return true;
}

// Mode 1 gives the value to the camera, modes 2..6 to the display table with the mode as its
// model; otherwise a USB camera under white shading corrects on the display, every other camera
// in the camera. The side that does not take the value stays neutral.
void VykCmdProc::ApplyGamma(double value)
{
    double cameraGamma = value;
    double displayGamma = kNeutralGamma;
    double displayModel = kGammaModel;
    if (gammaMode_ >= 2 && gammaMode_ <= 6) {
        cameraGamma = kNeutralGamma;
        displayGamma = value;
        displayModel = gammaMode_;
    } else if (gammaMode_ != 1 && camCtrl_ && camCtrl_->IsUsbCam() && (camCtrl_->GetShadingFlags() & 2)) {
        cameraGamma = kNeutralGamma;
        displayGamma = value;
    }
    if (gammaMode_ != 1)
        preferences_.gamma = value;
    if (camCtrl_)
        camCtrl_->SetGamma(cameraGamma);
    if (imgProc_)
        imgProc_->SetLutParam(VykImgProc::kLutGamma, displayGamma, displayModel);
    SetGain(-1);
}

int VykCmdProc::GetPuxSdkIndex()
{
    return puxSdkIndex_;
}

bool VykCmdProc::SetPuxSdkIndex(int variant, bool keepStored)
{
    if (variant > 3)
        return false;
    const bool changed = variant != puxSdkIndex_;
    puxSdkIndex_ = variant;
    if (!keepStored)
        preferences_.driverColorVariant = variant;
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (changed && camCtrl_ && wrapper && wrapper->IsInitialized())
        camCtrl_->SetColorMode(variant);
    return true;
}

bool VykCmdProc::IsColorMatrixOn()
{
    return (GetColorMatrixFlags() & 1) == 0;
}

unsigned VykCmdProc::GetColorMatrixFlags()
{
    return camCtrl_ ? camCtrl_->GetColorMatrixFlags() : 0;
}

bool VykCmdProc::SetColorMatrixMode(unsigned value, bool explicitRequest)
{
    if (triggerMode_ != 0 && triggerMode_ != 1) {
        ShowPrompt({LoadAppString(kTextLiveNotSupported), PromptButtons::Ok, PromptIcon::Warning});
        return false;
    }
    if (!camCtrl_)
        return false;
    // Bit 0 switches the matrix off; 0x10 lets the controller choose by camera family.
    camCtrl_->SetColorMatrixFlags(explicitRequest ? value : (value & 1) ? 1u : 0x10u);
    if (IsLive()) {
        StopLive(true);
        StartLive(false);
    }
    return true;
}

void VykCmdProc::GetColorBalance(double& red, double& green, double& blue)
{
    red = preferences_.colorBalance[0];
    green = preferences_.colorBalance[1];
    blue = preferences_.colorBalance[2];
}
