#pragma once

#include "app/camera/VykCamCtrlIF.h"
#include "app/camera/VykResModeInfo.h"
#include "app/image/ImgInfo.h"
#include "app/dialogs/FirmwareChoice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VykCam;
class VykCmdProcIF;
class VykPreferences;
struct AcqModeProps;
struct ScanPositions;
struct LUMX_IMAGE;

// The camera controller: the five camera slots with one active camera, the driver wrapper and the
// camera access library.
class VykCamCtrl : public VykCamCtrlIF {
public:
    static constexpr int kSlotCount = 5;

    explicit VykCamCtrl(VykCmdProcIF* cmdProc);
    ~VykCamCtrl() override;
    VykCamCtrl(const VykCamCtrl&) = delete;
    VykCamCtrl& operator=(const VykCamCtrl&) = delete;

    // The interface, in its order.
    bool IsCamReady() const override;
    bool IsLive() const override;
    int GetLiveState() const override;
    bool IsColorCam() const override;
    bool IsCamOpen() const override;
    bool HasTrigger() const override;
    bool IsScanCam() const override;
    bool IsC24Family() const override;
    bool IsM24Family() const override;
    bool IsCmosCam() const override;
    bool IsC9Cam() const override;
    bool IsUsbCam() const override;
    bool IsPuxSupported() const override;
    bool GetScanModeInfo(int mode, int* shots) override;
    bool HasShadingData() const override;
    unsigned GetShadingFlags() const override;
    bool IsColorLiveMode(int mode) const override;
    // Acquisition mode codes whose images are colour images.
    bool IsColorResMode(int key) const override;
    int GetCamTypeId() const override;
    int GetPackSize() override;
    int GetPixClock() override;
    bool SetColorMode(int mode) override;
    // 0 when not ready or not a colour camera, else the stored word.
    unsigned GetColorMatrixFlags() const override;
    bool SetSaturation(double value) override;
    void SetLibraryOption(bool on) override;
    bool SetTriggerIn(int mode) override;
    bool GetTriggerIn(int* mode) override;
    bool SetTriggerOut(int mode) override;
    bool GetTriggerOut(bool* on) override;
    bool SetTriggerLevel(int mode, int level) override;
    bool GetTriggerLevel(int* mode, int* level) override;
    // The active camera's black (0) or white (1) reference; 20 for another kind or without one.
    int CreateRefImg(int kind) override;
    // Writes the active camera's black (0) or white (1) reference beside its current reference
    // file under the label `name`.
    bool WriteRefImg(int kind, const std::string& name) override;
    bool HasRef(int kind) const override;
    // The date of the black (0) or white (1) reference file; a cleared record otherwise.
    RefFileStatus GetRefImgStatus(int kind) override;
    std::string GetSerialNumberText() const override;
    InfoRecord GetCamInfo(int part, std::string* text) override;
    double GetExposureTime(bool flag) override;
    // The driver's firmware into a driver-route camera (null: the active one): mode 0 compares
    // the camera's and the data's versions, a negative mode never updates, a positive one always
    // asks. 0 failed, 1 nothing done, 2 updated.
    int UpdateFirmware(VykCam* camera, int mode) override;
    int ScanCalib(int shotFlag) override;
    bool IsUserCalibAvailable(int shotBit) override;
    bool InvalidateUserCalibData(int bits) override;
    bool UpdateCalibData(int bits) override;
    bool WriteScanPos() override;
    bool GetScanCalibDayTime(RefFileStatus& out, int kind) override;
    std::string GetBufferStateName(int state) const override;
    bool ActivateCamByIndex(int index) override;
    bool ActivateCamByGuid(uint32_t idLo, uint32_t idHi) override;
    bool ActivateCam(VykCam* camera) override;
    int GetModelRows() override;
    int GetModelTimeLimit() override;
    double GetModelFactor(int mode) override;
    VykCam* GetActiveCam() const override { return activeCam; }
    VykCam* GetCamSlot(int index) const override;
    uint64_t GetActiveGuid() const override;
    // Occupied slots: kind 1 the FireWire types (up to 14), kind 2 the USB types, else all.
    int CountCams(int kind) const override;
    // The slot cameras of a supported type: "<type name> - <serial>*" each into `text`, the
    // objects into `cameras`; the second form gives "<type name>\t<serial>" entries.
    void UpdateCamList(std::string& text, std::vector<VykCam*>& cameras) override;
    void UpdateCamList(std::vector<std::string>& entries);
    bool StopLive() override;
    void SetHold(bool hold) override { hold_ = hold; }
    bool IsNotHeld() const override { return !hold_; }
    // Live modes 0, 2, 44, 45 and 46 are copied out (the other output 0); false when one was.
    bool GetLiveResPair(int& live, int& capture) const override;
    bool IsScanShotMode(int kind) const override;
    void GetAcqParams(ImgInfo& out) const override;
    // The driver's acquisition information (five words) and the mode record of the current mode.
    void SetAcqParams(const uint32_t* info, const void* modeRecord) override;
    // The significant bits of the image's bit mask (highest set bit + 1, 0 for none), and that
    // number less one in `highest`.
    int GetBitRange(const puxImg& image, int* highest) const override;
    bool IsSpecialSubtype() override;
    int AwbCalibrationBright() override { return AutoWhiteBalanceCalibration(true); }
    int AwbCalibrationDark() override { return AutoWhiteBalanceCalibration(false); }

