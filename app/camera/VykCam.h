#pragma once

// One connected camera. The controller makes one object of the camera's model class, keeps it
// in a camera slot and drives it through the virtual operations below, whose order is fixed.
// The base holds what every family shares: both families reach the camera through the driver
// wrapper, and their common operations are the base's own; the families and models replace
// only where they differ. Operations run on their caller's thread; the camera has no lock of
// its own (the controller serialises access to the active camera).

#include "app/camera/VykResModeInfo.h"
#include "app/shell/CmdProcRecords.h"
#include "app/util/FilePath.h"
#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CPuxCtrl;
class VykCamCtrl;
class VykCmdProcIF;
struct ScanPositions;

// What GetCameraImageInfo answers: the driver's five words (width, height, bits, plane bytes,
// channels), then room the driver does not fill; 552 bytes.
struct VykCamImageInfo {
    uint32_t words[5] = {};
    uint8_t reserved[532] = {};
};
static_assert(sizeof(VykCamImageInfo) == 552);

// The three-word trigger-out record.
struct VykTriggerRecord {
    std::array<uint32_t, 3> words{};
};

// The trigger record of a trigger-out level mode: with a = 1, b = 2 for a non-zero level (else
// a = 2, b = 1), mode 0 {0, 0, 0}, 1 {a, b, 0}, 2 {0, a, b}, 3 {a, 0, b}; false for any other mode.
bool MakeTriggerRecord(VykTriggerRecord& record, int level, int mode);

// The camera layer's last-error codes of the application's own range.
enum VykCamCode : int {
    kCamNotSupported = 2001,
    kCamBadArgument = 2003,
    kCamDriverNotReady = 2005,
    kCamNoMemory = 2006,
    kCamNotConnected = 2007,
    kCamFileNotOpened = 2011,
    kCamFileInvalid = 2012,
    kCamWrongState = 2014,
};

class VykCam {
public:
    VykCam(uint64_t id, int type);
    virtual ~VykCam();
    VykCam(const VykCam&) = delete;
    VykCam& operator=(const VykCam&) = delete;

    virtual bool ActivateCooling(bool on) = 0;
    virtual bool IsCoolingOn();
    virtual bool HasCooling();
    virtual bool CanChangeMode(int mode);
    virtual bool IsScanMode();
    virtual bool SetScanShotMode(int mode);
    virtual int GetScanShotMode();
    virtual bool GetScanModeInfo(int mode, int* shots);
    virtual int GetModelCode();
    virtual VykCamImageInfo* GetCameraImageInfo(VykCamImageInfo* info);
    virtual void SetColorFactors(double f1, double f2, double f3);
    virtual double ComputeTiming(double ms, int mode, int kind) = 0;
    virtual double SetGain(double factor);
    virtual bool IsShadingReady();
    virtual double GetExposure(bool flag);
    virtual double ComputeFrameTime(const LumxAcquisitionParameters& acq, double factor);
    virtual double ComputeTimingEx(int binningKind, int factor1, int factor2);
    virtual double ScaleTimeDown(double time, const LumxAcquisitionParameters& acq);
    virtual double ScaleTimeUp(double time, const VykResModeInfo& mode);
    virtual void SetPackSize(int mode);
    virtual void SetPixClock(int mode);
    virtual int ScanCalib(int shotFlag);
    virtual bool Connect() = 0;
    virtual void Disconnect();
    virtual bool StartAcquisition(bool flag);
    virtual bool StartLive_cc();
    virtual bool StopLive();
    virtual void SetOnlineParamValues(int32_t value1, int32_t value2);
    virtual void SetOnlineParam();
    virtual bool GetVersion(int part, InfoRecord* record);
    virtual InfoRecord* GetVersionText(InfoRecord* record, int part, std::string* text);
    virtual uint32_t GetTimingParamA();
    virtual uint32_t GetTimingParamB();
    virtual bool SetTriggerIn(int mode);
    virtual bool GetTriggerIn(int* mode);
    virtual bool SetTriggerOut(int mode);
    virtual bool GetTriggerOut(bool* on);
    virtual bool SetTriggerLevel(int mode, int level) = 0;
    virtual bool GetTriggerLevel(int* mode, int* level);
    virtual int ReadScanState(void* record);
    virtual int WriteScanState(const void* record);
    virtual int GetModelRows() = 0;
    virtual int GetModelValue() = 0;
    virtual int GetModelTimeLimit() = 0;
    virtual double GetModeFactor(int kind);
    virtual bool WriteBlackShadingFile(const std::string& path);
    virtual bool WriteWhiteShadingFile(const std::string& path);
    virtual bool LoadBlackShadingFile(const std::string& path);
    virtual bool LoadWhiteShadingFile(const std::string& path);
    virtual int CreateBlackRef();
    virtual int CreateWhiteRef();
    virtual int GetTriggerCaps();
    virtual bool ReadOperateValue(int* value, int* value2, int selector);
    virtual bool WriteOperateValue(int value, int value2, int selector);
    virtual bool LoadBlemish();
    virtual bool LoadScanPosData();
    // The scan positions of a scanner camera; null on any other.
    virtual ScanPositions* GetScanPositions() { return nullptr; }
    virtual uint32_t SetExposureTicksToResmode();
    virtual uint32_t ExposureToTicks(double ms, int mode);
    virtual void SetDriverParams(const LumxAcquisitionParameters& acq);
    virtual int SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc,
                                     int mode);
    virtual void BuildProcessingSteps(LumxProcessingParameters* steps, int mode);

    // Loads firmware into the camera: the Intel HEX file at `path`, or with an empty path the
    // firmware of the camera's model from the data resource library. `user` is the progress
    // target of the download callback.
    bool LoadFirmware(const std::string& path, intptr_t user);
    bool PrepareAcquisitionMode(unsigned flags);
    bool ActivateRefFiles(unsigned flags);
    bool CheckAcquisitionMode(unsigned flags);
    static std::string GetErrorText(int code);
    std::string GetCamTypeName() const;

    void SetController(VykCamCtrl* controller) { controller_ = controller; }
    VykCamCtrl* GetController() const { return controller_; }
    uint64_t GetId() const { return id_; }
    int GetType() const { return type_; }
    int GetLastError() const { return lastError_; }
    bool IsConnected() const { return connected_; }
    int GetLiveState() const { return liveState_; }
    const std::string& GetSerialNumber() const { return serialNumber_; }
    // The serial text the controller shows until the camera is connected.
    void SetSerialText(const std::string& text) { serialNumber_ = text; }
    const LumxCameraInfo& GetCameraInfo() const { return cameraInfo_; }
    const LumxAcquisitionParameters& GetAcqRecord() const { return acq_; }
    const LumxProcessingParameters& GetProcRecord() const { return proc_; }
    int GetAcqMode() const { return acqMode_; }
    unsigned GetShadingFlags() const { return shadingFlags_; }
    bool IsBlackReady() const { return blackReady_; }
    bool IsWhiteReady() const { return whiteReady_; }
    // The references of the current acquisition mode are in use.
    bool HasShadingData() const { return shadingActive_; }
    bool IsFirmwareLoaded() const { return firmwareLoaded_; }
    // The controller's firmware decision for this camera: 1 up to date, 2 update, 3 rejected.
    int GetFirmwareState() const { return firmwareState_; }
    void SetFirmwareState(int state) { firmwareState_ = state; }
    const FilePath& GetBlackRefPath() const { return blackRefPath_; }
    const FilePath& GetWhiteRefPath() const { return whiteRefPath_; }
    // The defect data the pipeline step uses: the block and its state (0 none, 1 loaded, 2 in use).
    void SetDefectData(std::unique_ptr<uint8_t[]> block, uint32_t size, int state);

