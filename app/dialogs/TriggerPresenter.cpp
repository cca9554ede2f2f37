#include "app/dialogs/TriggerPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"

namespace {

constexpr int kToolsPage = 18;

} // namespace

bool TriggerPresenter::HasTrigger() const
{
    const VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    return camCtrl && camCtrl->HasTrigger();
}

bool TriggerPresenter::IsUsbCam() const
{
    const VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    return camCtrl && camCtrl->IsUsbCam();
}

bool TriggerPresenter::Read(int& in, int& out, int& outLevel) const
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    return camCtrl && camCtrl->GetTriggerIn(&in) && camCtrl->GetTriggerLevel(&out, &outLevel);
}

bool TriggerPresenter::ReadCamera()
{
    return Read(triggerIn, triggerOut, level);
}

void TriggerPresenter::OnLevel(int value)
{
    level = value;
    int in = 0, out = 0, oldLevel = 0;
    // The level goes with the camera's output mode; a chosen mode waits for "Apply".
    if (!Read(in, out, oldLevel))
        out = triggerOut;
    cmdProc_->SetTriggerLevel(out, level);
}

void TriggerPresenter::DoApply()
{
    int in = 0, out = 0, outLevel = 0;
    if (!Read(in, out, outLevel)) {
        C42Log::GetInstance().Write("## CDlgTrigger::DoApply(): failed to get actual trigger mode ##", LOG_WARNING,
                                    C42Log::kAllDetailBits);
        return;
    }
    if (in != triggerIn || out != triggerOut || outLevel != level) {
        restartLive = cmdProc_->IsLive();
        cmdProc_->StopLive(false);
    }
    if (in != triggerIn)
        cmdProc_->SetTriggerIn(triggerIn);
    if (out != triggerOut || outLevel != level)
        cmdProc_->SetTriggerLevel(triggerOut, level);
    if (restartLive && !cmdProc_->IsTriggerActive())
        cmdProc_->StartLive(false);
}

void TriggerPresenter::OnOk()
{
    DoApply();
    CloseMessage();
}

void TriggerPresenter::OnCancel()
{
    if (restartLive && !cmdProc_->IsTriggerActive())
        cmdProc_->StartLive(false);
    CloseMessage();
}

void TriggerPresenter::CloseMessage()
{
    cmdProc_->PostMsg(kToolsPage, WM_TRIGGER_CHANGED, 0, 0);
}
