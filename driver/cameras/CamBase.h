#pragma once

// The abstract camera object of the driver. The registry creates one per camera; the driver
// object forwards nearly every camera export to one of its virtual operations, or to one of
// the feature objects it hands out. Every body here is the default a family keeps unless its
// cameras can do more.

#include "driver/api/PuxIF.h"
#include "driver/api/pux.h"
#include "driver/cameras/DefaultColorMatrices.h"
#include "driver/cameras/ExposureTiming.h"
#include "driver/cameras/FeatureInterfaces.h"

#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKList.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"
#include "Toolkit/Common/TKTimer.h"

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace vyk::driver {

// Codes of the camera message queue.
inline constexpr uint32_t kAwbBrightMessage = PUX_FOURCC('A', 'w', 'b', 'B');
inline constexpr uint32_t kAwbDarkMessage = PUX_FOURCC('A', 'w', 'b', 'D');
inline constexpr uint32_t kAwbValuesMessage = PUX_FOURCC('A', 'w', 'b', 'V');

// The three white-balance runs; each has its own value set.
enum AwbStep : uint32_t { kAwbBrightStep = 0, kAwbDarkStep = 1, kAwbValuesStep = 2 };

class CamBase : public TKTimer {
public:
    // An element of the message list: a code and a pointer-sized word of its sender.
    struct tMessage {
        int32_t code;
        intptr_t value;
    };
    using AwbValues = std::array<double, 3>;

    // A camera of a GUID (low and high half) and a model index (0-24, 25 for none).
    CamBase(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex);
    CamBase(const CamBase&) = delete;
    CamBase& operator=(const CamBase&) = delete;

    // Stops the camera's threads first (StopThreads), so that none calls into a camera
    // that is being destroyed.
    ~CamBase() noexcept override;
    // The progress tick on the timer thread: reports the progress and asks for an abort when
    // the client's progress procedure says so.
    int OnTimer() override;
    virtual int32_t Dispose(void* pV, uint32_t code);
    virtual int32_t ConfigureBehavior(uint32_t behaviorFlags);
    virtual int32_t GetType();
    virtual int32_t GetSubtype();
    virtual int32_t GetModelIndex();
    virtual int32_t IsOpen();
    virtual int32_t GetCameraInfo(puxCamInfo* out);
    virtual int32_t GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo);
    virtual int32_t IsAcquisitionModeSupported(int32_t amode);
    virtual bool SupportsShading(int32_t modeId);
    virtual int32_t Grab(const puxAcquisParams* pPars, puxImg* pImg);
    virtual int32_t Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize);
    virtual int32_t ModifyLiveAcquisParams(const puxAcquisParams* pPars, int32_t changeCode);
    virtual int32_t AbortAcquisition();
    virtual int32_t CloseImageTransfer();
    virtual int32_t FreeInternalMemory(int32_t parts);
    virtual int32_t SetImageWhiteBalance(double red, double green, double blue);
    virtual int32_t SetWhiteBalance(double red, double green, double blue);
    virtual int32_t GetCurrentWhiteBalance(double* pRed, double* pGreen, double* pBlue);
    virtual int32_t SetExposureTime(uint32_t microSeconds);
    virtual int32_t SetExposureTime2(uint32_t microSeconds, uint32_t keepBrightness);
    virtual uint32_t GetExposureTime();
    virtual int32_t SetPeltier(uint32_t value, uint32_t bOn);
    virtual int32_t ActivatePeltier(uint32_t bActive);
    virtual int32_t IsLiveSupported(int32_t mode);
    virtual int32_t GetFirmwareVersionFromCamera(puxVersion* out);
    virtual uint32_t MSecToTicks(uint32_t msec, int32_t am, int32_t speed);
    virtual uint32_t TicksToMSec(uint32_t ticks, int32_t am, int32_t speed);
    virtual Tt MSecToTt(uint32_t msec, int32_t am, int32_t speed);
    virtual uint32_t TtToMSec(Tt tt, int32_t am, int32_t speed);
    virtual uint32_t TtToMicroSeconds(Tt tt, int32_t am, int32_t speed);
    virtual Tt MicroSecondsToTt(uint32_t microSeconds, int32_t am, int32_t speed, int32_t binningCorrection);
    virtual Tt NanoSecondsToTt(uint64_t nanoSeconds, int32_t am, int32_t speed, int32_t binningCorrection);
    virtual uint64_t TtToNanoSeconds(Tt tt, int32_t am, int32_t speed);
    virtual uint32_t MicroSecondsToTicks(uint32_t microSeconds, int32_t am, int32_t speed);
    virtual uint32_t TicksToMicroSeconds(uint32_t ticks, int32_t am, int32_t speed);
    virtual int32_t GetMeasuredValue(uint32_t which, uint32_t index, double* pValue);
    virtual int32_t SetWhiteBalanceFromRect(const puxRect* pRect);
    virtual uint32_t MSecToTicks4CQ4(uint32_t msec, int32_t mode, int32_t speed, uint32_t lineParam);
    virtual uint32_t TicksToMSec4CQ4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam);
    virtual ScanIF* GetScanIF();
    virtual EqualizerIF* GetEqualizerIF();
    virtual ShadingIF* GetShadingIF();
    virtual GainIF* GetGainIF();
    virtual LutIF* GetLutIF();
    virtual TriggerIF* GetTriggerIF();
    virtual ColorMatrixIF* GetColorMatrixIF();
    virtual GammaIF* GetGammaIF();
    virtual ExposureExIF* GetExposureExIF();
    virtual AutoExposureIF* GetAutoExposureIF();
    virtual FocusIF* GetFocusIF();
    virtual MeasureIF* GetMeasureIF();
    virtual LUMXofflineIF* GetLUMXofflineIF();
    virtual int32_t UpdateFirmwareUsb(const void* packet, uint32_t packetSize, uint32_t* pRequest,
                                      puxProgressProc progressProc, intptr_t progressUser);
    virtual void SetNotificationCallback(puxProgressProc callback, intptr_t user);
    virtual int32_t GetFirmwareVersionFromCamera2(puxVersion* pVer, uint32_t* pMask);
    virtual int32_t GetFirmwareVersionFromData2(puxVersion* pVer, uint32_t* pMask);
    virtual int32_t Connect(int32_t index);
    virtual int32_t Open();
    virtual int32_t Close();
    virtual int32_t AWBCalibrationBright(double* awbValues);
    virtual int32_t AWBCalibrationDark(double* awbValues);
    virtual int32_t SetAWBCalibration(const double* awbBright, const double* awbDark);
    virtual int32_t StartAWB(uint32_t maxSteps, puxAwbCB pCB, void* pContext);
    virtual int32_t GetDefaultColorMatrix(double* out);
    virtual int32_t GetAcquisParams(puxAcquisParams* pAP);
    virtual int32_t LiveStatus();
    virtual int32_t OnAwbResult(int32_t code, const double* values, uint32_t quality, uint32_t step);
    virtual int32_t SetAwbDirection(int32_t code);
    virtual int32_t MeasureAwbFromImage(const puxImg* image, uint32_t step);
    virtual int32_t AbortAwbStep(int32_t status);
    virtual int32_t OnAwbGrabComplete(int32_t status, puxImg* image, uint32_t step);
    virtual int32_t StartMessageWorker();
    virtual int32_t StopMessageWorker();
    virtual int32_t OnMessage(uint32_t code);
    virtual TKThreadedMessageQueue* GetMessageQueue(uint32_t code);

    // Ends every thread that can call into the camera (the progress timer, the camera message
    // worker and the frame-status worker); a family's destructor calls it first. Safe to repeat.
    void StopThreads();

    // The white-balance calibration, on the message worker: 0, 45 or 46 (no balanced exposure
    // after three attempts), 4 (no measurement in the third attempt), 8 (the library refused
    // the set-up), 22 (a grab or an acquisition is under way), or a failed grab's result.
    int32_t RunAwbCalibration(uint32_t step);
    int32_t StartAwbGrab(double seconds, uint32_t step);
    void ResetAwbAcquisParams();
    // A measurement of the library's asynchronous white balance (AwbValuesCallback).
    void OnAwbValues(int32_t code, const double* values, uint32_t quality);
    int32_t AwbOutcome() const;
    AwbValues AwbValueSet(uint32_t step) const;

    // The frame-status queue and the message list that the FireWire family serves.
    TKThreadedMessageQueue& FrameStatusQueue() { return frameStatusQueue_; }
    TKList<tMessage>& MessageList() { return messageList_; }
    TKCriticalSection& MessageListLock() { return messageListLock_; }

    // The progress of a long acquisition: the expected duration sets the timer period
    // (a tenth of it, at least 20 ms); the client's procedure is set by the family.
    void SetProgressDuration(uint32_t ms);
    void SetProgressProcedure(puxProgressProc procedure, intptr_t user);
    void StartProgress();
    int32_t StopProgress();
    uint32_t ProgressPeriod() const;
    uint32_t ProgressPercent() const;
    bool AbortRequested() const { return abortRequested_.load(); }
    void ClearAbortRequest() { abortRequested_.store(false); }
    // Calls the client's progress procedure, when one is set, with (done, total).
    void ReportProgress(uint32_t done, uint32_t total);

    // The type defaults of a driver-side acquisition record: mode 3 for types 0 and 1, 2 for
    // type 5, 1 for the others, and sensor transfer code 219; nothing when useDefaults is false.
    static void ApplyTypeDefaults(puxAcquisParams& record, bool useDefaults, int32_t type);
    // A driver-side acquisition record: zero but for its version, size and white balance on.
    static puxAcquisParams DriverAcquisParams();

    // The signal rows read from the camera: rows 0-3 then 4-7.
    using SignalRow = std::array<uint32_t, 8>;
    const std::array<SignalRow, 8>& SignalRows() const { return signalRows_; }
    const ColorMatrix& CameraColorMatrix() const { return colorMatrix_; }

    // The CameraTypeInfo of the camera's own type for puxGetCameraTypeSummary.
    int32_t GetTypeSummary(CameraTypeInfo* out);
    // -1 while the serial text is unknown, else the number of its sixth and seventh characters.
    int32_t GetSerialRevision() const;

    // What the registry gives a camera it creates.
    void SetType(int32_t type) { type_.store(type); }
    void SetRegistryInfo(int32_t type, int32_t modelIndex, int32_t subtype, int32_t firmwareMajor,
                         int32_t firmwareMinor, const char (&productionText)[32]);
    void SetOwner(PuxIF* owner) { owner_.store(owner); }
    PuxIF* Owner() const { return owner_.load(); }
    CameraGuid Guid() const { return makeGuid(guidLow_, guidHigh_); }
    // Set by the driver object when it opens a FireWire camera, before Open; cleared by Close.
    void SetOpened(bool opened) { opened_.store(opened); }
    bool Opened() const { return opened_.load(); }
    int32_t RegistrySubtype() const { return registrySubtype_; }

