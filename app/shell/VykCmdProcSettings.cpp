// The small settings the pages, dialogs and windows read and write through the command
// processor: name roots, option bytes and words of the preferences, the exposure page's marking
// and slider scale, the focus-stacking values by type, the image path, the timers and the main
// frame's placement.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AutoExposureWindowIF.h"
#include "app/shell/FramePlacement.h"
#include "app/shell/FrameTimingRecord.h"
#include "app/util/FilePath.h"
#include "app/util/PerfTimer.h"

#include <QScreen>
#include <QWidget>

#include <cstdint>

namespace {

// The focus-stacking values by type: 0..2 and the flags 8, 9 are the processor's, 3, 6, 7 and
// the doubles 4, 5 the preferences' group of focus stacking.
int* stackValue(VykPreferences& preferences, int type)
{
    switch (type) {
    case 3:
        return &preferences.focusStackValues[0];
    case 6:
        return &preferences.focusStackValues[1];
    case 7:
        return &preferences.focusStackValues[2];
    default:
        return nullptr;
    }
}

double* stackDouble(VykPreferences& preferences, int type)
{
    switch (type) {
    case 4:
        return &preferences.focusStackLimit;
    case 5:
        return &preferences.focusStackFactor;
    default:
        return nullptr;
    }
}

} // namespace

void VykCmdProc::SetSetting(int type, int value)
{
    if (type >= 0 && type <= 2)
        settings_[type] = value;
    else if (type == 8 || type == 9)
        settingFlags_[type - 8] = value != 0;
    else if (int* stored = stackValue(preferences_, type))
        *stored = value;
}

int VykCmdProc::GetSetting(int type)
{
    if (type >= 0 && type <= 2)
        return settings_[type];
    if (type == 8 || type == 9)
        return settingFlags_[type - 8] ? 1 : 0;
    const int* stored = stackValue(preferences_, type);
    return stored ? *stored : -1;
}

void VykCmdProc::SetSettingD(int type, double value)
{
    if (double* stored = stackDouble(preferences_, type))
        *stored = value;
}

double VykCmdProc::GetSettingD(int type)
{
    const double* stored = stackDouble(preferences_, type);
    return stored ? *stored : -1.0;
}

std::string VykCmdProc::GetProjectFolder()
{
    return preferences_.imageRoot;
}

// The Settings page shows the root from here whenever it refreshes.
void VykCmdProc::SetProjectFolder(const std::string& text)
{
    preferences_.imageRoot = text;
}

std::string VykCmdProc::GetStackFileRoot()
{
    return preferences_.focusStackRoot;
}

void VykCmdProc::SetStackFileRoot(const std::string& text)
{
    preferences_.focusStackRoot = text;
    if (CPropertyFunc* sheet = Sheet())
        sheet->focusStackPage.ShowBaseNames();
}

std::string VykCmdProc::GetResultFileRoot()
{
    return preferences_.resultRoot;
}

void VykCmdProc::SetResultFileRoot(const std::string& text)
{
    preferences_.resultRoot = text;
    if (CPropertyFunc* sheet = Sheet())
        sheet->focusStackPage.ShowBaseNames();
}

bool VykCmdProc::HasImageWindow()
{
    return imgWnd_.Exists();
}

void VykCmdProc::SetStoredFlag(bool on)
{
    preferences_.optionFlagE = on;
}

bool VykCmdProc::GetStoredFlag()
{
    return preferences_.optionFlagE;
}

void VykCmdProc::SetCaptureDialogFlag(bool on)
{
    preferences_.closeTwainAfterCapture = on;
}

bool VykCmdProc::GetCaptureDialogFlag()
{
    return preferences_.closeTwainAfterCapture;
}

void VykCmdProc::SetColorAdjustApply(bool on)
{
    preferences_.applyContrast = on;
}

bool VykCmdProc::GetColorAdjustApply()
{
    return preferences_.applyContrast;
}

