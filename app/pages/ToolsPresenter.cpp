#include "app/pages/ToolsPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"

void ToolsPresenter::Refresh()
{
    const VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    coolingEnabled = camCtrl && camCtrl->IsCamOpen() && camCtrl->GetActiveCam() && !camCtrl->IsUsbCam();
    coolingOn = cmdProc_->GetCoolingState() != 0;
    triggerEnabled = camCtrl && camCtrl->HasTrigger();
    scannerEnabled = camCtrl && camCtrl->IsScanCam();
    intensityOn = cmdProc_->IsIntensityCorrectionOn();
}

void ToolsPresenter::OnCooling()
{
    cmdProc_->SetCooling(cmdProc_->GetCoolingState() == 0);
    coolingOn = cmdProc_->GetCoolingState() != 0;
}

void ToolsPresenter::OnIntensityCorrection()
{
    cmdProc_->SetIntensityCorrection(!cmdProc_->IsIntensityCorrectionOn());
    intensityOn = cmdProc_->IsIntensityCorrectionOn();
}
