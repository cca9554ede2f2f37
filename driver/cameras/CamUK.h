#pragma once

// The camera object of every USB camera: it connects to a camera index of the outside USB
// camera library, opens it (its records, the table of its functions, the camera-type record)
// and runs its acquisitions on an acquisition queue of its own, beside the base worker.

#include "driver/cameras/CamBase.h"
#include "driver/cameras/UsbAutoExposureFeature.h"
#include "driver/cameras/UsbColorMatrixFeature.h"
#include "driver/cameras/UsbGainFeature.h"
#include "driver/cameras/UsbGammaFeature.h"
#include "driver/cameras/UsbHostProcessing.h"
#include "driver/cameras/UsbMultiShotRun.h"
#include "driver/cameras/UsbShadingFeature.h"
#include "driver/cameras/UsbTriggerFeature.h"
#include "driver/cameras/UsbFunctionTable.h"
#include "driver/cameras/UsbImageList.h"
#include "driver/cameras/UsbResolution.h"

#include "Toolkit/Common/TKEvent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>

namespace vyk::driver {

// Codes of the acquisition queue.
inline constexpr uint32_t kSnapMessage = PUX_FOURCC('S', 'n', 'a', 'p');
inline constexpr uint32_t kLiveMessage = PUX_FOURCC('L', 'i', 'v', 'e');
inline constexpr uint32_t kMultiShotMessage = PUX_FOURCC('M', 'S', 'h', 't');
inline constexpr uint32_t kTriggeredLiveMessage = PUX_FOURCC('T', 'L', 'v', 'e');
inline constexpr uint32_t kTriggeredSnapMessage = PUX_FOURCC('T', 'S', 'n', 'p');

inline constexpr uint8_t kNoUsbCamera = 255;

class CamUK : public CamBase {
public:
    // The feature objects, each with its camera; they reach the camera's records and calls.
    using Gain = UsbGainFeature;
    using Gamma = UsbGammaFeature;
    using Trigger = UsbTriggerFeature;
    using Shading = UsbShadingFeature;
    using AutoExposure = UsbAutoExposureFeature;
    using ColorMatrix = UsbColorMatrixFeature;
    using LumxProcessing = UsbHostProcessing;
    friend class UsbGainFeature;
    friend class UsbGammaFeature;
    friend class UsbTriggerFeature;
    friend class UsbShadingFeature;
    friend class UsbAutoExposureFeature;
    friend class UsbColorMatrixFeature;
    friend class UsbHostProcessing;
    friend struct UsbMultiShotRun;

    CamUK(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex);
    ~CamUK() noexcept override;

