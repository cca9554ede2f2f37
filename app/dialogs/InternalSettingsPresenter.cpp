#include "app/dialogs/InternalSettingsPresenter.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/measure/FreeForm.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace {

enum Text : int { kOverwriteWarning = 620, kNoCamera = 621, kFirmwareError = 622 };
enum CallbackFlag : unsigned { kNotInCallback = 1, kSleep = 2, kCopy = 4, kCopyAndShow = 8 };
constexpr unsigned kMatrixOff = 1;
constexpr unsigned kMatrixInRaw = 0x100;
constexpr unsigned kMatrixInLibrary = 0x200;
constexpr int kLevels[3] = {3, 5, 6};
constexpr int kProgramFirmwarePart = 32;
constexpr int kCameraFirmwarePart = 16;
constexpr int kUpdated = 2;
constexpr int kMinFreeFormDistance = 3;
constexpr int kMaxFreeFormDistance = 100;

// The typed values are read with the "C" locale's rules, whatever the user's is.
bool ParseDouble(const std::string& text, double& value)
{
    const std::string c = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const bool parsed = std::sscanf(text.c_str(), "%lf", &value) == 1;
    std::setlocale(LC_NUMERIC, c.c_str());
    return parsed;
}

bool ParseInt(const std::string& text, int& value)
{
    return std::sscanf(text.c_str(), "%i", &value) == 1;
}

std::string ThresholdText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04.2f", value);
    // A locale with a decimal comma would write one; the field shows the point.
    std::replace(text, text + sizeof text, ',', '.');
    return text;
}

} // namespace

int InternalSettingsPresenter::EntryOfLevel(int level)
{
    for (int entry = 0; entry < 3; ++entry)
        if (kLevels[entry] == level)
            return entry;
    C42Log::GetInstance().Write("OnNewData():                  -- illegal log level => set to 'poor' --", LOG_WARNING,
                                C42Log::kAllDetailBits);
    return 0;
}

int InternalSettingsPresenter::LevelOfEntry(int entry)
{
    return kLevels[std::clamp(entry, 0, 2)];
}

void InternalSettingsPresenter::Open()
{
    gammaAtOpen_ = cmdProc_->GetGammaMode();
    matrixFlagsAtOpen_ = cmdProc_->GetColorMatrixFlags();
    logInfoAtOpen_ = cmdProc_->IsLogInfoShown();
    logFileAtOpen_ = cmdProc_->IsLogFileActive();
    EntryOfLevel(cmdProc_->GetLogLevel());
}

