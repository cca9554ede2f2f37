// The trigger settings, passed to the camera controller, and the capture option they force on
// while a trigger is active.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"

bool VykCmdProc::IsTriggerActive()
{
    return GetTriggerIn() != 0 || GetTriggerLevel() != 0;
}

bool VykCmdProc::SetTriggerIn(int value)
{
    const bool result = camCtrl_ && camCtrl_->SetTriggerIn(value);
    if (result)
        triggerIn_.store(value);
    FollowTrigger();
    return result;
}

int VykCmdProc::GetTriggerIn()
{
    int mode = 0;
    return camCtrl_ && camCtrl_->GetTriggerIn(&mode) ? mode : 0;
}

bool VykCmdProc::SetTriggerOut(int value)
{
    return camCtrl_ && camCtrl_->SetTriggerOut(value);
}

int VykCmdProc::GetTriggerOut()
{
    bool on = false;
    return camCtrl_ && camCtrl_->GetTriggerOut(&on) && on ? 1 : 0;
}

bool VykCmdProc::SetTriggerLevel(int mode, int level)
{
    const bool result = camCtrl_ && camCtrl_->SetTriggerLevel(mode, level);
    FollowTrigger();
    return result;
}

int VykCmdProc::GetTriggerLevel()
{
    int mode = 0;
    int level = 0;
    return camCtrl_ && camCtrl_->GetTriggerLevel(&mode, &level) ? mode : 0;
}

void VykCmdProc::FollowTrigger()
{
    captureOption_ = IsTriggerActive() || captureOptionStored_;
}

void VykCmdProc::SetCaptureOption(bool on, bool store)
{
    captureOption_ = on;
    if (store)
        captureOptionStored_ = on;
}

bool VykCmdProc::GetCaptureOption(bool stored)
{
    return stored ? captureOptionStored_ : captureOption_;
}
