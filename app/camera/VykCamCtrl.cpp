#include "app/camera/VykCamCtrl.h"

#include "app/shell/StandInRecord.h"

bool VykCamCtrl::Init()
{
    RecordStandIn("VykCamCtrl::Init");
    return initAnswer;
}

bool VykCamCtrl::Exit()
{
    RecordStandIn("VykCamCtrl::Exit");
    return true;
}

void VykCamCtrl::SetCamName(const std::string& name)
{
    RecordStandIn("VykCamCtrl::SetCamName(" + name + ")");
}

bool VykCamCtrl::PrepareAcqMode(int mode)
{
    RecordStandIn("VykCamCtrl::PrepareAcqMode(" + std::to_string(mode) + ")");
    return true;
}

void VykCamCtrl::SetAcqParams(const uint32_t*, const void*)
{
    RecordStandIn("VykCamCtrl::SetAcqParams");
}
