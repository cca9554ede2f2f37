// The small accessors and options of the command processor's interface.
#include "app/camera/VykCamCtrl.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/NextImageNumber.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/C42Log.h"
#include "app/util/FilePath.h"

#include <algorithm>

bool VykCmdProc::IsNaviRestorePending()
{
    return naviRestorePending_ && !IsNaviActive();
}

int VykCmdProc::GetResMode()
{
    return resMode_;
}

VykImg* VykCmdProc::GetImg(int kind)
{
    switch (kind) {
    case 2:
        return &ring_[shownIndex_.load()].image;
    case 3:
        return &buffer3_;
    case 5:
        return &captureBuffer_;
    case 6:
        return &buffer6_;
    // Kind 4, the image window's own image, comes with the image window.
    default:
        return nullptr;
    }
}

void VykCmdProc::RemoveAllForms()
{
    if (CPropertyFunc* sheet = Sheet())
        sheet->measurePage.RemoveAllForms();
}

int VykCmdProc::GetSavedFileCount()
{
    return savedFiles_.GetCount();
}

std::string VykCmdProc::GetEvalToolPath()
{
    return evalToolPath_;
}

void VykCmdProc::SetEvalToolPath(const std::string& path)
{
    evalToolPath_ = path;
}

void VykCmdProc::SetOverlayMergeEnabled(bool on)
{
    overlayMergeEnabled_ = on;
}

bool VykCmdProc::IsOverlayMergeEnabled()
{
    return overlayMergeEnabled_;
}

void VykCmdProc::SetFluorSceneMode(bool on)
{
    fluorSceneMode_ = on;
}

bool VykCmdProc::IsCapturing()
{
    return capturing_.load();
}

bool VykCmdProc::IsFluorSceneMode()
{
    return fluorSceneMode_;
}

bool VykCmdProc::IsLogFileActive()
{
    return logFileActive_;
}

// Declared for frames that nothing in the program delivers this way.
bool VykCmdProc::UpdateCamImg(VykImg*)
{
    return false;
}

bool VykCmdProc::UpdateCamImgCC(LUMX_IMAGE*)
{
    return false;
}

bool VykCmdProc::UpdateCamImgAcq(LUMX_IMAGE*)
{
    return false;
}

void VykCmdProc::SetTriggerMode(int mode)
{
    triggerMode_ = mode;
    preferences_.triggerMode = mode;
}

int VykCmdProc::GetTriggerMode()
{
    return triggerMode_;
}

void VykCmdProc::SetLogInfoShown(bool on)
{
    logInfoShown_ = on;
    if (VykStatusBar* bar = GetStatusBar())
        bar->SetFrameInfoShown(on);
}

void VykCmdProc::UpdateZoomStatus(int numerator, int denominator, double stretchFactor)
{
    VykStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    if (numerator == 1 && denominator == 1 && stretchFactor != 1.0)
        bar->SetScaleText(stretchFactor);
    else
        bar->SetRatioText(numerator, denominator);
}

VykStatusBar* VykCmdProc::GetStatusBar()
{
    return frame_ ? frame_->GetStatusBar() : nullptr;
}

bool VykCmdProc::IsLogInfoShown()
{
    return logInfoShown_;
}

bool VykCmdProc::IsMarginProcessed()
{
    return marginProcessed_;
}

void VykCmdProc::SetMarginProcessed(bool on)
{
    marginProcessed_ = on;
}

void VykCmdProc::BuildFilePath(bool open, int mode, FilePath& out)
{
    out.ClearAll();
    const std::string path = frame_ ? frame_->BuildFileNames(open, mode) : std::string();
    if (!path.empty())
        out.SetPath(path);
}

void VykCmdProc::SetCamName(const std::string& name)
{
    if (camCtrl_)
        camCtrl_->SetCamName(name);
}

void VykCmdProc::SetIntensityCorrection(bool on)
{
    intensityCorrection_ = on;
}