InternalSettingsState InternalSettingsPresenter::Read() const
{
    InternalSettingsState s;
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    s.logInfo = cmdProc_->IsLogInfoShown();
    s.logFile = cmdProc_->IsLogFileActive();
    const int level = cmdProc_->GetLogLevel();
    s.logEntry = std::find(std::begin(kLevels), std::end(kLevels), level) - std::begin(kLevels);
    if (s.logEntry > 2)
        s.logEntry = 0;
    s.scanSteps = camCtrl && camCtrl->IsScanCam() ? (cmdProc_->GetPreferences().internalOption ? 1 : 0) : -1;
    s.captureWithoutLive = cmdProc_->GetCaptureOption(false);
    s.blindImage = cmdProc_->IsBlindImageOn();
    s.saveAwbImages = cmdProc_->IsSaveAwbImages();
    s.showSkipped = cmdProc_->GetSetting(8) != 0;
    s.imageThread = cmdProc_->GetSetting(9) != 0;
    for (int option = 0; option < 3; ++option)
        s.doNot[option] = cmdProc_->GetSetting(option) == 0;
    s.marginNotProcessed = !cmdProc_->IsMarginProcessed();
    const unsigned matrix = cmdProc_->GetColorMatrixFlags();
    s.matrixOn = cmdProc_->IsColorMatrixOn();
    s.matrixInRaw = (matrix & kMatrixInRaw) != 0;
    s.matrixLocationEnabled = (matrix & kMatrixOff) == 0;
    const unsigned callback = cmdProc_->GetCallbackFlags();
    s.processingInCallback = (callback & kNotInCallback) == 0;
    s.callbackMode = (callback & kCopyAndShow) ? 8 : (callback & kCopy) ? 4 : (callback & kSleep) ? 2 : 0;
    s.callbackModesEnabled = s.processingInCallback;
    s.delayEnabled = (callback & kSleep) != 0 && s.processingInCallback;
    s.delay = std::to_string(cmdProc_->GetCallbackDelay());
    s.threshold = ThresholdText(cmdProc_->GetIntensityThreshold());
    s.thresholdEnabled = cmdProc_->IsIntensityCorrectionOn();
    const int scanDelay = cmdProc_->GetScanPosDelay();
    s.scanDelayEnabled = scanDelay != -1;
    s.scanDelay = s.scanDelayEnabled ? std::to_string(scanDelay) : std::string();
    s.gammaEntry = std::clamp(cmdProc_->GetGammaMode(), 0, 6);
    s.puxSdkEntry = std::clamp(cmdProc_->GetPuxSdkIndex(), 0, 3);
    s.pixClock = cmdProc_->GetPixClock() == 2 ? 2 : 1;
    s.fastClockEnabled = !(camCtrl && camCtrl->GetCamTypeId() == 3);
    s.packSize = cmdProc_->GetPackSize() == 2 ? 2 : 1;
    return s;
}

void InternalSettingsPresenter::ToggleLogInfo()
{
    cmdProc_->SetLogInfoShown(!cmdProc_->IsLogInfoShown());
}

void InternalSettingsPresenter::ToggleLogFile()
{
    cmdProc_->SetLog(cmdProc_->IsLogFileActive() ? 0 : 1);
}

void InternalSettingsPresenter::SetLogEntry(int entry)
{
    cmdProc_->SetLogLevel(LevelOfEntry(entry));
}

void InternalSettingsPresenter::ToggleScanSteps()
{
    bool& flag = cmdProc_->GetPreferences().internalOption;
    flag = !flag;
}

void InternalSettingsPresenter::ToggleCaptureWithoutLive()
{
    cmdProc_->SetCaptureOption(!cmdProc_->GetCaptureOption(false), true);
}

void InternalSettingsPresenter::ToggleBlindImage()
{
    cmdProc_->SetBlindImageOn(!cmdProc_->IsBlindImageOn());
}

void InternalSettingsPresenter::SetSaveAwbImages(bool on)
{
    cmdProc_->SetSaveAwbImages(on);
}

void InternalSettingsPresenter::SetDisplayOption(int option, bool ticked)
{
    cmdProc_->SetSetting(option, (option >= 8 ? ticked : !ticked) ? 1 : 0);
}

void InternalSettingsPresenter::SetMarginNotProcessed(bool ticked)
{
    cmdProc_->SetMarginProcessed(!ticked);
    if (cmdProc_->IsLive()) {
        cmdProc_->StopLive(true);
        QThread::msleep(50);
        cmdProc_->StartLive(false);
    }
}

void InternalSettingsPresenter::SetColorMatrix(bool on, bool inRaw)
{
    cmdProc_->SetColorMatrixMode(on ? (inRaw ? kMatrixInRaw : kMatrixInLibrary) : kMatrixOff, true);
}

void InternalSettingsPresenter::SetProcessingInCallback(bool ticked)
{
    const unsigned flags = cmdProc_->GetCallbackFlags();
    cmdProc_->SetCallbackFlags(ticked ? flags & ~kNotInCallback : flags | kNotInCallback);
}

void InternalSettingsPresenter::SetCallbackMode(int flag)
{
    const unsigned modes = kSleep | kCopy | kCopyAndShow;
    cmdProc_->SetCallbackFlags((cmdProc_->GetCallbackFlags() & ~modes) | (static_cast<unsigned>(flag) & modes));
}