    bool Init();
    bool Exit();
    // With an active camera: keeps `name` and clears the last error.
    void SetCamName(const std::string& name);
    const std::string& GetCamName() const { return camName_; }
    // The active camera's shading reference paths of acquisition mode `mode` made anew.
    bool PrepareAcqMode(int mode);
    VykCmdProcIF* GetCmdProc() const { return cmdProc_; }

    // Live and single acquisitions on the active camera.
    bool StartLive();
    void StopAcquisition();
    bool AcquireImg();
    // Kind 1: the driver wrapper's live image records; null for any other kind. `flag` is cleared.
    puxImg* GetProcImg(int kind, bool* flag);
    // The driver wrapper's image records in the format of the stored acquisition parameters.
    bool CreateImages();
    double ComputeTiming(double ms, int mode, int kind);
    // White balance: set B is in use while white shading runs, set A otherwise. Modes 1 B,
    // 2 A, 3 both, 0 and 4..8 the set in use; 14 and 15 go to the driver.
    void SetWhiteBalance(int mode, bool apply, double red, double green, double blue);
    void GetWhiteBalance(int mode, double& red, double& green, double& blue);
    bool ApplyWhiteBalance();
    // The driver's white balance from a region of the live image; its result (driver code + 1000).
    int SetWhiteBalanceFromRect(const int* rect);
    // The driver's bright or dark calibration over the preferences' calibration data.
    int AutoWhiteBalanceCalibration(bool bright);
    bool ApplyAwbCalibration();
    // The camera access library's bright or dark light calibration of `image` with the camera's
    // colour matrix and black offset; its result, 1 when the matrix cannot be read.
    int AwbLightCalibration(const LUMX_IMAGE& image, bool bright);
    // Nothing to do on the driver route: 0; 20 without an active camera.
    int AwbFromImage(const LUMX_IMAGE& image);
    // Red, green and blue of the last light calibration (one record for the process).
    static const std::array<double, 3>& GetAwbLightValues();
    void SetLiveRes(const VykPreferences& preferences);
    void SetCaptureRes(const VykPreferences& preferences);
    int GetLiveResMode() const { return liveResMode_; }
    int GetCaptureResMode() const { return captureResMode_; }
    // Virtual, like SetGamma, so that the command processor's tests can script them.
    virtual void SetColorMatrixFlags(unsigned request);
    double QueryDriverFactor();
    virtual bool SetGamma(double value);
    bool SetColorBalance(const double* factors);
    int GetModelValue();
    // The driver's acquisition-mode record of `modeKey` for the active camera; 2001 without a
    // driver wrapper.
    int GetImgInfo(int modeKey, AcqModeProps* out);
    bool CheckAcqModeFlags(unsigned flags);
    int GetAcqDoneBits() const { return acqDone_.load(); }
    // A single acquisition's image arrived (driver thread).
    void ClearAcquisitionBusy() { acqDone_.fetch_and(~1); }
    // Packet size and pixel clock modes of the active camera; packet size 1 never runs with pixel
    // clock 2: packet size 1 lowers pixel clock 2 to 1, pixel clock 2 is ignored under packet size 1.
    // `store` keeps the modes in the preferences; the Apply forms take the preferences' modes.
    void SetPackSize(int mode, bool store);
    void SetPixClock(int mode, bool store);
    void ApplyPackSizePref();
    void ApplyPixClockPref();