void VykCmdProc::SetIntensityThreshold(double threshold)
{
    intensityThreshold_ = threshold;
}

bool VykCmdProc::IsIntensityCorrectionOn()
{
    return intensityCorrection_;
}

double VykCmdProc::GetIntensityThreshold()
{
    return intensityThreshold_;
}

bool VykCmdProc::IsPendingMessage(unsigned msg)
{
    return pendingMessage_ == msg;
}

void VykCmdProc::KillMessage(unsigned msg)
{
    if (msg != pendingMessage_)
        return;
    pendingMessage_ = 0xFFFF;
    C42Log::GetInstance().Write(FormatText("KillMessage():                message '%i' killed", static_cast<int>(msg)),
                                LOG_DETAIL, 0x20);
}

bool VykCmdProc::IsCalibLineActive()
{
    CPropertyFunc* sheet = Sheet();
    return sheet && sheet->measurePage.IsCalibLineActive();
}

void VykCmdProc::CloseCalibLine()
{
    if (CPropertyFunc* sheet = Sheet())
        sheet->measurePage.CloseCalibLine();
}

void VykCmdProc::SetToolActive(bool on)
{
    toolActive_ = on;
}

bool VykCmdProc::IsToolActive()
{
    return toolActive_;
}

void VykCmdProc::SetFocusStackMode(bool on)
{
    if (on) {
        textStampsShownSaved_ = GetTextStamps();
        ShowTextStamps(0);
    } else {
        ShowTextStamps(textStampsShownSaved_);
        textStampsShownSaved_ = 1;
    }
}

int VykCmdProc::GetStoredColorPreset()
{
    return preferences_.colorPreset;
}

int VykCmdProc::GetExposureMode(bool stored)
{
    return stored ? preferences_.exposureMode : exposureMode_;
}

bool VykCmdProc::IsGalleryShown()
{
    return frame_ && frame_->IsGalleryShown();
}

void VykCmdProc::Reserved1() {}

unsigned VykCmdProc::GetCallbackFlags()
{
    return callbackFlags_.load();
}

void VykCmdProc::SetCallbackFlags(unsigned flags)
{
    callbackFlags_.store(flags);
}

int VykCmdProc::GetCallbackDelay()
{
    return callbackDelay_.load();
}

void VykCmdProc::SetCallbackDelay(int milliseconds)
{
    callbackDelay_.store(milliseconds < 0 ? 0 : milliseconds);
}

void VykCmdProc::SetFrameProblem(int code)
{
    frameProblem_.store(code);
}

int VykCmdProc::TakeFrameProblem(int code)
{
    int stored = code;
    if (frameProblem_.compare_exchange_strong(stored, 0))
        return code;
    return stored;
}

int VykCmdProc::GetFrameProblem()
{
    return frameProblem_.load();
}

bool VykCmdProc::HasFrameProblem()
{
    return frameProblem_.load() != 0;
}

void VykCmdProc::SetLogLevel(int level)
{
    if (IsTwainMode())
        level = 6;
    else if (level == -1)
        level = logLevel_;
    logLevel_ = level;
    C42Log& log = C42Log::GetInstance();
    log.SetLogLevel(level);
    log.Write(FormatText("SetLogLevel():                set new log level: '%i'", level), LOG_EVER, 0xFFFFFFFF);
}

int VykCmdProc::GetLogLevel()
{
    return IsTwainMode() ? 6 : logLevel_;
}

void VykCmdProc::ClearRecordStartFlag()
{
    recordStartFlag_ = false;
}

std::string VykCmdProc::GetProductName()
{
    return productName_;
}

std::string VykCmdProc::GetProductVersion()
{
    return productVersion_;
}

std::string VykCmdProc::GetVersionDetail()
{
    return versionDetail_;
}

std::string VykCmdProc::GetTitlePart()
{
    return titlePart_;
}

std::string VykCmdProc::GetTitleText()
{
    return titleText_;
}