protected:
    // Connect steps shared by both families: the driver check, opening the camera, the camera
    // info and cooling data of its type record, and the serial number. False (the camera
    // closed again) when any step failed.
    bool OpenAndIdentify();
    // ComputeTiming of both families; `driverMode` is what the driver's exposure call takes.
    double SetExposureThroughDriver(double ms, int driverMode);
    // SetTriggerLevel of both families; the USB family keeps only the first two record words.
    bool SendTriggerLevel(int mode, int level, bool keepThirdWord);
    // CreateWhiteRef of both families, the exposure in microseconds truncated or rounded.
    int TakeWhiteRef(bool rounded);
    // The records to the driver wrapper's acquisition record.
    int HandToDriver(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc, int mode);
    bool DriverReady() const;
    VykCmdProcIF* CmdProc() const;
    bool ControllerSaysUsb() const;
    // The resolution-mode key of the live (kind 1), capture (kind 2) or current mode, and its record.
    int ModeKeyOf(int kind) const;
    VykResModeInfo ResModeRecord(int key) const;
    bool WriteShadingFile(const std::string& path, bool white);
    bool LoadShadingFile(const std::string& path, bool white);
    void LogText(int level, uint32_t bits, const std::string& text) const;

    CPuxCtrl* pux_;
    uint64_t id_;
    int type_;
    int acqMode_ = 0;
    LumxCameraInfo cameraInfo_{};
    LumxAcquisitionParameters acq_{};
    std::array<int32_t, 2> onlineValues_{};
    LumxProcessingParameters proc_{};
    std::string serialNumber_;
    int lastError_ = 0;
    CameraTypeInfo typeInfo_{};
    double exposure_ = 0.0;
    uint32_t onlineTicks_ = 0;
    VykCamCtrl* controller_ = nullptr;
    bool connected_ = false;
    int liveState_ = 0;
    bool coolingAvailable_ = false;
    bool coolingOn_ = false;
    std::array<int32_t, 3> coolingLimits_{};
    std::array<int, 2> operateValues_{};
    double gain_ = 1.0;
    uint32_t defectSize_ = 0;
    uint8_t* defectData_ = nullptr;
    std::unique_ptr<uint8_t[]> defectBlock_;
    int defectState_ = 0;
    bool blackReady_ = false;
    bool whiteReady_ = false;
    bool shadingActive_ = false;
    unsigned shadingFlags_ = 0;
    FilePath blackRefPath_;
    FilePath whiteRefPath_;
    int triggerIn_ = 0;
    int triggerLevelMode_ = 0;
    int triggerLevel_ = 0;
    VykTriggerRecord triggerRecord_;
    bool firmwareLoaded_ = false;
    int firmwareState_ = 0;
};
