#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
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
    if (!activeCam)
        return;
    camName_ = name;
    lastError_ = 0;
}

bool VykCamCtrl::PrepareAcqMode(int mode)
{
    return activeCam && activeCam->PrepareAcquisitionMode(static_cast<unsigned>(mode));
}

double* VykCamCtrl::GetColorMatrix()
{
    return CPuxCtrl::GetInstance() && activeCam ? colorMatrix.data() : nullptr;
}

bool VykCamCtrl::GetSerialNumber(std::string& text, uint64_t id)
{
    char line[160];
    if (IsPuxRouteCam(id)) {
        CPuxCtrl* pux = CPuxCtrl::GetInstance();
        if (!IsPuxReady()) {
            std::snprintf(line, sizeof line, "%05x", static_cast<uint32_t>(id));
            text = line;
            return true;
        }
        // The driver writes at most 15 bytes, its terminator among them.
        char serial[32] = {};
        if (pux->GetSerialNumberString(id, serial) != 0) {
            std::snprintf(line, sizeof line,
                          "GetSerialNumber():          ## 'm_pPuxIF->GetSerialNumberString()' failed (camera GUID: %" PRId64
                          ") ##",
                          static_cast<int64_t>(id));
            C42Log::GetInstance().Write(line, LOG_WARNING, C42Log::kAllDetailBits);
            return false;
        }
        text = serial;
        return true;
    }
    uint8_t block[12] = {};
    if (!GetCamData(id, block, sizeof block, 16)) {
        C42Log::GetInstance().Write("GetSerialNumber():            ## failed to read serial number from camera ##",
                                    LOG_WARNING, C42Log::kAllDetailBits);
        return false;
    }
    std::snprintf(line, sizeof line, "%2.2d%2.2d-%2.2d-%4.4d", block[5], block[6], block[7], block[8] << 8 | block[9]);
    text = line;
    return true;
}

bool VykCamCtrl::GetResModeInfo(int key, VykResModeInfo& out) const
{
    return cmdProc_ && cmdProc_->GetResModeInfo(key, out);
}