void VykCmdProc::SetGammaApply(bool on)
{
    preferences_.applyGamma = on;
}

bool VykCmdProc::GetGammaApply()
{
    return preferences_.applyGamma;
}

void VykCmdProc::SetColorBalanceApply(bool on)
{
    preferences_.applyColorBalance = on;
}

bool VykCmdProc::IsSpecialColorMode()
{
    return preferences_.applyColorBalance && GetColorPreset() == 1;
}

void VykCmdProc::CenterMainFrame()
{
    auto* window = frame_ ? qobject_cast<QWidget*>(frame_->FrameTarget().Object()) : nullptr;
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    // Whatever surrounds the image window (window borders, control panel, bars) comes on top of
    // the live image's size.
    const auto* image = qobject_cast<QWidget*>(frame_->ImageWindow().Object());
    const QSize outer = window->frameGeometry().size();
    const QSize around = outer - (image ? image->size() : QSize(0, 0));
    const QRect placed = CentredFrameRect(GetLiveSize() + around, screen->availableGeometry());
    window->resize(window->size() + placed.size() - outer);
    window->move(placed.topLeft());
}

void VykCmdProc::GetElapsedTime(int& minutes, int& seconds, int& milliseconds)
{
    minutes = seconds = milliseconds = 0;
    const FrameTimingRecord* record = frame_ ? frame_->FrameTiming(0) : nullptr;
    std::int64_t now = 0;
    if (!record || !InitPerfTimer() || !ReadPerfCounter(now))
        return;
    const auto total = static_cast<std::int64_t>(static_cast<double>(now - record->stamp) * PerfMsPerTick());
    minutes = static_cast<int>(total / 60000);
    seconds = static_cast<int>(total / 1000 % 60);
    milliseconds = static_cast<int>(total % 1000);
}

void VykCmdProc::StartPerfTimer()
{
    perfTimerOk_ = InitPerfTimer() != 0 && ReadPerfCounter(perfStart_);
}

double VykCmdProc::StopPerfTimer(int elapsed)
{
    std::int64_t now = 0;
    if (!ReadPerfCounter(now) || elapsed != 1 || !perfTimerOk_)
        return 0.0;
    return static_cast<double>(now - perfStart_) * PerfMsPerTick();
}

void VykCmdProc::SetImagePath(const FilePath& path)
{
    imagePath_ = path;
}

void VykCmdProc::GetImagePath(FilePath& out)
{
    out = imagePath_;
}

std::string VykCmdProc::GetNextCaptureFileName()
{
    return frame_ && frame_->MakeCaptureFileName() == 1 ? imageFileName_ : std::string();
}

int VykCmdProc::GetGainMode()
{
    return gainMode_;
}

bool VykCmdProc::IsSlowMode()
{
    return gainFolded_;
}

bool VykCmdProc::IsOverexposureShown()
{
    return imgWnd_.Exists() && preferences_.showOverexposure;
}

void VykCmdProc::ShowOverexposure(bool on)
{
    preferences_.showOverexposure = on;
    RepaintImageWindow();
}

void VykCmdProc::SetOverexposureMode(int mode)
{
    preferences_.displayValue = mode;
    RepaintImageWindow();
}

int VykCmdProc::GetOverexposureMode()
{
    return imgWnd_.Exists() ? preferences_.displayValue : 0;
}

void VykCmdProc::SetExposureScale(int scale)
{
    preferences_.sliderScale = scale;
}

int VykCmdProc::GetExposureScale()
{
    return preferences_.sliderScale;
}

void VykCmdProc::SetStoredWord(int value)
{
    preferences_.connectOption = value;
}

int VykCmdProc::GetStoredWord()
{
    return preferences_.connectOption;
}

bool VykCmdProc::HasShadingData()
{
    return camCtrl_ && camCtrl_->HasShadingData();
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

void VykCmdProc::RepaintImageWindow()
{
    if (AutoExposureWindowIF* window = AeWindow())
        window->RepaintImage();
}
