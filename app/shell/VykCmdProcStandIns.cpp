// Operations of the command processor that are still to be built. Each answers neutrally (no
// effect, 0, false, empty); those that start-up calls record themselves so that the order of
// start-up can be checked.
#include "app/shell/StandInRecord.h"
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"
#include "app/util/FilePath.h"

#include <filesystem>

int VykCmdProc::GetSetting(int index)
{
    return (index >= 0 && index <= 2) ? settings_[index] : -1;
}

bool VykCmdProc::IsTwainMode()
{
    if (frame_)
        return frame_->GetFrameMode() != 0 && frame_->GetFrameMode() != 1;
    return twainFlag_;
}

int VykCmdProc::GetProfileMode()
{
    return profileKind_;
}

void VykCmdProc::SetProfileMode(int mode)
{
    profileKind_ = mode;
}

VykPreferences& VykCmdProc::GetPreferences()
{
    return preferences_;
}

VykCamCtrl* VykCmdProc::GetCamCtrl()
{
    return camCtrl_.get();
}

void VykCmdProc::RemoveCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {} // camera arrival and removal
void VykCmdProc::NewCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {}    // camera arrival and removal
bool VykCmdProc::SendToTwain()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::EnableDetail(int /*mode*/)
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::EnableCrop(int /*mode*/)
{
    return {};
} // detail, crop, navigation
void VykCmdProc::SetNavigationMode(bool /*overview*/, bool /*showInPanel*/) {} // detail, crop, navigation
bool VykCmdProc::RefreshNaviImg()
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::SetNaviImage(VykImg* /*image*/)
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::IsDetailShown()
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::IsNaviActive()
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::IsCamCtrlFlagSet(unsigned /*flags*/)
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::UpdateDetailRoi()
{
    return {};
} // detail, crop, navigation
QRect VykCmdProc::GetViewRect(int /*kind*/)
{
    return {};
} // detail, crop, navigation
bool VykCmdProc::IsDetailMagnified()
{
    return {};
} // detail, crop, navigation
std::string VykCmdProc::GetProjectFolder()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetProjectFolder(const std::string& /*text*/) {} // TWAIN, triggers, settings
std::string VykCmdProc::GetStackFileRoot()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetStackFileRoot(const std::string& /*text*/) {} // TWAIN, triggers, settings
std::string VykCmdProc::GetResultFileRoot()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetResultFileRoot(const std::string& /*text*/) {} // TWAIN, triggers, settings
bool VykCmdProc::ResetSettings(unsigned /*flags*/)
{
    return {};
} // factory reset
bool VykCmdProc::HasImageWindow()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetStoredFlag(bool /*on*/) {}        // TWAIN, triggers, settings
void VykCmdProc::SetCaptureDialogFlag(bool /*on*/) {} // TWAIN, triggers, settings
bool VykCmdProc::GetCaptureDialogFlag()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::GetStoredFlag()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetColorAdjustApply(bool /*on*/) {} // TWAIN, triggers, settings
void VykCmdProc::SetGammaApply(bool /*on*/) {}       // TWAIN, triggers, settings
void VykCmdProc::SetColorBalanceApply(bool on)
{
    preferences_.applyColorBalance = on;
} // TWAIN, triggers, settings
bool VykCmdProc::GetColorAdjustApply()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::GetGammaApply()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::IsSpecialColorMode()
{
    return preferences_.applyColorBalance && colorPreset_ == 1;
} // TWAIN, triggers, settings
void VykCmdProc::CenterMainFrame() {} // TWAIN, triggers, settings
bool VykCmdProc::IsTargetPageOpen()
{
    return {};
} // view, text stamp, display
bool VykCmdProc::IsFluorescenceMode()
{
    return {};
} // view, text stamp, display
void VykCmdProc::GetElapsedTime(int& /*minutes*/, int& /*seconds*/, int& /*milliseconds*/) {
} // TWAIN, triggers, settings
void VykCmdProc::SetImagePath(const FilePath& /*path*/) {} // TWAIN, triggers, settings
void VykCmdProc::GetImagePath(FilePath& /*out*/) {}        // TWAIN, triggers, settings
void VykCmdProc::OnNewCam(intptr_t /*source*/) {}          // camera arrival and removal
void VykCmdProc::OnRemoveAllCams() {}                      // camera arrival and removal
std::string VykCmdProc::GetNextCaptureFileName()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::ResetCamera()
{
    return {};
} // camera arrival and removal
bool VykCmdProc::CaptureRefImage(int /*kind*/)
{
    return {};
} // reference and calibration workers
void VykCmdProc::AbortRefImage() {}        // reference and calibration workers
void VykCmdProc::ApplyPendingExposure() {} // reference and calibration workers
bool VykCmdProc::SetCooling(bool /*on*/)
{
    return {};
} // view, text stamp, display
int VykCmdProc::GetCoolingState()
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetUserCalibChoice(unsigned /*bits*/) {} // view, text stamp, display
bool VykCmdProc::UpdateCalibData()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::IsTriggerActive()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::SetTriggerIn(int value)
{
    triggerIn_.store(value);
    return true;
} // TWAIN, triggers, settings
int VykCmdProc::GetTriggerIn()
{
    return triggerIn_.load();
} // TWAIN, triggers, settings
bool VykCmdProc::SetTriggerOut(int /*value*/)
{
    return {};
} // TWAIN, triggers, settings
int VykCmdProc::GetTriggerOut()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::SetTriggerLevel(int /*mode*/, int /*level*/)
{
    return {};
} // TWAIN, triggers, settings
int VykCmdProc::GetTriggerLevel()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::LoadImageFile(const std::string& /*path*/)
{
    return {};
} // camera arrival and removal
bool VykCmdProc::ShowImage(VykImg* /*image*/, const std::string& /*name*/)
{
    return {};
} // camera arrival and removal
int VykCmdProc::GetGainMode()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::IsSlowMode()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::IsOverexposureShown()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::ShowOverexposure(bool /*on*/) {}     // TWAIN, triggers, settings
void VykCmdProc::SetOverexposureMode(int /*mode*/) {} // TWAIN, triggers, settings
int VykCmdProc::GetOverexposureMode()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetExposureScale(int /*scale*/) {} // TWAIN, triggers, settings
int VykCmdProc::GetExposureScale()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetStoredWord(int /*value*/) {} // TWAIN, triggers, settings
int VykCmdProc::GetStoredWord()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::ShowGallery(bool /*show*/) {} // view, text stamp, display
bool VykCmdProc::StartScanCalib(unsigned /*modes*/)
{
    return {};
} // reference and calibration workers
bool VykCmdProc::IsScanCalibCancelled()
{
    return {};
} // reference and calibration workers
void VykCmdProc::MarkScanCalibStep(unsigned /*mode*/, int /*result*/) {} // reference and calibration workers
bool VykCmdProc::ClampViewRect(QRectF& /*rect*/)
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetViewRect(const QRectF& /*rect*/) {} // view, text stamp, display
bool VykCmdProc::HasShadingData()
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::ClearNaviFlag() {} // view, text stamp, display
QSize VykCmdProc::GetImageSize()
{
    return {};
} // view, text stamp, display
QPoint VykCmdProc::GetViewOrigin()
{
    return {};
} // view, text stamp, display
QSize VykCmdProc::GetViewSize()
{
    return {};
} // view, text stamp, display
void VykCmdProc::RedrawNavi() {}                         // view, text stamp, display
void VykCmdProc::ScrollView(const QPoint& /*origin*/) {} // view, text stamp, display
void VykCmdProc::StartPerfTimer() {}                     // TWAIN, triggers, settings
double VykCmdProc::StopPerfTimer(int /*elapsed*/)
{
    return {};
} // TWAIN, triggers, settings
void VykCmdProc::SetSettingD(int /*type*/, double /*value*/) {} // view, text stamp, display
void VykCmdProc::SetSetting(int /*type*/, int /*value*/) {}     // view, text stamp, display
double VykCmdProc::GetSettingD(int /*type*/)
{
    return {};
} // view, text stamp, display
unsigned VykCmdProc::GetColorMode()
{
    return colorMode_.load();
} // view, text stamp, display
void VykCmdProc::SetColorMode(unsigned mode)
{
    colorMode_.store(mode);
} // view, text stamp, display
bool VykCmdProc::HasActiveOverlay()
{
    return {};
} // view, text stamp, display
int VykCmdProc::SaveRefImage(const std::string& /*suffix*/, int /*kind*/, std::string& name)
{
    name.clear();
    return -1;
} // view, text stamp, display
bool VykCmdProc::IsOverlayShown()
{
    return {};
} // view, text stamp, display
void VykCmdProc::RefreshNavigation() {} // detail, crop, navigation
bool VykCmdProc::IsOverlayFlagSet()
{
    return {};
} // view, text stamp, display
void VykCmdProc::DrawTextStamps(QPainter* /*painter*/) {}    // view, text stamp, display
void VykCmdProc::SetStampFont(const VykLogFont& /*font*/) {} // view, text stamp, display
VykLogFont VykCmdProc::GetStampLogFont()
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetStampColor(uint32_t /*color*/) {} // view, text stamp, display
uint32_t VykCmdProc::GetStampColor()
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetStampText(int /*index*/, const std::string& /*text*/) {} // view, text stamp, display
std::string VykCmdProc::GetStampText(int /*index*/)
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetStampEnabled(int /*index*/, bool /*on*/) {} // view, text stamp, display
bool VykCmdProc::GetStampEnabled(int /*index*/)
{
    return {};
} // view, text stamp, display
void VykCmdProc::SetStampPosition(int /*index*/, int /*position*/) {} // view, text stamp, display
int VykCmdProc::GetStampPosition(int /*index*/)
{
    return {};
} // view, text stamp, display
void VykCmdProc::LoadStampsFromPreferences() {}         // view, text stamp, display
void VykCmdProc::RefreshStampCheck(int /*index*/) {}    // view, text stamp, display
void VykCmdProc::SetTimeLapsePage(QObject* /*page*/) {} // view, text stamp, display
void VykCmdProc::ShowTextStamps(int /*shown*/) {}       // view, text stamp, display
int VykCmdProc::GetTextStamps()
{
    return {};
} // view, text stamp, display
void VykCmdProc::UpdateTextStampPage() {}      // view, text stamp, display
void VykCmdProc::StoreStampsToPreferences() {} // view, text stamp, display
bool VykCmdProc::HasTextStamps()
{
    return {};
} // view, text stamp, display
void VykCmdProc::DrawStackCaption(QPainter* /*painter*/, int /*view*/) {} // view, text stamp, display
void VykCmdProc::SetStatusTextColor(int /*index*/) {}                     // view, text stamp, display
int VykCmdProc::GetFluorChannel()
{
    return {};
} // view, text stamp, display
