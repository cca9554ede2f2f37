#include "app/dialogs/AwbCalibSteps.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"

#include <cstdio>
#include <cstring>

namespace {

enum Text : int {
    kIntroduction = 686,
    kDark = 687,
    kBright = 688,
    kDone = 689,
    kFailed = 690,
    kTooLow = 691,
    kTooBright = 692,
    kBusy = 693,
};
enum StartCode : int { kStartTooBright = 1045, kStartTooLow = 1046 };
constexpr intptr_t kRetryCode = 51;

void Log(const char* text, int level)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

} // namespace

AwbCalibSteps::AwbCalibSteps(VykCmdProcIF* cmdProc, std::function<void()> changed)
    : cmdProc_(cmdProc), changed_(std::move(changed))
{
}

void AwbCalibSteps::Open()
{
    if (cmdProc_) {
        std::memcpy(data_.data(), cmdProc_->GetPreferences().awbCalibData.data(), sizeof(data_));
        liveWasOn_ = cmdProc_->IsLive();
        cmdProc_->StopLive(true);
    }
    SetStep(1, true);
}

bool AwbCalibSteps::Ok()
{
    if (step_ != 4) {
        lightRefused_ = false;
        const int next = CalibrationStep(step_);
        SetStep(next, !lightRefused_);
        return false;
    }
    if (cmdProc_) {
        VykPreferences& preferences = cmdProc_->GetPreferences();
        static_assert(sizeof(data_) == sizeof(preferences.awbCalibData));
        std::memcpy(preferences.awbCalibData.data(), data_.data(), sizeof(data_));
        if (VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl(); camCtrl && camCtrl->GetCamTypeId() != preferences.awbCalibWord) {
            preferences.awbCalibWord = camCtrl->GetCamTypeId();
            preferences.awbCalibFlag = false;
        }
    }
    return true;
}

int AwbCalibSteps::CalibrationStep(int step)
{
    if (step == 1)
        return 2;
    if (step != 2 && step != 3) {
        Log("CalibrationStep: illegal state", LOG_ERROR);
        CheckStepResult(0);
        return step;
    }
    okEnabled_ = false;
    busy_ = true;
    textId_ = kBusy;
    Changed();
    const int startCode = cmdProc_ ? (step == 2 ? cmdProc_->StartAwbBright() : cmdProc_->StartAwbDark()) : 0;
    CheckStepResult(startCode);
    return step;
}

// A start the camera refused for its light waits for no result: the dialog leaves the busy
// state with the light text shown, and OK runs the same step again.
void AwbCalibSteps::CheckStepResult(int startCode)
{
    if (startCode == 0)
        return;
    if (startCode == kStartTooBright || startCode == kStartTooLow) {
        lightRefused_ = true;
        busy_ = false;
        okEnabled_ = true;
        textId_ = startCode == kStartTooBright ? kTooBright : kTooLow;
        Changed();
        return;
    }
    errorCode_ = startCode;
    char line[64];
    std::snprintf(line, sizeof line, "AWB calibration error: %d", startCode);
    Log(line, LOG_WARNING);
}

void AwbCalibSteps::SetStep(int step, bool showText)
{
    if (step < 1 || step > 4) {
        Log("CDlgAutoWhiteCalib::SetStep(): invalid step reached!", LOG_WARNING);
        return;
    }
    step_ = step;
    if (!showText)
        return;
    static constexpr int kTexts[] = {kIntroduction, kBright, kDark, kDone};
    textId_ = busy_ ? kBusy : (step == 4 && errorCode_ != 0 ? kFailed : kTexts[step - 1]);
    Changed();
}

void AwbCalibSteps::ShowStep(intptr_t result, intptr_t success)
{
    if (success) {
        const auto* triple = reinterpret_cast<const double*>(result);
        if (triple && (step_ == 2 || step_ == 3))
            std::memcpy(data_.data() + (step_ == 2 ? 0 : 3), triple, 3 * sizeof(double));
        okEnabled_ = true;
    } else {
        textId_ = result == kRetryCode ? kTooLow : kFailed;
        okEnabled_ = result == kRetryCode;
    }
    busy_ = false;
    Changed();
    SetStep(success ? step_ + 1 : step_, success != 0);
}

void AwbCalibSteps::Changed()
{
    if (changed_)
        changed_();
}
