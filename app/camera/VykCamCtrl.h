#pragma once

#include "app/camera/VykResModeInfo.h"
#include "app/dialogs/CDlgUpdateFirmware.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VykCam;
class VykCmdProcIF;
struct puxImg;

// The camera controller. Partly a stand-in until the real camera-control code is built: Init, Exit and the
// camera questions record what is asked and answer with settable values, and it loads no camera library;
// the busy lock, the reference operations and the buffer texts are its own.
class VykCamCtrl {
public:
    static constexpr int kSlotCount = 5;

    explicit VykCamCtrl(VykCmdProcIF* cmdProc);
    ~VykCamCtrl();
    VykCamCtrl(const VykCamCtrl&) = delete;
    VykCamCtrl& operator=(const VykCamCtrl&) = delete;

    bool Init();
    bool Exit();
    bool IsCamReady() const { return camReady; }
    bool IsLayerReady() const { return layerReady; }
    int GetResMode() const { return resMode; }
    void SetCamName(const std::string& name);
    bool PrepareAcqMode(int mode);
    VykCmdProcIF* GetCmdProc() const { return cmdProc_; }
    bool IsUsbCam() const { return usbCam; }
    int GetShadingFlags() const { return shadingFlags; }
    // The driver's acquisition information (five words) and the mode record of the current mode.
    void SetAcqParams(const uint32_t* info, const void* modeRecord);

    // What the camera objects ask.
    bool IsColorCam() const { return colorCam; }
    bool IsScanCam() const { return scanCam; }
    unsigned GetColorMatrixFlags() const { return colorMatrixFlags; }
    // Acquisition mode codes whose images are colour images.
    static bool IsColorResMode(int acqModeCode);
    int GetLiveInterpolation() const { return liveInterpolation; }
    int GetClockSetting() const { return clockSetting; }
    // The controller's colour matrix; null without a driver wrapper or an active camera.
    double* GetColorMatrix() { return hasColorMatrix ? colorMatrix.data() : nullptr; }
    bool GetSerialNumber(std::string& text, uint64_t id);
    // The command processor's resolution-mode record of `key` (the empty row for an unknown key).
    bool GetResModeInfo(int key, VykResModeInfo& out) const;

    // The busy flag: up to 13 tries 4 ms apart; false when it stays set. Flag tested and set
    // under the critical section, which Exit holds for its whole teardown.
    bool Lock();
    void Unlock();
    VykCam* GetActiveCam() const { return activeCam; }
    VykCam* GetCamSlot(int index) const;
    uint64_t GetActiveGuid() const;
    // Occupied slots: kind 1 the FireWire types (up to 14), kind 2 the USB types, else all.
    int CountCams(int kind) const;
    bool IsUsbSlotCam(uint64_t id) const;
    bool IsPuxRouteCam(uint64_t id) const;
    bool IsPuxReady() const;
    // The camera type of `id` (0: the active camera's).
    bool GetCamType(int& type, uint64_t id);
    bool CheckSubType(uint64_t id, char& letter);
    bool GetCamData(uint64_t id, void* buffer, uint32_t length, uint32_t offset);
    // The found cameras (at most five) into the slots: new ones as objects of their model class,
    // not connected; gone ones deleted; the active camera kept or taken from the stored id.
    bool UpdateConnection();
    void DisconnectAll();
    bool Activate(VykCam* camera);
    bool ActivateCam(VykCam* camera);
    bool ActivateCamByIndex(int index);
    bool ActivateCamByGuid(uint32_t idLo, uint32_t idHi);
    int GetLastError() const { return lastError_; }
    // The slot cameras of a supported type: "<type name> - <serial>*" each into `text`, the
    // objects into `cameras`; the second form gives "<type name>\t<serial>" entries.
    void UpdateCamList(std::string& text, std::vector<VykCam*>& cameras);
    void UpdateCamList(std::vector<std::string>& entries);
    // The active camera's colour mask 0..4, -1 for any other and without an active camera.
    int GetColorMask();
    // The driver's firmware into a driver-route camera (null: the active one): mode 0 compares
    // the camera's and the data's versions, a negative mode never updates, a positive one always
    // asks. 0 failed, 1 nothing done, 2 updated.
    int UpdateFirmware(VykCam* camera, int mode);
    // The active camera's black (0) or white (1) reference; 20 for another kind or without one.
    int CreateRefImg(int kind);
    // Writes the active camera's black (0) or white (1) reference beside its current reference
    // file under the label `name`.
    bool WriteRefImg(int kind, const std::string& name);
    static std::string GetBufferStateName(int state);
    // The significant bits of the image's bit mask (highest set bit + 1, 0 for none), and that
    // number less one in `highest`.
    static int GetBitRange(const puxImg& image, int* highest);

    bool initAnswer = true;
    bool camReady = false;
    bool layerReady = false;
    int resMode = 0;
    bool usbCam = false;
    int shadingFlags = 0;
    bool colorCam = false;
    bool scanCam = false;
    unsigned colorMatrixFlags = 0x10;
    int liveInterpolation = 0;
    int clockSetting = 0;
    bool hasColorMatrix = false;
    std::array<double, 9> colorMatrix{};
    bool serialReadable = true;
    std::string serialNumber = "0815";
    std::map<int, VykResModeInfo> resModes;
    VykCam* activeCam = nullptr;
    // The question UpdateFirmware asks when the preferences hold no decision.
    CDlgUpdateFirmware firmwareDialog;

private:
    bool IsReady() const { return cmdProc_ && activeCam; }
    int SlotOf(uint64_t id) const;
    void StoreActiveId(uint64_t id);
    uint64_t StoredActiveId() const;

    VykCmdProcIF* cmdProc_;
    std::mutex lock_;
    bool busy_ = false;
    std::array<std::unique_ptr<VykCam>, kSlotCount> slots_;
    int lastError_ = 0;
};
