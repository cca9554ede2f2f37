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

bool VykCamCtrl::IsColorResMode(int code)
{
    return (code >= 0 && code <= 4) || (code >= 257 && code <= 259) || (code >= 273 && code <= 278) ||
           (code >= 290 && code <= 292) || code == 294 || code == 295 || code == 312 || code == 313;
}

bool VykCamCtrl::GetSerialNumber(std::string& text, uint64_t id)
{
    RecordStandIn("VykCamCtrl::GetSerialNumber(" + std::to_string(id) + ")");
    if (!serialReadable)
        return false;
    text = serialNumber;
    return true;
}

bool VykCamCtrl::GetResModeInfo(int key, VykResModeInfo& out) const
{
    const auto row = resModes.find(key);
    out = row != resModes.end() ? row->second : VykResModeInfo{};
    return true;
}
