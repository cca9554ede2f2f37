#pragma once

// The process-wide wrapper of the driver library. It owns the acquisition record, the eight image
// records with their pixel buffers (0..6 live, 7 the snapshot), the ring indexes that tell when
// the driver may have written into the buffer being processed, and the live queue's counters.

#include "app/camera/CPuxCtrlIF.h"
#include "app/camera/LiveHeaderRing.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class VykCamCtrl;
class VykCmdProcIF;

class CPuxCtrl : public CPuxCtrlIF {
public:
    static constexpr int kImageCount = 8;
    static constexpr int kLiveCount = 7;
    static constexpr int kSnapshotRecord = 7;
    static constexpr uint32_t kInitOptions = 0x80000003u;

    CPuxCtrl();
    ~CPuxCtrl() override;
    CPuxCtrl(const CPuxCtrl&) = delete;
    CPuxCtrl& operator=(const CPuxCtrl&) = delete;

    // The process's wrapper: made on first use by Create (the controller, once every driver name
    // resolved) and destroyed at process exit. GetInstance is null until then; SetInstance puts
    // another wrapper in its place (null: none), which Create then answers.
    static CPuxCtrl* Create();
    static CPuxCtrl* GetInstance();
    static void SetInstance(CPuxCtrl* wrapper);

    // The number of bits from the lowest to the highest set bit of the image's bit mask.
    static int LowestHighestBit(const puxImg& image);

    bool IsInitialized() override;
    bool Init() override;
    void Exit() override;
    int FindCameras(int* count, uint64_t* ids, bool busy) override;
    int OpenCamera(uint64_t id, CameraTypeInfo* summary) override;
    int CloseCamera(uint64_t id) override;
    int GetSerialNumberString(uint64_t id, char* text) override;
    int SetAcqParams(const CPuxCamRequest& camera, const CPuxImageInfo& info, int appMode, int camType,
                     uint32_t exposureTicks) override;
    int SetGain(uint64_t id, double gain) override;
    int GetGain(uint64_t id, double* gain) override;
    int GetMaxGain(uint64_t id, double* gain) override;
    int UpdateWhiteBalance(uint64_t id, double* red, double* green, double* blue) override;
    int SetWhiteBalanceFromRect(uint64_t id, const puxRect& rect) override;
    int SetWhiteBalance(uint64_t id, double red, double green, double blue) override;
    int GetCurrentWhiteBalance(uint64_t id, double* red, double* green, double* blue) override;
    int AwbCalibrationBright(uint64_t id, double* data) override;
    int AwbCalibrationDark(uint64_t id, double* data) override;
    int StartAwb(uint64_t id, const double* bright, const double* dark) override;
    int SetExposureTime(uint64_t id, double* milliseconds, bool keepBrightness) override;
    int Acquire(uint64_t id, int count) override;
    void AbortAcquisition(uint64_t id) override;
    int ModifyLiveAcquisParams(uint64_t id) override;
    int SetFrameSkip(uint64_t id, int32_t value1, int32_t value2) override;
    int GetFrameSkip(uint64_t id, int32_t* value1, int32_t* value2) override;
    double GammaToDriver(double value) override;
    int ActivateGammaProcessing(uint64_t id, double value) override;
    int SetColorBalance(uint64_t id, double red, double green, double blue) override;
    int ActivateSaturationControl(uint64_t id, double value) override;
    int GetFoundCount(int kind) override;
    int GetCameraTypeRaw(uint64_t id) override;
    int GetCameraType(uint64_t id) override;
    int GetFirmwareVersions(uint64_t id, int selector, uint32_t* words, int camType) override;
    int GetAcquisitionInfo(uint64_t id, uint32_t* words) override;
    int GetImgInfo(uint64_t id, int modeKey, AcqModeProps* record) override;
    puxImg* GetLiveBuffers() override;
    void SetRunqMode(int mode) override;
    int GetRunqMode() override;
    int SetColorMode(int mode) override;
    int GetLastError(bool clear) override;
    bool CreateImages(const CPuxImageInfo& info) override;
    int GetBlackRef(uint64_t id, puxProgressProc progress, intptr_t user) override;
    int GetWhiteRef(uint64_t id, int32_t exposureTicks, puxProgressProc progress, intptr_t user) override;
    int SaveBlackRef(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data) override;
    int GetWhiteTable(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data) override;
    int RestoreBlackRef(uint64_t id, uint32_t length, const void* data) override;
    int SetWhiteTable(uint64_t id, uint32_t length, const void* data) override;
    int ActivateTriggerIn(uint64_t id, int32_t settings) override;
    int ActivateTriggerOut(uint64_t id, const puxTriggerOut& settings) override;
    int SetTriggerOut(uint64_t id, const puxTriggerOut& settings) override;
    int GetTriggerOut(uint64_t id, bool* on) override;
    int UpdateFirmware(uint64_t id) override;
    int SetPeltier(uint64_t id, uint32_t level, uint8_t on) override;
    int ActivatePeltier(uint64_t id, uint8_t on) override;
    bool IsBufferIndexValid(const puxImg* image) override;
    bool IsBufferOverwritten(const puxImg* image) override;
    void SetCompletionIndex(const puxImg* image) override;
    bool SetProcessingIndex(const puxImg* image) override;
    bool IsQueueStopped() override;
    bool HandleLiveImageFromQueue(const puxImg* image) override;
    puxImg* KeepLiveHeader(const puxImg& record) override;
    puxImg LiveHeader(const puxImg* posted) const override;

    void SetOwner(VykCamCtrl* owner) { owner_ = owner; }
    VykCamCtrl* GetOwner() const { return owner_; }
    // The command processor the callbacks reach: the owner's, else the process's.
    VykCmdProcIF* CmdProc() const;
    // The driver's init callback stores its two values here.
    void SetInitValues(uint32_t value1, uint32_t value2);
    const puxAcquisParams& AcqParams() const { return acq_; }
    const puxImg& Image(int index) const { return images_[index]; }
    bool IsSnapshotMode() const { return snapshot_; }

private:
    int Driver(int32_t result);
    int BufferIndex(const puxImg* image, bool logMissing) const;
    int Distance(int from, int to) const;
    bool MakeImage(int index, const CPuxImageInfo& info);
    void FreeImage(int index);
    using LengthQuery = uint32_t (*)(uint32_t, uint32_t, uint32_t*);
    using SaveCall = int32_t (*)(uint32_t, uint32_t, void*);
    int SaveReference(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data, LengthQuery query,
                      SaveCall save);

    std::atomic<int> completion_{6};
    std::atomic<int> processing_{6};
    std::atomic<int> bufferCount_{0};
    std::atomic<bool> overwritten_{false};
    bool initialised_ = false;
    int lastError_ = 0;
    uint32_t cameraCount_ = 0;
    std::array<uint64_t, 8> ids_{};
    puxAcquisParams acq_{};
    AcqModeProps acqProps_{};
    std::array<puxImg, kImageCount> images_{};
    std::array<std::unique_ptr<uint8_t[]>, kImageCount> pixels_;
    std::array<puxImg*, kImageCount> list_{};
    bool snapshot_ = false;
    std::array<std::atomic<uint32_t>, 2> initValues_{};
    VykCamCtrl* owner_ = nullptr;
    bool queueStopped_ = true;
    int pending_ = 0;
    int lastPending_ = 0;
    int unchanged_ = 0;
    std::mutex queueLock_;
    LiveHeaderRing liveHeaders_;
};
