// The controller's camera slots: the connection update, the active camera and what identifies
// a camera.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamFactory.h"
#include "app/camera/CamLibQueries.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/VykCam.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr int kNotInitialised = 20;
constexpr int kNoCameraFound = 9;
constexpr int kFirmwareFailed = 6;

void Log(int level, const std::string& text) { C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits); }

bool IsUsbType(int type) { return type >= 15 && type <= 27; }

// Identification asks the controller through these.
class ControllerTypeServices : public vyk::camera::CamTypeServices {
public:
    explicit ControllerTypeServices(VykCamCtrl& controller) : controller_(controller) {}
    uint64_t GetActiveGuid() override { return controller_.GetActiveGuid(); }
    bool IsPuxReady() override { return controller_.IsPuxReady(); }
    int GetCameraType(uint64_t id) override { return CPuxCtrl::GetInstance()->GetCameraType(id); }
    bool GetCamData(uint64_t id, void* buffer, uint32_t length, uint32_t offset) override
    {
        return controller_.GetCamData(id, buffer, length, offset);
    }

private:
    VykCamCtrl& controller_;
};

} // namespace

VykCam* VykCamCtrl::GetCamSlot(int index) const
{
    return index >= 0 && index < kSlotCount ? slots_[index].get() : nullptr;
}

uint64_t VykCamCtrl::GetActiveGuid() const { return activeCam ? activeCam->GetId() : 0; }

int VykCamCtrl::CountCams(int kind) const
{
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [kind](const std::unique_ptr<VykCam>& cam) {
        return cam && (kind == 1 ? cam->GetType() <= 14 : kind == 2 ? cam->GetType() > 14 : true);
    }));
}

int VykCamCtrl::SlotOf(uint64_t id) const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (slots_[i] && slots_[i]->GetId() == id)
            return i;
    return -1;
}

bool VykCamCtrl::IsUsbSlotCam(uint64_t id) const
{
    const int slot = SlotOf(id);
    return slot >= 0 && IsUsbType(slots_[slot]->GetType());
}

bool VykCamCtrl::IsPuxRouteCam(uint64_t id) const
{
    if (IsUsbSlotCam(id))
        return true;
    const int slot = SlotOf(id);
    if (slot < 0)
        return false;
    const int type = slots_[slot]->GetType();
    const int active = activeCam ? activeCam->GetType() : 0;
    return type == 3 || type == 4 || (active >= 5 && active <= 14);
}

bool VykCamCtrl::IsPuxReady() const
{
    CPuxCtrl* pux = CPuxCtrl::GetInstance();
    return pux && pux->IsInitialized();
}

bool VykCamCtrl::GetCamType(int& type, uint64_t id)
{
    ControllerTypeServices services(*this);
    return vyk::camera::GetCamType(services, type, id);
}

bool VykCamCtrl::CheckSubType(uint64_t id, char& letter)
{
    ControllerTypeServices services(*this);
    return vyk::camera::CheckSubType(services, id, letter);
}

bool VykCamCtrl::GetCamData(uint64_t id, void* buffer, uint32_t length, uint32_t offset)
{
    return vyk::camera::ReadCamDataBlock(id, buffer, length, offset, IsCamReady());
}

uint64_t VykCamCtrl::StoredActiveId() const
{
    if (!cmdProc_)
        return 0;
    const VykPreferences& prefs = cmdProc_->GetPreferences();
    return static_cast<uint64_t>(static_cast<uint32_t>(prefs.lastCameraHigh)) << 32 |
           static_cast<uint32_t>(prefs.lastCameraLow);
}

void VykCamCtrl::StoreActiveId(uint64_t id)
{
    if (!cmdProc_)
        return;
    VykPreferences& prefs = cmdProc_->GetPreferences();
    prefs.lastCameraLow = static_cast<int32_t>(static_cast<uint32_t>(id));
    prefs.lastCameraHigh = static_cast<int32_t>(static_cast<uint32_t>(id >> 32));
}

void VykCamCtrl::DisconnectAll()
{
    lastError_ = 0;
    for (std::unique_ptr<VykCam>& slot : slots_) {
        if (slot)
            slot->Disconnect();
        slot.reset();
    }
    activeCam = nullptr;
}