void InternalSettingsPresenter::SetGammaEntry(int entry)
{
    cmdProc_->SetGammaMode(entry);
}

void InternalSettingsPresenter::SetPuxSdkEntry(int entry)
{
    cmdProc_->SetPuxSdkIndex(entry, false);
}

void InternalSettingsPresenter::SetMergeEntry(int entry)
{
    cmdProc_->SetFluorMergeMethod(entry + 1);
}

void InternalSettingsPresenter::SetPixClock(int mode)
{
    cmdProc_->SetPixClock(mode);
}

void InternalSettingsPresenter::SetPackSize(int mode)
{
    cmdProc_->SetPackSize(mode);
}

void InternalSettingsPresenter::ApplyThreshold(const std::string& text)
{
    double value = cmdProc_->GetIntensityThreshold();
    if (ParseDouble(text, value))
        cmdProc_->SetIntensityThreshold(std::clamp(value, 0.01, 1.0));
}

void InternalSettingsPresenter::ApplyCallbackDelay(const std::string& text)
{
    int value = 0;
    if (ParseInt(text, value) && cmdProc_->GetCallbackFlags() != 0)
        cmdProc_->SetCallbackDelay(value);
}

void InternalSettingsPresenter::ApplyScanDelay(const std::string& text)
{
    int value = 0;
    if (cmdProc_->GetScanPosDelay() != -1 && ParseInt(text, value))
        cmdProc_->SetScanPosDelay(std::max(value, 0));
}

void InternalSettingsPresenter::UpdateFirmware()
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    VykCam* camera = camCtrl ? camCtrl->GetActiveCam() : nullptr;
    if (!camera) {
        ShowPrompt({LoadAppString(kNoCamera), PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    InfoRecord record{};
    std::string program;
    std::string inCamera;
    camera->GetVersionText(&record, kProgramFirmwarePart, &program);
    camera->GetVersionText(&record, kCameraFirmwarePart, &inCamera);
    const std::string question =
        FormatText("Internal firmware version: %s\nCamera inside version: %s\n\n", program, inCamera) +
        "Do you want to update camera with supplied 'Internal firmware version'?\n";
    if (ShowPrompt({question, PromptButtons::OkCancel, PromptIcon::Question}) != kPromptOk ||
        ShowPrompt({LoadAppString(kOverwriteWarning), PromptButtons::OkCancel, PromptIcon::Warning}) != kPromptOk)
        return;
    camera = camCtrl->GetActiveCam();
    if (!camera) {
        ShowPrompt({LoadAppString(kNoCamera), PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    cmdProc_->StopLive(true);
    if (camCtrl->UpdateFirmware(camera, 1) == kUpdated) {
        camera->Disconnect();
        camera->Connect();
    } else {
        ShowPrompt({LoadAppString(kFirmwareError), PromptButtons::Ok, PromptIcon::Warning});
    }
    if (cmdProc_->IsLiveStateChanged())
        cmdProc_->StartLive(false);
}

void InternalSettingsPresenter::Cancel()
{
    cmdProc_->SetGammaMode(gammaAtOpen_);
    cmdProc_->SetColorMatrixMode(matrixFlagsAtOpen_, false);
    cmdProc_->SetLogInfoShown(logInfoAtOpen_);
    cmdProc_->SetLog(logFileAtOpen_ ? 1 : 0);
}

int InternalSettingsPresenter::FreeFormDistance() const
{
    return cmdProc_->GetMeasurePage() ? FreeForm::minPointDistance : kMinFreeFormDistance;
}

void InternalSettingsPresenter::StoreFreeFormDistance(int distance)
{
    if (cmdProc_->GetMeasurePage())
        FreeForm::minPointDistance = std::clamp(distance, kMinFreeFormDistance, kMaxFreeFormDistance);
}
