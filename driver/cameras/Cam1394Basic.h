#pragma once

// The camera object of every FireWire camera. It reaches its camera only through the camera
// access library: register commands, camera memory and the acquisitions of the library. The
// internal type that the registry sets decides most of what it does.

#include "driver/cameras/Cam1394BasicAutoExposure.h"
#include "driver/cameras/Cam1394BasicColorMatrix.h"
#include "driver/cameras/Cam1394BasicDIBLut.h"
#include "driver/cameras/Cam1394BasicFocus.h"
#include "driver/cameras/Cam1394BasicGain.h"
#include "driver/cameras/Cam1394BasicGamma.h"
#include "driver/cameras/Cam1394BasicShading.h"
#include "driver/cameras/Cam1394BasicTrigger.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/FireWireAcquisitionState.h"
#include "driver/cameras/FireWireCommand.h"
#include "driver/cameras/LumxShotList.h"
#include "driver/cameras/ShotImageList.h"
#include "driver/cameras/SignalSets.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vyk::driver {

// The control register (command 79): four 2-bit fields, 0 unchanged, 1 off, 2 on.
enum ControlField : size_t { kTriggerOutField = 0, kScanUnitField = 1, kCoolingField = 2 };
using ControlFields = std::array<uint8_t, 4>;
inline constexpr uint8_t kFieldUnchanged = 0;
inline constexpr uint8_t kFieldOff = 1;
inline constexpr uint8_t kFieldOn = 2;

class Cam1394Basic : public CamBase {
public:
    using Gain = Cam1394BasicGain;
    using ColorMatrix = Cam1394BasicColorMatrix;
    using Shading = Cam1394BasicShading;
    using Gamma = Cam1394BasicGamma;
    using Focus = Cam1394BasicFocus;
    using Trigger = Cam1394BasicTrigger;
    using DIBLut = Cam1394BasicDIBLut;
    using AutoExposure = Cam1394BasicAutoExposure;
    friend class Cam1394BasicTrigger;
    friend class Cam1394BasicDIBLut;
    friend class Cam1394BasicAutoExposure;

    static constexpr size_t kDefectBlockBytes = 32768;
    static constexpr uint32_t kDefaultErrorPolicy = 10;

    // Which start a live error repeats.
    enum class Restart { None, Acquire, Grab };

    // The camera's defect list as the processing parameters point to it.
    struct DefectPair {
        int32_t count = 0;
        const uint8_t* first = nullptr;
    };

    Cam1394Basic(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex);
    ~Cam1394Basic() noexcept override;

