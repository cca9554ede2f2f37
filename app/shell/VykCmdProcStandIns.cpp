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

void VykCmdProc::RemoveCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {} // 11.150
void VykCmdProc::NewCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {}    // 11.150
bool VykCmdProc::SendToTwain()
{
    return {};
} // 11.161
bool VykCmdProc::EnableDetail(int /*mode*/)
{
    return {};
} // 11.115
bool VykCmdProc::EnableCrop(int /*mode*/)
{
    return {};
} // 11.115
void VykCmdProc::SetNavigationMode(bool /*overview*/, bool /*showInPanel*/) {} // 11.115
bool VykCmdProc::RefreshNaviImg()
{
    return {};
} // 11.115
bool VykCmdProc::SetNaviImage(VykImg* /*image*/)
{
    return {};
} // 11.115
bool VykCmdProc::IsDetailShown()
{
    return {};
} // 11.115
bool VykCmdProc::IsNaviActive()
{
    return {};
} // 11.115
bool VykCmdProc::IsCamCtrlFlagSet(unsigned /*flags*/)
{
    return {};
} // 11.115
bool VykCmdProc::UpdateDetailRoi()
{
    return {};
} // 11.115
QRect VykCmdProc::GetViewRect(int /*kind*/)
{
    return {};
} // 11.115
bool VykCmdProc::IsDetailMagnified()
{
    return {};
} // 11.115
void VykCmdProc::ToggleGreyDisplay(bool /*on*/) {} // 11.106
std::string VykCmdProc::GetProjectFolder()
{
    return {};
} // 11.161
void VykCmdProc::SetProjectFolder(const std::string& /*text*/) {} // 11.161
std::string VykCmdProc::GetStackFileRoot()
{
    return {};
} // 11.161
void VykCmdProc::SetStackFileRoot(const std::string& /*text*/) {} // 11.161
std::string VykCmdProc::GetResultFileRoot()
{
    return {};
} // 11.161
void VykCmdProc::SetResultFileRoot(const std::string& /*text*/) {} // 11.161
bool VykCmdProc::ResetSettings(unsigned /*flags*/)
{
    return {};
} // 11.112
bool VykCmdProc::HasImageWindow()
{
    return {};
} // 11.161
void VykCmdProc::SetStoredFlag(bool /*on*/) {}        // 11.161
void VykCmdProc::SetCaptureDialogFlag(bool /*on*/) {} // 11.161
bool VykCmdProc::GetCaptureDialogFlag()
{
    return {};
} // 11.161
bool VykCmdProc::GetStoredFlag()
{
    return {};
} // 11.161
void VykCmdProc::SetColorAdjustApply(bool /*on*/) {}  // 11.161
void VykCmdProc::SetGammaApply(bool /*on*/) {}        // 11.161
void VykCmdProc::SetColorBalanceApply(bool on)
{
    preferences_.applyColorBalance = on;
} // 11.161
bool VykCmdProc::GetColorAdjustApply()
{
    return {};
} // 11.161
bool VykCmdProc::GetGammaApply()
{
    return {};
} // 11.161
bool VykCmdProc::IsSpecialColorMode()
{
    return preferences_.applyColorBalance && preferences_.colorPreset == 1;
} // 11.161
void VykCmdProc::CenterMainFrame() {}   // 11.161
bool VykCmdProc::IsTargetPageOpen()
{
    return {};
} // 11.171
bool VykCmdProc::IsFluorescenceMode()
{
    return {};
} // 11.171
void VykCmdProc::GetElapsedTime(int& /*minutes*/, int& /*seconds*/, int& /*milliseconds*/) {} // 11.161
void VykCmdProc::SetImagePath(const FilePath& /*path*/) {}        // 11.161
void VykCmdProc::GetImagePath(FilePath& /*out*/) {}               // 11.161
void VykCmdProc::OnNewCam(intptr_t /*source*/) {}    // 11.150
void VykCmdProc::OnRemoveAllCams() {}                // 11.150
std::string VykCmdProc::GetNextCaptureFileName()
{
    return {};
} // 11.161
bool VykCmdProc::ResetCamera()
{
    return {};
} // 11.150
bool VykCmdProc::CaptureRefImage(int /*kind*/)
{
    return {};
} // 11.107
void VykCmdProc::AbortRefImage() {}        // 11.107
void VykCmdProc::ApplyPendingExposure() {} // 11.107
bool VykCmdProc::SetCooling(bool /*on*/)
{
    return {};
} // 11.171
int VykCmdProc::GetCoolingState()
{
    return {};
} // 11.171
void VykCmdProc::SetUserCalibChoice(unsigned /*bits*/) {} // 11.171
bool VykCmdProc::UpdateCalibData()
{
    return {};
} // 11.161
bool VykCmdProc::IsTriggerActive()
{
    return {};
} // 11.161
bool VykCmdProc::SetTriggerIn(int value)
{
    triggerIn_.store(value);
    return true;
} // 11.161
int VykCmdProc::GetTriggerIn()
{
    return triggerIn_.load();
} // 11.161
bool VykCmdProc::SetTriggerOut(int /*value*/)
{
    return {};
} // 11.161
int VykCmdProc::GetTriggerOut()
{
    return {};
} // 11.161
bool VykCmdProc::SetTriggerLevel(int /*mode*/, int /*level*/)
{
    return {};
} // 11.161
int VykCmdProc::GetTriggerLevel()
{
    return {};
} // 11.161
bool VykCmdProc::LoadImageFile(const std::string& /*path*/)
{
    return {};
} // 11.150
bool VykCmdProc::ShowImage(VykImg* /*image*/, const std::string& /*name*/)
{
    return {};
} // 11.150
int VykCmdProc::GetGammaMode()
{
    return {};
} // 11.106
void VykCmdProc::SetGammaMode(int /*mode*/) {} // 11.106
bool VykCmdProc::SetSaturation(double /*value*/)
{
    return {};
} // 11.106
int VykCmdProc::GetPuxSdkIndex()
{
    return {};
} // 11.106
void VykCmdProc::SetPuxSdkIndex(int /*index*/) {} // 11.106
bool VykCmdProc::IsColorMatrixOn()
{
    return {};
} // 11.106
unsigned VykCmdProc::GetColorMatrixFlags()
{
    return {};
} // 11.106
bool VykCmdProc::SetColorMatrixMode(unsigned /*mode*/)
{
    return {};
} // 11.106
int VykCmdProc::GetColorPreset()
{
    return {};
} // 11.106
void VykCmdProc::SetColorPreset(int /*preset*/) {} // 11.106
bool VykCmdProc::SetWhiteBalanceKind(int /*kind*/)
{
    return {};
} // 11.106
bool VykCmdProc::GetWhiteBalance(int /*kind*/, double* /*factors*/)
{
    return {};
} // 11.106
bool VykCmdProc::StoreWhiteBalance(int /*kind*/)
{
    return {};
} // 11.106
bool VykCmdProc::StartAwbBright()
{
    return {};
} // 11.106
bool VykCmdProc::StartAwbDark()
{
    return {};
} // 11.106
bool VykCmdProc::IsAutoWhiteBalanceValid()
{
    return {};
} // 11.106
bool VykCmdProc::PerformAutoWhiteBalance(VykImg* /*image*/)
{
    return {};
} // 11.106
int VykCmdProc::callback_awbFromImage(int /*result*/, double* /*values*/)
{
    return {};
} // 11.106
void VykCmdProc::FinishAutoWhiteBalance(intptr_t /*success*/, intptr_t /*result*/) {} // 11.106
void VykCmdProc::SetSaveAwbImages(bool /*on*/) {}                                     // 11.106
bool VykCmdProc::IsSaveAwbImages()
{
    return {};
} // 11.106
double VykCmdProc::GetGamma()
{
    return {};
} // 11.106
void VykCmdProc::GetColorBalance(double& /*red*/, double& /*green*/, double& /*blue*/) {} // 11.106
int VykCmdProc::GetGainMode()
{
    return {};
} // 11.161
bool VykCmdProc::IsSlowMode()
{
    return {};
} // 11.161
bool VykCmdProc::IsOverexposureShown()
{
    return {};
} // 11.161
void VykCmdProc::ShowOverexposure(bool /*on*/) {}     // 11.161
void VykCmdProc::SetOverexposureMode(int /*mode*/) {} // 11.161
int VykCmdProc::GetOverexposureMode()
{
    return {};
} // 11.161
void VykCmdProc::SetExposureScale(int /*scale*/) {} // 11.161
int VykCmdProc::GetExposureScale()
{
    return {};
} // 11.161
void VykCmdProc::SetStoredWord(int /*value*/) {} // 11.161
int VykCmdProc::GetStoredWord()
{
    return {};
} // 11.161
bool VykCmdProc::AutoExposure(VykImg* /*image*/)
{
    return {};
} // 11.110
void VykCmdProc::SetAutoExposureRoi(const QRect& /*roi*/) {} // 11.110
void VykCmdProc::EnterAutoExposureRoiMode() {}               // 11.110
bool VykCmdProc::IsAutoExposureRunning()
{
    return {};
} // 11.110
QRect VykCmdProc::GetAutoExposureRoi()
{
    return {};
} // 11.110
void VykCmdProc::ShowGallery(bool /*show*/) {}   // 11.171
bool VykCmdProc::StartScanCalib(unsigned /*modes*/)
{
    return {};
} // 11.107
bool VykCmdProc::IsScanCalibCancelled()
{
    return {};
} // 11.107
void VykCmdProc::MarkScanCalibStep(unsigned /*mode*/, int /*result*/) {} // 11.107
bool VykCmdProc::ClampViewRect(QRectF& /*rect*/)
{
    return {};
} // 11.171
void VykCmdProc::SetViewRect(const QRectF& /*rect*/) {} // 11.171
bool VykCmdProc::HasShadingData()
{
    return {};
} // 11.161
void VykCmdProc::ClearNaviFlag() {} // 11.171
QSize VykCmdProc::GetImageSize()
{
    return {};
} // 11.171
QPoint VykCmdProc::GetViewOrigin()
{
    return {};
} // 11.171
QSize VykCmdProc::GetViewSize()
{
    return {};
} // 11.171
void VykCmdProc::RedrawNavi() {}                         // 11.171
void VykCmdProc::ScrollView(const QPoint& /*origin*/) {} // 11.171
void VykCmdProc::StartPerfTimer() {} // 11.161
double VykCmdProc::StopPerfTimer(int /*elapsed*/)
{
    return {};
} // 11.161
void VykCmdProc::SetSettingD(int /*type*/, double /*value*/) {} // 11.171
void VykCmdProc::SetSetting(int /*type*/, int /*value*/) {}     // 11.171
double VykCmdProc::GetSettingD(int /*type*/)
{
    return {};
} // 11.171
unsigned VykCmdProc::GetColorMode()
{
    return colorMode_.load();
} // 11.171
void VykCmdProc::SetColorMode(unsigned mode)
{
    colorMode_.store(mode);
} // 11.171
bool VykCmdProc::HasActiveOverlay()
{
    return {};
} // 11.171
int VykCmdProc::SaveRefImage(const std::string& /*suffix*/, int /*kind*/, std::string& name)
{
    name.clear();
    return -1;
} // 11.171
bool VykCmdProc::IsOverlayShown()
{
    return {};
} // 11.171
void VykCmdProc::RefreshNavigation() {} // 11.115
bool VykCmdProc::IsOverlayFlagSet()
{
    return {};
} // 11.171
void VykCmdProc::DrawTextStamps(QPainter* /*painter*/) {}    // 11.171
void VykCmdProc::SetStampFont(const VykLogFont& /*font*/) {} // 11.171
VykLogFont VykCmdProc::GetStampLogFont()
{
    return {};
} // 11.171
void VykCmdProc::SetStampColor(uint32_t /*color*/) {} // 11.171
uint32_t VykCmdProc::GetStampColor()
{
    return {};
} // 11.171
void VykCmdProc::SetStampText(int /*index*/, const std::string& /*text*/) {} // 11.171
std::string VykCmdProc::GetStampText(int /*index*/)
{
    return {};
} // 11.171
void VykCmdProc::SetStampEnabled(int /*index*/, bool /*on*/) {} // 11.171
bool VykCmdProc::GetStampEnabled(int /*index*/)
{
    return {};
} // 11.171
void VykCmdProc::SetStampPosition(int /*index*/, int /*position*/) {} // 11.171
int VykCmdProc::GetStampPosition(int /*index*/)
{
    return {};
} // 11.171
void VykCmdProc::LoadStampsFromPreferences() {}         // 11.171
void VykCmdProc::RefreshStampCheck(int /*index*/) {}    // 11.171
void VykCmdProc::SetTimeLapsePage(QObject* /*page*/) {} // 11.171
void VykCmdProc::ShowTextStamps(int /*shown*/) {}       // 11.171
int VykCmdProc::GetTextStamps()
{
    return {};
} // 11.171
void VykCmdProc::UpdateTextStampPage() {} // 11.171
void VykCmdProc::StoreStampsToPreferences() {} // 11.171
bool VykCmdProc::HasTextStamps()
{
    return {};
} // 11.171
void VykCmdProc::ZoomIn() {}             // 11.171
void VykCmdProc::ZoomOut() {}            // 11.171
void VykCmdProc::DrawStackCaption(QPainter* /*painter*/, int /*view*/) {} // 11.171
void VykCmdProc::SetStatusTextColor(int /*index*/) {}                     // 11.171
int VykCmdProc::GetFluorChannel()
{
    return {};
} // 11.171
