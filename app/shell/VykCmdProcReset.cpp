// The one operation that brings the running program in line with its preferences: reset to
// defaults, the camera settings, the clean-up of the program's own calibration files, the
// display and window options, and the main frame's place.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/FramePlacement.h"
#include "app/shell/OwnFileCleanup.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/StringLookup.h"
#include "platform/debug/DebugOutput.h"

#include <QWidget>

namespace {

enum ResetFlag : unsigned {
    kApplyCamera = 0x01,
    kApplyOptions = 0x02,
    kDefaults = 0x04,
    kProgramOptions = 0x08,
    kShadingFiles = 0x10,
    kMeasureCalibrations = 0x20,
    kScannerCalibrations = 0x40,
    kMoveFrame = 0x80,
};

constexpr int kShadingExtensionText = 982;
// The measurement calibrations, the one XML file of the shared folder that is the program's.
constexpr const char* kMeasureCalibrationFile = "MeasureDef.xml";
constexpr const char* kScannerCalibrationExtension = "scp";

} // namespace

void VykCmdProc::ResetSettings(unsigned flags)
{
    if (flags & kDefaults)
        preferences_.SetDefaults();
    if (flags & kProgramOptions)
        ResetRegistryOptions();
    if ((flags & kApplyCamera) && IsCamReady())
        ApplyStoredCameraSettings();
    if (flags & kShadingFiles)
        DeleteOwnFilesByExtension(GetSubFolder(), LoadAppString(kShadingExtensionText));
    if (flags & kMeasureCalibrations)
        DeleteOwnFileNamed(GetSubFolder(), kMeasureCalibrationFile);
    // The per-user folder's only: the shared folder's scanner files are never deleted.
    if (flags & kScannerCalibrations)
        DeleteOwnFilesByExtension(GetDataPath(), kScannerCalibrationExtension);
    if (flags & kApplyOptions)
        ApplyStoredOptions();
    if (flags & kMoveFrame) {
        if (auto* window = frame_ ? qobject_cast<QWidget*>(frame_->FrameTarget().Object()) : nullptr)
            MoveToStoredRect(preferences_, window);
    }
    RefreshAfterReset();
}

void VykCmdProc::ApplyStoredCameraSettings()
{
    SetPuxSdkIndex(preferences_.driverColorVariant, false);
    ApplyGamma(preferences_.gamma);
    SetSaturation(saturation_);
    SetGain(preferences_.gain);
    ApplyCaptureResPref();
    ApplyLiveResPref();
    SetPixClock(3);
    SetPackSize(3);
    UpdateCalibData(Sheet() ? &Sheet()->toolsPage.calibRecord : nullptr);
    if (camCtrl_ && !camCtrl_->IsUsbCam())
        SetCooling(preferences_.coolingState);
    ApplyStoredWhiteBalances();
    const auto& live = preferences_.colorBalanceSet;
    const auto& capture = preferences_.colorBalance;
    SetColorBalance(live[0], live[1], live[2], 1);
    SetColorBalance(capture[0], capture[1], capture[2], 2);
    for (int kind : {0, 1, 3})
        SetDisplayParam(kind, GetDisplayParam(kind));
    RebuildDisplayImage();
    SetColorMatrixMode(static_cast<unsigned>(preferences_.colorOptionWord), false);
    SetCamParam(camCtrl_ ? camCtrl_->GetLiveResMode() : 0);
    SetShadingFlags(static_cast<unsigned>(preferences_.shadingFlags));
}

void VykCmdProc::ApplyStoredWhiteBalances()
{
    const auto& shading = preferences_.whiteBalanceKind1;
    const auto& normal = preferences_.whiteBalanceKind2;
    const double* driver = preferences_.whiteBalance;
    SetWhiteBalanceKind(shading[0], shading[1], shading[2], 1, false);
    SetWhiteBalanceKind(normal[0], normal[1], normal[2], 2, true);
    SetWhiteBalanceKind(driver[0], driver[1], driver[2], 14, true);
}

void VykCmdProc::RebuildDisplayImage()
{
    if (!imgProc_) {
        vyk::platform::debugOutput("E8 m_pImgProc is NULL\n");
        return;
    }
    // The driver's live buffer is written while live runs: the display is rebuilt from it only
    // when it stands still.
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    const puxImg* driver = wrapper ? wrapper->GetLiveBuffers() : nullptr;
    VykImg* display = currentImage_.load();
    if (driver && display && !IsLive())
        imgProc_->UpdateDisplayImage(display->GetWidth(), display->GetHeight(), driver, display);
}

void VykCmdProc::ApplyStoredOptions()
{
    SetSnapOnly(preferences_.snapOnly);
    // The Settings page reads "Display image after Capture" from here when it refreshes.
    if (CPropertyFunc* sheet = Sheet())
        sheet->capturePage.autoSave = preferences_.autoSave;
    ShowOverexposure(preferences_.showOverexposure);
    SetOverexposureMode(preferences_.displayValue);
    SetExposureMode(preferences_.exposureMode ? 1 : 0);
    aeMode_.store(0);
    SetAutoExposureLive(true, true);
    SetBrightness(preferences_.brightness, false);
    CPropertyFunc* sheet = Sheet();
    if (sheet && VykMsgTarget(&sheet->exposurePage).IsWindow()) {
        CPropertyExposure& exposure = sheet->exposurePage;
        exposure.OnNewData();
        if (GetExposureScale() != 0)
            exposure.OnLogarithmic();
        else
            exposure.OnLinear();
    }
    if (ImageWindowIF* window = ImageWindow())
        window->SwitchOffToolButtons();
    SetColorMode(static_cast<unsigned>(preferences_.colorMode));
    SetColorPreset(preferences_.colorPreset, true);
    SetCaptureOption(captureOptionStored_, true);
    ShowTextStamps(textStamps_.Enabled());
    SetResultFileRoot(preferences_.resultRoot);
    SetStackFileRoot(preferences_.focusStackRoot);
}

void VykCmdProc::RefreshAfterReset()
{
    if (frame_) {
        if (auto* view = qobject_cast<QWidget*>(frame_->ControlView().Object()))
            view->updateGeometry();
    }
    if (CPropertyFunc* sheet = Sheet()) {
        VykPropertyPage* pages[] = {&sheet->colorPage,   &sheet->exposurePage,     &sheet->capturePage,
                                    &sheet->toolsPage,   &sheet->fluorescencePage, &sheet->timeLapsePage,
                                    &sheet->measurePage, &sheet->focusStackPage,   &sheet->textStampPage};
        for (VykPropertyPage* page : pages)
            if (const VykMsgTarget target(page); target.IsWindow())
                VykMsgHub::Post(target, WM_NEW_DATA, 0, 0);
    }
    LoadStampsFromPreferences();
    if (VykStatusBar* bar = GetStatusBar())
        bar->FillProfileCombo();
}
