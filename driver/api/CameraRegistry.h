#pragma once

// The driver's registry of camera objects (at most four), the information it keeps per GUID
// and the USB camera list. Callers' threads and the notification thread use it at once: the
// slots, their count and the current camera are guarded by one mutex, the information map and
// the USB list by another; neither is held while an outside library is called. Cameras are
// handed out shared, so one removed on one thread lives until a call made on it returns.

#include "driver/api/PuxIF.h"
#include "driver/cameras/CamBase.h"
#include "platform/torfex/torfex_api.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vyk::driver {

struct RegistryInfoRecord {
    uint32_t guidLow;
    uint32_t guidHigh;
    int32_t type;        // 21 when unknown
    int32_t subtype;
    int32_t modelIndex;  // 25 when unknown
    int32_t firmwareMajor;
    int32_t firmwareMinor;
    char productionText[32];
};

inline constexpr int32_t kUnknownModelIndex = 25;

class CameraRegistry {
public:
    static constexpr int kCapacity = 4;
    // Creates the camera object of a model index's class.
    using Factory = std::function<std::shared_ptr<CamBase>(uint32_t low, uint32_t high, int32_t modelIndex)>;

    explicit CameraRegistry(PuxIF* owner);
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    void SetFactory(Factory factory);

    // An open camera of the GUID; it becomes the current camera.
    std::shared_ptr<CamBase> FindCamera(CameraGuid guid);
    // A registered camera of the GUID, open or not.
    std::shared_ptr<CamBase> FindRegistered(CameraGuid guid);
    // The registered camera of the GUID, created when there is none; null when the registry is
    // full, the model is unknown or the camera cannot be created.
    std::shared_ptr<CamBase> AddCamera(CameraGuid guid);
    // Closes the camera and takes it out of the registry.
    void RemoveCamera(CameraGuid guid);
    // Closes and removes every camera; empties the information map and the USB list.
    void Clear();
    int FreeSlot();
    bool IsFull();
    int Count();
    std::shared_ptr<CamBase> CurrentCamera();

    // Completes a record whose GUID is filled in (0).
    int32_t BuildInfo(RegistryInfoRecord& record, bool refresh);
    int32_t ModelIndexForGuid(CameraGuid guid, puxVersion* version);

    // 0, or 2 when the list's count and its fill disagree (the entries filled are kept).
    int32_t RefreshUsbList();
    // The list index of a GUID's entry, or -1.
    int FindUsbEntry(CameraGuid guid);
    std::optional<TorFexCameraEntry> UsbEntry(CameraGuid guid);
    std::vector<TorFexCameraEntry> UsbList();
    // 0 when a second fill of the list gives its count, else 31.
    int32_t CheckUsbList();
    // The answer of puxGetInfo for a USB camera: 0, or 3 without a list entry.
    int32_t FillUsbInfo(CameraGuid guid, puxInfo& out);

private:
    std::optional<RegistryInfoRecord> StoredInfo(CameraGuid guid);
    void BuildFireWireInfo(RegistryInfoRecord& record, bool refresh, bool& complete);
    std::shared_ptr<CamBase> CameraWithObject(CameraGuid guid);

    PuxIF* owner_;
    Factory factory_;

    std::mutex slotsMutex_;
    std::array<std::shared_ptr<CamBase>, kCapacity> slots_{};
    int count_ = 0;
    int currentSlot_ = -1;
    std::shared_ptr<CamBase> current_;
    std::shared_ptr<CamBase> placeholder_;

    std::mutex infoMutex_;
    std::map<CameraGuid, RegistryInfoRecord> info_;
    std::vector<TorFexCameraEntry> usbList_;
};

// The factory of the model-index table's classes; every class is CamBase until the families
// exist.
std::shared_ptr<CamBase> CreateCameraObject(uint32_t low, uint32_t high, int32_t modelIndex);

}  // namespace vyk::driver