protected:
    std::atomic<int32_t> type_{21};
    int32_t modelIndex_;
    uint32_t guidLow_;
    uint32_t guidHigh_;
    std::atomic<PuxIF*> owner_{nullptr};
    uint32_t behaviour_ = 0;
    int32_t registrySubtype_ = 0;
    CameraTypeInfo typeInfo_{};
    puxCamInfo camInfo_{};
    puxVersion firmwareVersion_{};
    std::array<char, 32> serialText_{};
    std::atomic<bool> opened_{false};
    std::atomic<bool> grabPending_{false};
    std::atomic<int32_t> acquisitionState_{0};
    ExposureTiming exposureTiming_;
    // The record the calibration hands to the family's Grab, with its type-defaults flag.
    puxAcquisParams awbParams_ = DriverAcquisParams();
    bool awbUseDefaults_ = true;
    puxAcquisParams acquisParams_ = DriverAcquisParams();
    std::array<SignalRow, 8> signalRows_{};
    ColorMatrix colorMatrix_{};

private:
    // The state of a white-balance run. Grab completions and measurements arrive on the
    // camera access library's or the USB library's threads while the worker waits, so all of
    // it is guarded by awbMutex_. Each grab opens a numbered attempt; what arrives for an
    // attempt that the worker has given up is dropped, and the worker does not start a new
    // grab (which reuses the image buffer) while a measurement is still reading the last one.
    struct AwbRun {
        bool arrived = false;   // a measurement set a direction
        bool woken = false;     // something ended the wait (a measurement, a failed grab)
        int32_t outcome = 0;
        puxAwbCB callback = nullptr;
        void* context = nullptr;
        uint32_t stepCounter = 0;
        uint32_t maxSteps = 1000;
        uint32_t savedExposure = 0;
        int32_t savedGamma = 0;
        uint64_t attempt = 0;   // the number of the latest grab
        bool live = false;      // what arrives for that grab still counts
        bool grabOutstanding = false;
        std::deque<uint64_t> measurements;  // attempts whose asynchronous measurement is out
        bool stopping = false;
        uint32_t calibrationsHandled = 0;
    };

    int32_t SendCalibration(uint32_t message, uint32_t step, double* out);
    // Waits until the wait predicate holds or the time has passed; the lock is held.
    template <class Predicate>
    bool WaitAwb(std::unique_lock<std::mutex>& lock, uint32_t ms, Predicate predicate);
    // Calls the client's AWB callback (when set) with its traces; its result, 0 without one.
    int32_t CallAwbClient(uint32_t step, uint32_t maxSteps, double* values, uint32_t quality, int32_t outcome);
    void EndAwbSearch(uint32_t maxSteps);
    void WakeAwb();

    // Guards the progress state that the timer thread reads.
    // Guards the progress state that the timer thread reads.
    mutable std::mutex progressMutex_;
    uint32_t progressDuration_ = 0;
    uint32_t progressPeriod_ = 0;
    double progressStart_ = 0;
    double progressElapsed_ = 0;
    uint32_t progressPercent_ = 0;
    uint32_t progressTotal_ = 100;
    std::atomic<bool> abortRequested_{false};
    puxProgressProc progressProc_ = nullptr;
    intptr_t progressUser_ = 0;

    TKThreadedMessageQueue frameStatusQueue_;
    TKList<tMessage> messageList_;
    TKCriticalSection messageListLock_;
    TKThreadedMessageQueue messageQueue_;

    mutable std::mutex awbMutex_;
    std::condition_variable awbWake_;
    AwbRun awb_;
    std::array<AwbValues, 3> awbSets_{{{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}}};
    // The record the library reads during an asynchronous measurement.
    LUMX_IMAGE awbImage_{};
    // The ticket the library's answers carry while the message worker runs (0 without one).
    intptr_t awbTicket_ = 0;

    ScanIF scan_;
    EqualizerIF equalizer_;
    ShadingIF shading_;
    GainIF gain_;
    LutIF lut_;
    TriggerIF trigger_;
    ColorMatrixIF colorMatrixIF_;
    GammaIF gamma_;
    ExposureExIF exposureEx_;
    AutoExposureIF autoExposure_;
    FocusIF focus_;
    MeasureIF measure_;
    LUMXofflineIF lumxOffline_;
};

// The 572-byte image record of the camera access library for a delivered image.
void MakeAwbLumxImage(const puxImg& image, uint32_t bits, LUMX_IMAGE& out);
// The completion procedure of an AWB grab of one step; the user value is the camera.
template <uint32_t Step>
int32_t PUX_STDCALL AwbGrabCompletionProc(int32_t status, puxImg* image, intptr_t user);
void AwbValuesCallback(int32_t code, const double* values, double quality, intptr_t user);
int32_t CameraMessageHandler(int32_t code, void* user);
// Whether the driver's exit or entry trace of a bit is on.
bool TraceExitEnabled(unsigned bit);
bool TraceEntryEnabled(unsigned bit);

}  // namespace vyk::driver