    int32_t Dispose(void* pV, uint32_t code) override;
    int32_t GetSubtype() override;
    int32_t IsOpen() override;
    int32_t GetCameraInfo(puxCamInfo* out) override;
    int32_t GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo) override;
    bool SupportsShading(int32_t modeId) override;
    int32_t Grab(const puxAcquisParams* pPars, puxImg* pImg) override;
    int32_t Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize) override;
    int32_t ModifyLiveAcquisParams(const puxAcquisParams* pPars, int32_t changeCode) override;
    int32_t AbortAcquisition() override;
    int32_t CloseImageTransfer() override;
    int32_t FreeInternalMemory(int32_t parts) override;
    int32_t SetImageWhiteBalance(double red, double green, double blue) override;
    int32_t SetWhiteBalance(double red, double green, double blue) override;
    int32_t GetCurrentWhiteBalance(double* pRed, double* pGreen, double* pBlue) override;
    int32_t SetExposureTime(uint32_t microSeconds) override;
    uint32_t GetExposureTime() override;
    int32_t SetPeltier(uint32_t value, uint32_t bOn) override;
    int32_t ActivatePeltier(uint32_t bActive) override;
    int32_t IsLiveSupported(int32_t mode) override;
    int32_t GetFirmwareVersionFromCamera(puxVersion* out) override;
    uint32_t MSecToTicks(uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TicksToMSec(uint32_t ticks, int32_t am, int32_t speed) override;
    Tt MSecToTt(uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TtToMSec(Tt tt, int32_t am, int32_t speed) override;
    uint32_t TtToMicroSeconds(Tt tt, int32_t am, int32_t speed) override;
    Tt MicroSecondsToTt(uint32_t microSeconds, int32_t am, int32_t speed, int32_t binningCorrection) override;
    Tt NanoSecondsToTt(uint64_t nanoSeconds, int32_t am, int32_t speed, int32_t binningCorrection) override;
    uint64_t TtToNanoSeconds(Tt tt, int32_t am, int32_t speed) override;
    uint32_t MicroSecondsToTicks(uint32_t microSeconds, int32_t am, int32_t speed) override;
    uint32_t TicksToMicroSeconds(uint32_t ticks, int32_t am, int32_t speed) override;
    int32_t GetMeasuredValue(uint32_t which, uint32_t index, double* pValue) override;
    int32_t SetWhiteBalanceFromRect(const puxRect* pRect) override;
    uint32_t MSecToTicks4CQ4(uint32_t msec, int32_t mode, int32_t speed, uint32_t lineParam) override;
    uint32_t TicksToMSec4CQ4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam) override;
    ShadingIF* GetShadingIF() override;
    GainIF* GetGainIF() override;
    LutIF* GetLutIF() override;
    TriggerIF* GetTriggerIF() override;
    ColorMatrixIF* GetColorMatrixIF() override;
    GammaIF* GetGammaIF() override;
    AutoExposureIF* GetAutoExposureIF() override;
    FocusIF* GetFocusIF() override;
    int32_t GetFirmwareVersionFromCamera2(puxVersion* pVer, uint32_t* pMask) override;
    int32_t GetFirmwareVersionFromData2(puxVersion* pVer, uint32_t* pMask) override;
    int32_t Open() override;
    int32_t Close() override;
    int32_t LiveStatus() override;

    // The defect buffer, the acquisition records, the largest exposures, the trigger-out
    // conditions and the pending rectangle zero; the acquisition record at its defaults; the
    // four gains 1.0.
    void ResetState();

    // The control register's four fields: 0, 1 for a wrong echo or status, or the library's result.
    int32_t ReadControlRegister(ControlFields& fields);
    int32_t WriteControlRegister(const ControlFields& fields);
    // A type-5 timing word (register 13 or 14), 23 bits: 0, 2 for a null out, 1 for a failed command.
    int32_t ReadTimingWord(uint8_t reg, uint32_t* out);
    // The defect block of camera memory area 86: true when read (with or without a defect list).
    bool ReadDefectBlock();
    // The bitstream header's version part of the camera's FPGA resource: 0, 8, 19 or the
    // driver's error.
    int32_t GetFpgaResourceVersion(puxVersion* out);
    // The smaller of the ticks and the largest exposure of the speed they run at.
    uint32_t ClampExposureTicks(uint32_t ticks, bool flag);

    // A live acquisition runs: state 1, or above 4.
    bool LiveRunning() const;
    // The camera parameter lock: the white-balance gains, the pending rectangle, the trigger
    // switches and the exposure members are read by the frame handling under it.
    std::mutex& ParameterMutex() const { return parameterMutex_; }
    // Copies taken under the parameter lock.
    std::array<double, 4> Gains() const;
    std::array<uint32_t, 2> TimingWords() const;
    std::array<uint32_t, 3> TriggerOutConditions() const;
    bool TriggerIn() const;
    bool DibDescending() const { return dibDescending_.load(); }
    DefectPair Defects() const { return defects_; }
    uint32_t ErrorPolicy() const { return errorPolicy_.load(); }
    uint32_t FrameDelay() const { return frameDelayMs_.load(); }
    const SignalSetTable& SignalSets() const { return signalSets_; }
    std::array<uint32_t, 2> LargestExposures() const { return maxTicks_; }
    // Whether the client has set display tables of its own.
    bool ClientLutsSet() const { return clientLuts_.load(); }
    // The features that the acquisition prepares and each frame passes through.
    Shading& ShadingFeature() { return shadingFeature_; }
    Gamma& GammaFeature() { return gammaFeature_; }

    // ---- The acquisition and its frame road
    // An entry of the message list taken for the frame-status worker.
    struct FrameMessage {
        bool found = false;
        int32_t status = 0;
        puxImg* image = nullptr;
    };
    // A status of the camera access library, on the library's thread.
    void OnFrameStatus(int32_t status, LUMX_IMAGE* image);
    // A message of the frame-status queue, on its worker.
    int32_t OnQueueMessage(uint32_t message);
    void PostFrameMessage(uint32_t message, puxImg* image);
    // Nothing (found, no image) while the stop or the aborting flag is set.
    FrameMessage TakeFrameMessage();
    void ClearFrameMessages(bool stop);
    // The camera access library's records of a client's record into acq, proc and the
    // geometry: 0, or 8 (flags kSkipExposureWords, kShadingQuery, kKeepCompletion).
    int32_t BuildLumxRecords(const puxAcquisParams& record, LumxAcquisitionParameters* acq,
                             LumxProcessingParameters* proc, LumxImageInfo& geometry, uint32_t flags);
    // The camera's acquisition record, read and replaced under the parameter lock.
    puxAcquisParams AcquisitionRecord() const;
    void SetAcquisitionRecord(const puxAcquisParams& record);

protected:
    // Steps of the acquisition of the camera that the white balance and the colour matrix call.
    int32_t UpdateOnlineWhiteBalance();
    // Gamma processing in force and its value; the gamma feature's own display tables dropped.
    bool GammaProcessingOn(double& gamma);
    void DropGammaTables();
    // Copies the gains into the gain block of the processing parameters and their shading table.
    void StoreGainsInParameters();

    SignalSetTable signalSets_;
    mutable std::mutex parameterMutex_;
    bool triggerIn_ = false;
    std::array<uint32_t, 3> triggerOut_{};
    std::array<uint32_t, 2> timingWords_{};
    std::atomic<bool> dibDescending_{false};
    std::atomic<Restart> restart_{Restart::None};
    puxRect pendingRect_{};
    bool rectPending_ = false;
    uint32_t lastFrameTicks_ = 0;
    uint32_t nextExposure_ = 0;
    ShotImageList shots_;
    LumxShotList lumxShots_;
    std::array<double, 4> gains_{1.0, 1.0, 1.0, 1.0};
    std::array<double, 3> lastWhiteBalance_{1.0, 1.0, 1.0};
    LumxAcquisitionCallback acquisitionCallback_ = nullptr;
    std::vector<LUMX_IMAGE> targets_;
    LumxImageInfo imageInfo_{};
    LumxAcquisitionParameters lumxAcquisition_{};
    LumxProcessingParameters processing_{};
    std::array<uint32_t, 2> maxTicks_{};
    std::unique_ptr<std::array<uint8_t, kDefectBlockBytes>> defectBlock_;
    DefectPair defects_{};
    std::atomic<uint32_t> frameDelayMs_{0};
    std::atomic<uint32_t> errorPolicy_{kDefaultErrorPolicy};
    std::atomic<bool> clientLuts_{false};

    Gain gainFeature_{*this};
    ColorMatrix colorMatrixFeature_;
    Focus focusFeature_;
    Shading shadingFeature_;
    AutoExposure autoExposureFeature_{*this};
    Gamma gammaFeature_;
    Trigger triggerFeature_{*this};
    DIBLut dibLutFeature_{*this};

    int32_t StartAcquisition(const puxAcquisParams* record, puxImg** list, uint32_t size);
    int32_t RestartAcquire();
    int32_t RestartGrab();
    // Ends the library's acquisition; a client's abort also drops every report decided before it.
    int32_t AbortLumx(bool clientAbort);

    FireWireAcquisitionState acquisition_;

    // Selects the matrix that correctColors asks for; answers the colour code of the step list.
    uint32_t SelectColorMatrix(const puxAcquisParams& record, LumxProcessingParameters& proc);
    // A scanning camera sends its unit to the rest position here: after every processed frame
    // of a scan mode (on the frame-status worker) and after every abort.
    virtual void MoveScannerToRest() {}

private:
    Shading::Sources ShadingSources();
    bool CoversWholeSensor(const puxAcquisParams& record) const;
    bool FullSensorRefused(const puxAcquisParams& record) const;
    uint32_t ExpectedDurationMs(const puxAcquisParams& record);
    void OnFrameArrived(int32_t status, LUMX_IMAGE& image);
    void OnFrameProcessed(LUMX_IMAGE& image);
    void DeliverFrame(int32_t status);
    void HandleAcquisitionError(int32_t status);
    void ApplyAutoExposure();
    void ReportError(int32_t status, uint64_t abortsBefore);
    void CompleteDirectly(int32_t status);
    bool CallCompletion(int32_t status, puxImg* image);
    // The empty image with behaviour bit 0, else null.
    puxImg* EmptyImage();
    uint32_t FrameExposureTime(const puxImg& shot);
    int32_t FrameColorMask(int32_t mode) const;

    int32_t OpenLimits();
    void QueryFirmwareVersions();
    void SendDorvaTables();
    int32_t DisposeSignalGroups(const void* value, int32_t firstCode);
    int32_t DisposeDorva(void* value, uint32_t code);
};

// The frame-status queue's handler and the camera access library's acquisition callback; the
// user value is the camera.
int32_t Cam1394MessageCallback(int32_t code, void* user);
void Cam1394AcquisitionCallback(int32_t status, LUMX_IMAGE* image, intptr_t user);

}  // namespace vyk::driver
