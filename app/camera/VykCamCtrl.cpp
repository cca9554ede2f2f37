#include "app/camera/VykCamCtrl.h"

#include "app/camera/VykCam.h"
#include "app/shell/StandInRecord.h"
#include "platform/debug/DebugOutput.h"

#include <chrono>
#include <thread>

VykCamCtrl::VykCamCtrl(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

VykCamCtrl::~VykCamCtrl() = default;

bool VykCamCtrl::Lock()
{
    constexpr int kTries = 13;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const std::lock_guard guard(lock_);
        if (!busy_) {
            busy_ = true;
            vyk::platform::debugOutput("-- VykCamCtrl::Lock():                            lock...\n");
            return true;
        }
    }
    vyk::platform::debugOutput("-- VykCamCtrl::Lock():                            ## lock failed ##\n");
    return false;
}

void VykCamCtrl::Unlock()
{
    const std::lock_guard guard(lock_);
    if (!busy_)
        return;
    busy_ = false;
    vyk::platform::debugOutput("-- VykCamCtrl::Lock():                            ...unlock\n");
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