    // What the camera objects ask.
    int GetLiveInterpolation() const { return liveInterpolation; }
    int GetClockSetting() const { return clockSetting; }
    // The controller's colour matrix; null without a driver wrapper or an active camera.
    double* GetColorMatrix();
    // The serial number of camera `id`: from the driver for a driver-route camera, else from the
    // camera's data block. Virtual so that the camera classes' tests can script it.
    virtual bool GetSerialNumber(std::string& text, uint64_t id);
    // The command processor's resolution-mode record of `key`.
    bool GetResModeInfo(int key, VykResModeInfo& out) const;

    // The busy flag: up to 13 tries 4 ms apart; false when it stays set. Flag tested and set
    // under the critical section, which Exit holds for its whole teardown.
    bool Lock();
    void Unlock();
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
    int GetLastError() const { return lastError_; }
    void ClearLastError() { lastError_ = 0; }
    // The active camera's colour mask 0..4, -1 for any other and without an active camera.
    int GetColorMask();

    // The stored colour-matrix word (see SetColorMatrixFlags).
    unsigned colorMatrixFlags = 0x10;
    // The live-interpolation switch and the clock setting that the camera objects ask for.
    int liveInterpolation = 0;
    int clockSetting = 0;
    // Row by row; the identity until a matrix is set.
    std::array<double, 9> colorMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    VykCam* activeCam = nullptr;
    // The question UpdateFirmware asks when the preferences hold no decision; empty: the one the
    // program installed (tests answer it themselves).
    std::function<FirmwareChoice()> askFirmwareUpdate;

private:
    bool IsReady() const { return cmdProc_ && activeCam; }
    // The active scanner camera's positions; null (last error 13, the text logged) without one.
    ScanPositions* ActiveScanPositions(int level, uint32_t bits, const char* notSupportedText);
    int ActiveType() const;
    bool WhiteSetInUse() const;
    bool DriverRoute() const;
    // `value` when ready; else last error 20, the text logged and 0.
    int ReadyValue(int value, const char* notReadyText);
    int SlotOf(uint64_t id) const;
    void StoreActiveId(uint64_t id);
    uint64_t StoredActiveId() const;

    VykCmdProcIF* cmdProc_;
    std::string camName_;
    std::mutex lock_;
    bool busy_ = false;
    std::array<std::unique_ptr<VykCam>, kSlotCount> slots_;
    int lastError_ = 0;
    std::atomic<bool> hold_{false};
    ImgInfo acqParams_;
    int liveResMode_ = 0;
    int captureResMode_ = 0;
    int packSize_ = 0;
    int pixClock_ = 0;
    std::atomic<int> acqDone_{0};
    std::array<double, 3> wbA_{1.0, 1.0, 1.0};
    std::array<double, 3> wbB_{1.0, 1.0, 1.0};
    static inline std::array<double, 3> awbLightValues_{};
};