bool VykCamCtrl::UpdateConnection()
{
    lastError_ = 0;
    int count = 0;
    uint64_t ids[kSlotCount] = {};
    if (IsPuxReady()) {
        count = kSlotCount;
        if (CPuxCtrl::GetInstance()->FindCameras(&count, ids, false) < 0)
            count = 0;
    }
    if (count <= 0) {
        Log(LOG_INFO, "UpdateConnection():                -- no camera found --");
        // Emptying the slots clears the last error; the reason is kept after it.
        DisconnectAll();
        lastError_ = kNoCameraFound;
        return false;
    }
    const uint64_t* begin = ids;
    const uint64_t* end = ids + std::min(count, kSlotCount);
    for (std::unique_ptr<VykCam>& slot : slots_) {
        if (slot && std::find(begin, end, slot->GetId()) == end) {
            if (slot.get() == activeCam) {
                activeCam = nullptr;
                StoreActiveId(0);
            }
            slot.reset();
        }
    }
    for (const uint64_t* id = begin; id != end; ++id) {
        if (SlotOf(*id) >= 0)
            continue;
        const auto empty = std::find(slots_.begin(), slots_.end(), nullptr);
        if (empty == slots_.end()) {
            Log(LOG_WARNING, "UpdateConnection():           ## no empty place for new camera ##");
            lastError_ = kNotInitialised;
            return false;
        }
        Log(LOG_DETAIL, "UpdateConnection():           check camera type...");
        int type = 0;
        GetCamType(type, *id);
        std::unique_ptr<VykCam> camera = MakeCamera(*id, type);
        if (!camera) {
            Log(LOG_DETAIL, "UpdateConnection():           -- not supported or unknown camera found => not connected --");
            continue;
        }
        camera->SetController(this);
        camera->SetSerialText("<not connected>");
        char line[160];
        std::snprintf(line, sizeof line, "UpdateConnection():           -- found '%s' (GUID: %" PRIu64 ") --",
                      camera->GetCamTypeName().c_str(), *id);
        Log(LOG_INFO, line);
        *empty = std::move(camera);
    }
    if (activeCam)
        return true;
    const uint64_t stored = StoredActiveId();
    const int slot = SlotOf(stored);
    if (stored != 0 && slot >= 0) {
        activeCam = slots_[slot].get();
        return true;
    }
    lastError_ = kNotInitialised;
    Log(LOG_INFO, "UpdateConnection():           -- no valid camera found => nothing connected --");
    return false;
}

bool VykCamCtrl::Activate(VykCam* camera)
{
    Log(LOG_INFO, "Activate():                   connect camera '" + camera->GetCamTypeName() + "' ...");
    if (camera->GetType() <= 2) {
        Log(LOG_INFO, "Activate():                   ## return 'false' (unknown or unsupported camera) ##");
        return false;
    }
    bool connected = camera->Connect();
    if (connected) {
        const int firmware = UpdateFirmware(camera, 0);
        if (firmware == 0) {
            Log(LOG_WARNING, "Activate():                   ## error during firmware update ##");
            lastError_ = kFirmwareFailed;
            connected = false;
        } else if (firmware == 2) {
            camera->Disconnect();
            connected = camera->Connect();
        }
    }
    if (connected) {
        camera->PrepareAcquisitionMode(3);
        camera->ActivateRefFiles(3);
        camera->LoadBlemish();
    }
    Log(LOG_INFO, connected ? "Activate():                   -- camera successfully connected --"
                            : "Activate():                   ## camera connection failed ##");
    return connected;
}

bool VykCamCtrl::ActivateCam(VykCam* camera)
{
    Log(LOG_INFO, "ActivateCam():              ***  activate new camera  ***");
    if (!camera || SlotOf(camera->GetId()) < 0 || slots_[SlotOf(camera->GetId())].get() != camera)
        return false;
    if (activeCam)
        activeCam->Disconnect();
    activeCam = camera;
    const bool connected = Activate(camera);
    if (connected)
        StoreActiveId(camera->GetId());
    Log(LOG_INFO, "ActivateCam():              -- new camera activated: " + camera->GetCamTypeName() + " --");
    return connected;
}

bool VykCamCtrl::ActivateCamByIndex(int index)
{
    VykCam* camera = GetCamSlot(index);
    return camera && ActivateCam(camera);
}

bool VykCamCtrl::ActivateCamByGuid(uint32_t idLo, uint32_t idHi)
{
    const int slot = SlotOf(static_cast<uint64_t>(idHi) << 32 | idLo);
    return slot >= 0 && ActivateCam(slots_[slot].get());
}

void VykCamCtrl::UpdateCamList(std::string& text, std::vector<VykCam*>& cameras)
{
    text.clear();
    for (const std::unique_ptr<VykCam>& slot : slots_) {
        if (!slot)
            continue;
        if (slot->GetType() < 3 || slot->GetType() > 27) {
            Log(LOG_INFO, "UpdateCamList():                 -- not supported or unknown camera found in camera list => "
                          "ignored --");
            continue;
        }
        text += slot->GetCamTypeName() + " - " + slot->GetSerialNumber() + "*";
        cameras.push_back(slot.get());
    }
}

void VykCamCtrl::UpdateCamList(std::vector<std::string>& entries)
{
    std::string text;
    std::vector<VykCam*> cameras;
    UpdateCamList(text, cameras);
    for (VykCam* camera : cameras)
        entries.push_back(camera->GetCamTypeName() + "\t" + camera->GetSerialNumber());
}

int VykCamCtrl::GetColorMask()
{
    if (!IsReady()) {
        lastError_ = kNotInitialised;
        Log(LOG_INFO, "GetColorMask():               ## 'VykCamCtrl' not initialized ##");
        return -1;
    }
    const uint32_t mask = activeCam->GetCameraInfo().CameraClass;
    return mask <= 4 ? static_cast<int>(mask) : -1;
}