    int32_t Dispose(void* pV, uint32_t code) override;
    int32_t GetSubtype() override;
    int32_t IsOpen() override;
    int32_t GetCameraInfo(puxCamInfo* out) override;
    int32_t GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo) override;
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
    int32_t SetPeltier(uint32_t value, uint32_t bOn) override;
    uint32_t MSecToTicks(uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TicksToMSec(uint32_t ticks, int32_t am, int32_t speed) override;
    Tt MSecToTt(uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TtToMSec(Tt tt, int32_t am, int32_t speed) override;
    uint32_t TtToMicroSeconds(Tt tt, int32_t am, int32_t speed) override;
    uint32_t MicroSecondsToTicks(uint32_t microSeconds, int32_t am, int32_t speed) override;
    uint32_t TicksToMicroSeconds(uint32_t ticks, int32_t am, int32_t speed) override;
    int32_t GetMeasuredValue(uint32_t which, uint32_t index, double* pValue) override;
    int32_t SetWhiteBalanceFromRect(const puxRect* pRect) override;
    int32_t IsLiveSupported(int32_t mode) override;
    int32_t GetFirmwareVersionFromCamera(puxVersion* out) override;
    int32_t GetFirmwareVersionFromCamera2(puxVersion* pVer, uint32_t* pMask) override;
    int32_t GetFirmwareVersionFromData2(puxVersion* pVer, uint32_t* pMask) override;
    // Installs the wanted parts (request word 0) of an update packet; the installed ones are
    // added to request word 1. 0, or 1 when a part failed or nothing could be installed.
    int32_t UpdateFirmwareUsb(const void* packet, uint32_t packetSize, uint32_t* pRequest,
                              puxProgressProc progressProc, intptr_t progressUser) override;
    ShadingIF* GetShadingIF() override;
    GainIF* GetGainIF() override;
    TriggerIF* GetTriggerIF() override;
    ColorMatrixIF* GetColorMatrixIF() override;
    GammaIF* GetGammaIF() override;
    AutoExposureIF* GetAutoExposureIF() override;
    LUMXofflineIF* GetLUMXofflineIF() override;
    void SetNotificationCallback(puxProgressProc callback, intptr_t user) override;
    int32_t Connect(int32_t index) override;
    int32_t Open() override;
    int32_t Close() override;
    int32_t LiveStatus() override;
    int32_t StartMessageWorker() override;
    int32_t StopMessageWorker() override;
    int32_t OnMessage(uint32_t code) override;
    TKThreadedMessageQueue* GetMessageQueue(uint32_t code) override;

    // The workers of the acquisition queue.
    virtual bool Snap();
    virtual bool Live();
    virtual bool MultiShot();
    virtual bool TriggeredLive();
    virtual bool TriggeredSnap();

    // The starts, on the caller's thread: each prepares the camera and posts its worker.
    int32_t GrabSingle(const puxAcquisParams& params);
    int32_t GrabLive(const puxAcquisParams& params);
    int32_t GrabTriggeredSingle(const puxAcquisParams& params);
    int32_t GrabTriggeredLive(const puxAcquisParams& params);
    // Applies the parameters to the camera: 0, 2 (a function the camera does not support) or
    // 8 (the camera refused); hostOff keeps host processing out.
    int32_t PrepareAcquisition(const puxAcquisParams& params, bool hostOff);
    // A multi-shot of count images into the image list from record start on: 31 when they do
    // not fit the list; else the shot is posted, and the event tells when it is done.
    int32_t StartMultiShot(uint32_t count, uint32_t start);

    uint8_t CameraIndex() const { return index_.load(); }
    bool Colour() const;
    const UsbFunctionTable& Functions() const { return functions_; }
    UsbImageList& ImageList() { return imageList_; }
    TKEvent& Event() { return event_; }
    // An internal snap (a reference capture) signals the event instead of completing.
    void SetInternalSnap(bool internal) { internalSnap_ = internal; }
    bool ResultFlag() const { return resultFlag_.load(); }
    uint32_t CurrentExposure() const { return currentExposure_.load(); }
    uint32_t CurrentPixelType() const { return pixelType_.load(); }
    const UsbResolutionRecord& Resolution() const { return resolution_; }
    const std::array<uint8_t, 64>& VersionRecord() const { return version_; }
    const std::array<uint8_t, 12>& StatusRecord() const { return status_; }
    const std::array<uint8_t, 128>& ConfigRecord() const { return config_; }
    const char* SerialText() const { return serialText_.data(); }
    bool SerialZero() const { return serialZero_; }

protected:
    // The settings that the preparation and Open apply through the feature members.
    int32_t SetReadoutFrequency(uint32_t value);
    uint32_t ReadoutFrequency();
    int32_t ApplyExposure(uint32_t& microSeconds);
    bool SelectColorMatrix(int32_t correctColors);
    int32_t ApplyGamma(int32_t state);
    int32_t SetCommonGain();
    int32_t SetNeutralGains();
    int32_t SetBalancedGains();
    int32_t ApplyReferences(const puxAcquisParams& params);

private:
    // Where a frame goes: a client record (its buffer given) or an image slot (the library lends).
    struct FrameTarget {
        puxImg* record = nullptr;
        void* buffer = nullptr;
        uint32_t size = 0;
    };
    struct ImageSlot {
        void* buffer = nullptr;
        void* header = nullptr;
    };
    // A fetched frame: its buffer and header (null when missing) and the call's last error.
    struct Frame {
        void* buffer = nullptr;
        void* header = nullptr;
        uint32_t error = 0;
    };

    uint32_t LastError() const;
    // "USBA": the versions of a packet the caller holds, for this camera's sensor.
    int32_t ReadPacketRequest(void* request);
    bool RealError() const;
    int32_t PreparationError() const;
    bool ReadRecords();
    // Open's steps on a camera whose records and functions were read, and its last steps.
    int32_t OpenFunctions();
    int32_t FinishOpen();
    void NoteExposureRanges();
    void FormatSerialText();
    int32_t WriteFunction(uint64_t id, const void* record, uint32_t size);
    bool ReadFunction(uint64_t id, void* answer, uint32_t size);
    void WriteAnalogGain(int16_t value);
    int32_t LargestGainFactor(double* out);
    int32_t SetCaptureMode(uint32_t mode, uint32_t count);
    bool CaptureModeIs(uint32_t mode, uint32_t count);
    void ApplyBayerOption(const puxAcquisParams& params);
    // The mode's binning factor under the per-binning flag, else 1.
    uint32_t ExposureFactor() const;

    int32_t StartAcquisition(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize);
    int32_t StartTriggered(const puxAcquisParams& params, bool live);
    int32_t CheckClientPlanes(const puxAcquisParams& params, puxImg** imgList, uint32_t listSize);
    // Ends what is being delivered: no completion of it runs once this returns, and a frame
    // being fetched into a client record has arrived or was aborted.
    void EndDelivery();
    // Posts a worker for the current acquisition.
    void Post(uint32_t message);
    uint64_t StartedGeneration();
    bool CurrentGeneration(uint64_t generation);
    void ReleaseSlot(size_t slot);
    void ReleaseSlots();
    // The target of the n-th frame: the client's records in turn (the first two only when
    // alternating), else an image slot.
    FrameTarget TargetOf(size_t n, bool alternate);
    // Fetches a frame into the target (an image slot when it has no record); false on failure
    // or when the acquisition was ended.
    bool FetchFrame(uint64_t generation, const FrameTarget& target, size_t slot, Frame& frame);
    // Fills the record of a frame from its header and the current pixel type.
    void ConvertFrame(puxImg& record, const void* header, void* buffer, bool takeSize);
    // Calls the completion procedure (with its traces); the delivery lock is held.
    void Complete(int32_t status, puxImg* record);
    // The record of a failed transfer: the empty record under behaviour bit 0, else null.
    puxImg* FailureRecord();
    void EndInternalSnap(bool success);
    bool DeliverSnap(uint64_t generation, const FrameTarget& target, const Frame& frame);
    void RunLive(bool triggered);
    // After `failures` failed fetches in a row: waits twice as long as after the one before
    // (from 1 ms, at most a frame period), or until the acquisition ends; false once it has.
    bool PauseAfterFailure(uint64_t generation, unsigned failures);

    std::atomic<uint8_t> index_{kNoUsbCamera};
    std::array<uint8_t, 64> version_{};
    std::array<uint8_t, 12> status_{};
    std::array<uint8_t, 128> config_{};
    bool serialZero_ = false;
    UsbFunctionTable functions_;

    std::array<ImageSlot, 2> slots_{};
    // The internal record of frames without a client record, with the camera's header area.
    puxImg internal_{};
    std::array<uint8_t, 40> headerArea_{};
    puxImg emptyRecord_{};
    UsbImageList imageList_;
    // The client's records of the list, which the frames go into.
    std::array<puxImg*, UsbImageList::kCapacity> clientRecords_{};
    uint32_t clientCount_ = 0;
    std::array<int32_t, 2> sensorOrigin_{};
    std::array<int32_t, 2> sensorSize_{};

    std::atomic<bool> running_{false};
    std::atomic<bool> live_{false};
    std::atomic<uint32_t> currentExposure_{0};
    uint32_t requestedExposure_ = 0xFFFFFFFF;
    uint32_t appliedExposure_ = 0xFFFFFFFF;
    std::atomic<uint32_t> pixelType_{0};
    // The binning factor the frames' exposure is multiplied by, set with the parameters.
    std::atomic<uint32_t> frameExposureFactor_{1};
    UsbResolutionRecord resolution_{};
    uint32_t shotCount_ = 0;
    uint32_t shotStart_ = 0;
    uint32_t smallestExposure_ = 0;
    uint32_t largestExposure_ = 0;
    std::array<double, 3> whiteBalance_{1.0, 1.0, 1.0};
    std::array<uint8_t, 20> colorMatrixRecord_{};
    uint32_t bayerMode_ = 0xFFFFFFFF;
    bool internalSnap_ = false;
    std::atomic<bool> resultFlag_{false};

    // Serialises the delivery of frames with what ends it: once an abort, a release of the
    // list or a new acquisition holds it, no completion runs for the old one.
    // A completion procedure that aborts runs on the worker, with the lock already held.
    std::recursive_mutex deliveryMutex_;
    std::condition_variable_any fetchDone_;
    std::condition_variable_any deliveryEnded_;  // a live loop's pause after a failure ends
    bool fetching_ = false;  // a frame is being fetched into the list
    uint64_t generation_ = 0;
    uint64_t startedGeneration_ = 0;
    puxCompletionProc complProc_ = nullptr;
    intptr_t completionUser_ = 0;

    Gain gainFeature_{*this};
    Gamma gammaFeature_{*this};
    Trigger triggerFeature_{*this};
    Shading shadingFeature_{*this};
    AutoExposure autoExposureFeature_{*this};
    ColorMatrix colorMatrixFeature_{*this};
    LumxProcessing lumxFeature_{*this};
    TKEvent event_;
    TKThreadedMessageQueue acquisitionQueue_;
    puxProgressProc firmwareProgress_ = nullptr;
    intptr_t firmwareUser_ = 0;
};

// The acquisition queue's handler: the camera's OnMessage.
int32_t UsbAcquisitionHandler(int32_t code, void* user);

}  // namespace vyk::driver
