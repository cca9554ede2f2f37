#include "app/dialogs/VykTwnCtrl.h"

#include "app/shell/StandInRecord.h"

VykTwnCtrl& VykTwnCtrl::GetInstance()
{
    static VykTwnCtrl control;
    return control;
}

void VykTwnCtrl::RequestClose()
{
    RecordStandIn("VykTwnCtrl::RequestClose");
    closeRequested = true;
}

void VykTwnCtrl::SetTransferImage(VykImg* image)
{
    RecordStandIn("VykTwnCtrl::SetTransferImage");
    transferImage = image;
}

void VykTwnCtrl::NotifyXferReady()
{
    RecordStandIn("VykTwnCtrl::NotifyXferReady");
    ++readyNotices;
}