std::string VykCmdProc::GetTitleSuffix()
{
    return titleSuffix_;
}

void VykCmdProc::Reserved2() {}

void VykCmdProc::SetCaptureDoneChoice(int choice)
{
    captureDoneChoice_ = choice;
}

int VykCmdProc::GetCaptureDoneChoice()
{
    return captureDoneChoice_;
}

bool VykCmdProc::IsRecordStarting()
{
    return recordStartFlag_;
}

bool VykCmdProc::IsOverlayVisible()
{
    return overlayVisible_;
}

void VykCmdProc::SetOverlayVisible(bool on)
{
    overlayVisible_ = on;
}

unsigned VykCmdProc::GetLanguageConfig()
{
    return languageConfig_;
}

VykLogFont VykCmdProc::GetFontHandle()
{
    return panelFont_;
}

std::string VykCmdProc::GetRefFileName1(std::string* out)
{
    if (out)
        *out = refFileName1_;
    return refFileName1_;
}

bool VykCmdProc::SetRefFileName1(const std::string& name)
{
    refFileName1_ = name;
    return camCtrl_ && camCtrl_->PrepareAcqMode(1);
}

std::string VykCmdProc::GetRefFileName2()
{
    return refFileName2_;
}

bool VykCmdProc::SetRefFileName2(const std::string& name)
{
    refFileName2_ = name;
    return camCtrl_ && camCtrl_->PrepareAcqMode(2);
}

int VykCmdProc::GetImageWndWidth()
{
    return frame_ ? frame_->ImageWindowImageWidth() : 0;
}

bool VykCmdProc::IsBusy()
{
    return startingLive_.load() > 0;
}

void VykCmdProc::SetRecordStopFlag(bool on)
{
    recordStopFlag_ = on;
}

bool VykCmdProc::IsLoaderMode()
{
    return (connectionUpdate_.load() & 0x100) != 0;
}

bool VykCmdProc::SetFocusStackCapture(int mode)
{
    if (!IsDetailShown())
        return true;
    if (mode == 1) {
        EnableDetail(-1);
        EnableDetail(3);
        focusStackMode_ = 2;
        return true;
    }
    if (mode == 0) {
        EnableDetail(-2);
        EnableDetail(1);
        focusStackMode_ = 1;
        return true;
    }
    return false;
}

void VykCmdProc::SetLanguageId(uint16_t id)
{
    languageId_ = id;
}

uint16_t VykCmdProc::GetLanguageId()
{
    return languageId_;
}

void VykCmdProc::ClearFocusStackMode()
{
    focusStackMode_ = 0;
}

int VykCmdProc::GetFocusStackMode()
{
    return focusStackMode_;
}

void VykCmdProc::SetBlindImageOn(bool on)
{
    blindImageOn_ = on;
}

bool VykCmdProc::IsBlindImageOn()
{
    return blindImageOn_;
}

void VykCmdProc::SetImageWndTool(bool on)
{
    imageWndTool_ = on;
}

void VykCmdProc::SetMeasureDetachPending(bool on)
{
    measureDetachPending_ = on;
}

void VykCmdProc::ToggleControlPanel()
{
    controlPanelHidden_ = !controlPanelHidden_;
}

bool VykCmdProc::IsControlPanelHidden()
{
    return controlPanelHidden_;
}

// Kind 0 counts the saved-file list, which comes with image saving; until then it answers the
// smallest number it can give.
int VykCmdProc::GetNextImageNumber(int kind, const std::string& folder, const std::string& extension)
{
    if (kind == 1)
        return NextImageNumberInFolder(folder, extension, CaptureDateStamp());
    if (kind != 0)
        return 2;
    int largest = 1;
    for (int index = 0; index < savedFiles_.GetCount(); ++index)
        largest = std::max(largest, savedFiles_.GetEntry(index)->m_nNumber);
    return largest + 1;
}
