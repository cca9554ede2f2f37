#pragma once

#include "camaccess/api/FrameFeatureSet.h"
#include "camaccess/api/FrameModes.h"
#include "camaccess/api/FrameSetup.h"
#include "camaccess/api/ImageGeometry.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/PendingRestart.h"
#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/api/TargetImageList.h"
#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/CalibrationShotParams.h"
#include "camaccess/processing/DarkRowList.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ScanAssembler.h"
#include "camaccess/processing/StepRecord.h"
#include "platform/ambrel/Ambrel.h"
#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKList.h"
#include "Toolkit/Common/TKMessageQueue.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"
#include "Toolkit/Common/TKVirtualMemory.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <span>
#include <mutex>
#include <vector>

namespace vyk::lumbrix {

class SyntheticCamera;
struct FrameHeaderInfo;

// The library's object for one connected camera, created by the camera manager when the
// camera is connected and deleted when it is closed. The driver library's threads report
// frame statuses through the thunks; two worker queues run the frame processing and the
// client callbacks.
class CKamera {
public:
    static constexpr int kMaxFrameBuffers = 80;
    static constexpr int kFramePairRows = 5;
    static constexpr int kNoiseRecords = 8;
    static constexpr int kRgbFilterTriples = 12;
    static constexpr int kFlagBytes = 40;
    static constexpr int kGainPairs = 20;
    static constexpr int kParameterCaches = 40;
    static constexpr int kShotImages = 36;
    // How long StopWorkers waits for a running handler, as the toolkit waits for a thread.
    static constexpr int kStopWaitMs = 5000;

    // An entry of the status list: a frame status in client numbering and the image
    // delivered with it, or null.
    struct tFrameStatus {
        std::int32_t status;
        LUMX_IMAGE* image;
    };
    struct FrameRef {
        void* buffer;
        std::uint32_t size;
    };
    using NoiseRecord = std::array<std::int32_t, 8>;

    CKamera();
    // Calls Release, then destroys the members in reverse order.
    virtual ~CKamera();
    CKamera(const CKamera&) = delete;
    CKamera& operator=(const CKamera&) = delete;

    // Virtual operations in their fixed order; callers call them by name.
    virtual void OnDriverEvent(std::int32_t status, AmbrFrameInfo* frame);
    virtual void OnFrameStatus(std::int32_t status, void* data);
    virtual void OnTransferEvent(std::int32_t message);
    virtual void OnWorkerMessage(std::int32_t message);
    virtual void ProcessFrame(std::int32_t unused);
    virtual void OnDataReceived(std::int32_t message);
    virtual void OnAcquisitionState(std::int32_t message);
    virtual void OnEvent(std::int32_t status, LUMX_IMAGE* image);
    virtual std::int32_t ReportProgress(std::int32_t a, std::int32_t b);
    virtual void OnBlockDone(std::int32_t status, LUMX_IMAGE* image);

    // The driver-callback thunks: each takes the camera object as its user value; a null
    // object, or a null guarding callback, calls nothing.
    static void AcquisitionThunk(std::int32_t status, intptr_t object, AmbrFrameInfo* frame);
    // A data transfer's driver reports its AmbrDataRecord where frames come with their record.
    static void DataTransferThunk(std::int32_t status, intptr_t object, AmbrFrameInfo* data);
    static std::int32_t CallbackWorkerHandler(std::int32_t message, void* object);
    static std::int32_t FrameWorkerHandler(std::int32_t message, void* object);
    static void ReferenceThunk(std::int32_t status, LUMX_IMAGE* image, intptr_t object);
    static std::int32_t ProgressThunk(std::int32_t a, std::int32_t b, intptr_t object);
    static void ShotThunk(std::int32_t status, LUMX_IMAGE* image, intptr_t object);

    // The attach step of a connection: starts both workers, raises the callback worker's
    // priority halfway toward the highest (best effort), sets the 40 flag bytes and stores
    // the camera id.
    void Attach(std::uint32_t idLo, std::uint32_t idHi);
    // Back to the unconnected state; returns 0. On one of the camera's own workers it does
    // not wait for that worker. Threads blocked on the wake queues are released.
    std::int32_t Release();
    // True from an accepted driver start until an abort, a close of the frame transfer or a
    // disconnect succeeded: until then the driver may still write into the frame buffers, so
    // Release keeps them and the object must outlive the driver's acquisition.
    bool DriverHoldsFrames() const { return m_bDriverHoldsFrames.load(); }
    void DriverDisconnected() { m_bDriverHoldsFrames.store(false); }
    // Makes the worker handlers return at once and waits (at most kStopWaitMs) until neither
    // worker is inside a handler; a worker calling it does not wait for itself.
    void StopWorkers();
    bool IsCamera(std::uint32_t idLo, std::uint32_t idHi) const;
    std::uint32_t IdLo() const { return m_nIdLo.load(); }
    std::uint32_t IdHi() const { return m_nIdHi.load(); }

    // The numbered settings and camera operations of LUMX_Dispatch; `data` points to 32-bit
    // words (commands 6 and 19 to pointer-sized slots). A null pointer answers 2 for every
    // command that reads it.
    std::int32_t Dispatch(std::int32_t command, void* data);

    // What the connection learns of the camera from its model row.
    struct Geometry {
        std::int32_t width;
        std::int32_t height;
        std::int32_t secondWidth;
        std::int32_t secondHeight;
        std::int32_t rowBitDepth;
        std::int32_t bitsPerSample;
        std::int32_t cameraClass;
        std::int32_t secondClass;
        std::int32_t colourVariant;
        std::int32_t cameraType;
        std::int32_t subFrameCount;  // frame-feature sets of the camera's own modes
    };
    // Stores the geometry and the settings that follow from it; a type-20 camera's gain data
    // are read from the camera.
    void SetGeometry(const Geometry& geometry);
    const Geometry& GetGeometry() const { return m_geometry; }
    // The camera class in its three copies.
    void SetCameraClass(std::int32_t cameraClass);
    std::int32_t CameraClass(int copy) const { return m_cameraClass[static_cast<std::size_t>(copy)]; }
    bool NeedsEvenWindow() const { return m_bEvenWindow; }
    bool IsMarkedType() const { return m_bMarkedType; }
    std::size_t DisplayTableEntries() const { return m_displayTable.size(); }

    // The gain of a type-10 camera's sensor from its two sensor values; 1.0 for other types
    // (and when a value cannot be read).
    double GetGainFactor();
    // The noise record a burst or live noise reduction hands the pipeline: the record of the
    // noise level (+4 for OnlineMode 4) with its fifth value lowered by log2 of the gain.
    const NoiseRecord& ChooseNoiseRecord(std::int32_t onlineMode);
    // Sensor-value reading by command 82: the two reply words, or 1 when the command fails.
    std::int32_t ReadSensorValue(std::int32_t flags, std::int32_t index, std::uint32_t (&words)[2]);

    // The client's connection and command-list callbacks and the library's thunks that the
    // driver library calls with the camera object as its user value.
    void SetConnectionCallback(LumxConnectionCallback callback, intptr_t user);
    static std::int32_t ConnectionThunk(std::int32_t event, intptr_t object, std::int32_t word);
    void SetCompletionCallback(LumxCompletionCallback callback, intptr_t user);
    static void CompletionThunk(std::int32_t done, intptr_t object, std::int32_t word);

    FrameFeatureSet& Features() { return m_frameFeatures; }

    // Ends an acquisition: pending restart cancelled, driver abort, state cleared, workers
    // stopped, lists emptied, waiters released. Returns the abort's result, mapped.
    std::int32_t StopAcquisition();
    // LUMX_AbortAcquisition: the stop under the acquisition lock; it also ends the averaging of
    // a reference acquisition.
    std::int32_t AbortAcquisition();
    // The stop under the acquisition lock, for the library's own acquisitions once their
    // frames are in.
    void EndOwnAcquisition();
    // Closes the driver's frame transfer, at most three attempts with the stop operation and
    // a pause of 100 ms after a failed one; the last attempt's result, mapped.
    std::int32_t CloseFrameTransfer();
    bool FrameTransferOpen() const { return m_bTransferOpen; }

    // LUMX_StartImageAcquisition on the export's copies: queued while a single or burst
    // acquisition runs, else the full start. 45 while another start of this camera runs.
    std::int32_t StartImageAcquisition(LumxAcquisitionParameters acquisition, StepRecord steps, LUMX_IMAGE** images,
                                       std::int32_t count, LumxAcquisitionCallback callback, intptr_t user);
    // The full start under the acquisition lock. The frame worker starts a queued request
    // with it, passing the stop count it saw when it took the request: a stop that begins
    // meanwhile wins and the start answers 2 without doing anything.
    static constexpr std::uint32_t kAnyStops = 0xFFFFFFFFu;
    std::int32_t FullStart(LumxAcquisitionParameters acquisition, StepRecord steps, LUMX_IMAGE** images,
                           std::int32_t count, LumxAcquisitionCallback callback, intptr_t user,
                           std::uint32_t stopsSeen = kAnyStops);
    std::uint32_t StopCount() const { return m_nStops.load(); }
    // Compiles the step list of a starting acquisition on the camera's processing context, from
    // the raw frame into the first client image, with the linearity tables of LUMX_Dispatch 6.
    std::int32_t CompileSteps(const StepRecord& steps);
    // LUMX_StartImageAcquisitionScan.
    std::int32_t StartImageAcquisitionScan(const LumxScanParameters& scan, StepRecord steps, LUMX_IMAGE** images,
                                           std::int32_t count, LumxAcquisitionCallback callback, intptr_t user,
                                           LumxScanProgressCallback progress, intptr_t progressUser);
    // LUMX_SetOnlineParameter: reprograms the camera when it can, else hands the records to
    // the frame worker; 16 without a live acquisition.
    std::int32_t SetOnlineParameter(const LumxAcquisitionParameters& acquisition, const StepRecord& steps);
    // LUMX_ContinueOnline: more client images for a live acquisition.
    std::int32_t ContinueOnline(LUMX_IMAGE** images, std::int32_t count);
    // The frame transfer of a raw data transfer: `request` is the client's record (words 0
    // and 1 for the camera, the buffer at byte 8 and its capacity after it). The buffer the
    // data go to is frame-information record 0; 0 or the set-up's result.
    std::int32_t SetUpDataTransferBuffer(const std::int32_t (&transfer)[2], void* clientBuffer,
                                         std::uint32_t capacity);
    // LUMX_StartDataTransfer: one block of raw data into the client's record; 2 while an
    // acquisition or transfer runs.
    std::int32_t StartDataTransfer(LumxDataTransfer* record, LumxDataTransferCallback callback, intptr_t user);
    std::int32_t DataTransferState() const { return m_nDataState.load(); }
    // The size a data transfer delivers (known once its frame transfer was opened).
    std::uint32_t DataTransferSize() const { return m_nDataTransferSize; }
    bool DirectDataBuffer() const { return m_bDirectData; }

    // The set-up of the last start, for the frame delivery and the tests.
    const FrameSetup& CurrentFrameSetup() const { return m_setup; }
    const FrameGeometry& CurrentFrameGeometry() const { return m_frameGeometry; }
    const FullFrameRecord& FullFrame() const { return m_fullFrame; }
    const LUMX_IMAGE& RawFrame() const { return m_rawFrame; }
    const LUMX_IMAGE& DeliveredTemplate() const { return m_imageTemplate; }
    const AmbrAcquisition& DriverAcquisition() const { return m_driverAcquisition; }
    const StepRecord& ActiveSteps() const { return m_activeSteps; }
    std::int32_t FrameBuffers() const { return m_nFrameBuffers; }
    const AmbrFrameInfo& FrameInformation(int i) const { return m_frameInfo[static_cast<std::size_t>(i)]; }
    std::int32_t AcquisitionKind() const { return m_nAcqKind; }
    std::int32_t RunningMode() const { return m_nRunningMode; }
    std::int32_t SubMode() const { return m_nSubMode; }
    bool Mode513() const { return m_bMode513; }
    std::int32_t ExposureFormat() const { return m_nExposureFormat; }
    bool Live() const { return m_bLive.load(); }
    std::int32_t AcquisitionState() const { return m_nAcqState.load(); }
    bool ParametersChanged() const { return m_bPending; }
    const double* MatrixCopy() const { return m_pMatrix.get(); }
    std::uint32_t DeliveryCredit() const { return m_nDeliveryCredit.load(); }

    // What an acquisition with these records delivers (LUMX_GetCameraImageInfo); works on
    // copies and keeps only the current sub-sampling factors.
    std::int32_t GetImageInfo(const LumxAcquisitionParameters& acquisition, const LumxProcessingParameters& processing,
                              LumxImageInfo* info);
    // The scan variant: sets the camera's assembler up; ImageCount as well.
    std::int32_t GetImageInfoScan(const LumxScanParameters& scan, const LumxProcessingParameters& processing,
                                  LumxImageInfo* info);
    // Aligns a working copy of the window to the binning (also used by the start).
    void AlignWindow(const LumxAcquisitionParameters& acquisition, Window& window, std::int32_t binning);
    std::int32_t CurrentColourCode() const { return m_nCurrentColourCode; }
    void SetCurrentColourCode(std::int32_t code) { m_nCurrentColourCode = code; }
    std::int32_t SubSampX() const { return m_nSubSampX; }
    std::int32_t SubSampY() const { return m_nSubSampY; }
    // True on one of the camera's two worker threads (inside its callbacks).
    bool OnOwnWorker() const { return OnWorkerThread(); }
    bool AcquisitionRunning() const { return m_nAcqState.load() != 0; }
    // The frame transfer was closed outside an acquisition.
    void ClearTransferState();
    bool PackedTransfer() const { return m_bPackedTransfer; }
    void SetPackedTransfer(bool packed) { m_bPackedTransfer = packed; }

    // Settings of LUMX_Dispatch read by the frame set-up and the tests.
    std::uint8_t FlagTable(int table, int index) const;
    std::uint16_t WordTable(int index) const { return m_wordTable[static_cast<std::size_t>(index)]; }
    // First (0) or second (1) gain table, 40 16-bit values.
    std::uint16_t Gain(int table, int index) const;
    std::int32_t NoiseLevel() const { return m_nNoiseLevel; }
    std::int32_t PipelineState() const { return m_nPipelineState; }
    std::int32_t SetupWord(int i) const { return m_setupWords[static_cast<std::size_t>(i)]; }

    // Waits for one of the camera's own reference frames (slot 8) or for the shots of a
    // multi-shot operation (slot 10). Returns the wake state: 0 after a completed reference
    // frame, 1 after another wake-up, 2 when the camera was released.
    // The waiter arms the wait before it starts the acquisitions that end it.
    void ArmReferenceWait();
    std::int32_t WaitReferenceFrame();
    void BeginShots(std::int32_t total);
    std::int32_t WaitShots();

    CBildverarbeitung& Processing() { return m_processing; }
    TargetImageList& Targets() { return m_targets; }

    // Shading references of this camera's full sensor into the client's blocks (see
    // ShadingBlocks.h), each frame taken as a single acquisition. They block the caller until
    // their frames have ended: 0, 2 for blocks or a frame count that do not fit, 25 for a frame
    // that ended badly, 29 after LUMX_AbortAcquisition or a release of the camera, 30 for a
    // black reference too bright; white references also 31 (a phase too dark) and 32 (a phase
    // saturated); or the start's result.
    std::int32_t AcquireBlackShading(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                     void* black);
    // The two-exposure black reference: a pass at the short exposure, then one at the record's.
    std::int32_t AcquireBlackShading2(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                      std::int32_t shortTicks, void* black);
    // Against a single-exposure black block, or a two-exposure one.
    std::int32_t AcquireWhiteShading(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                     bool twoExposureBlack, const void* black, void* white);
    // One piezo calibration pass: the scan's shots into buffers of their own, their brightness
    // matched to the first, the pass run against the nominal positions of the scan direction
    // and the result record filled. Blocks the caller until the shots are in: 0, 1 for a failed
    // pass, 2, 43 after an abort or a pass that was stopped, 44, or the start's result.
    // `result` is the client's LumxPiezoResult, of any alignment.
    std::int32_t PiezoCalibrationStep(LumxScanParameters scan, const LumxProcessingParameters& processing,
                                      void* result, LumxProgressCallback progress, intptr_t user);
    // The pass the piezo step runs, for tests that choose its result; null: the context's own.
    using PiezoPass = std::int32_t (*)(CBildverarbeitung& context, CalibrationShotParams& record);
    static void SetPiezoPass(PiezoPass pass);
    // The 95th percentile of the last black reference.
    std::int32_t BlackFractionLevel() const { return m_nBlackFractionLevel; }

    // Callbacks that arm the thunks; set by the acquisition, transfer and multi-shot starts.
    void SetImageCallback(LumxAcquisitionCallback callback, intptr_t user);
    void SetDataCallback(LumxDataTransferCallback callback, intptr_t user);
    void SetProgressCallback(LumxProgressCallback callback, intptr_t user);

    // Construction defaults that later parts read.
    const std::array<NoiseRecord, kNoiseRecords>& NoiseParameters() const { return m_noise; }
    const NoiseRecord& NoiseWorkingRecord() const { return m_noiseWorking; }
    const std::array<std::array<std::int32_t, 3>, kRgbFilterTriples>& RgbFilterTriples() const { return m_rgbFilter; }
    const std::array<std::uint8_t, kFlagBytes>& FlagBytes() const { return m_flags; }
    std::uint32_t GainPair(int i) const { return m_gainPairs[static_cast<std::size_t>(i)]; }
    std::int32_t GainWord(int i) const { return m_gainWords[static_cast<std::size_t>(i)]; }
    std::int32_t PipelineStateWord(int i) const { return m_pipelineState[static_cast<std::size_t>(i)]; }
    std::int32_t FramesPerImage() const { return m_nFramesPerImage; }
    std::int32_t ColourCode() const { return m_nColourCode; }
    std::int32_t LastHalfImageId() const { return m_nLastHalfImageId; }
    std::int32_t ShotsDone() const { return m_nShotsDone.load(); }
    bool ShotAbort() const { return m_nShotAbort.load() != 0; }
    bool WorkersStopped() const { return m_bWorkersStopped.load(); }
    const CalibrationShotParams& ShotParameters() const { return m_shotParameters; }
    const PendingRestart& PendingRestartRequest() const { return m_pendingRestart; }
    // The synthetic camera when this object serves it, else null.
    SyntheticCamera* ServedSyntheticCamera() const { return m_pSyntheticCamera; }
    void ServeSyntheticCamera(SyntheticCamera* camera) { m_pSyntheticCamera = camera; }
    // Parameter cache 0..39, null for another number.
    BvParameterCache* ParameterCache(std::int32_t number);

protected:
    // Hands a message to the frame worker (slot 4) or the callback worker (slot 3). Process
    // messages (0) are counted until the worker takes them.
    void PostToFrameWorker(std::uint32_t message);
    void PostToCallbackWorker(std::uint32_t message) { m_wqCallback.Post(message); }

    // Ends both worker threads (keeping their handlers), except the calling one. A subclass
    // whose operations the workers call does this in its own destructor.
    void JoinWorkers();

    // Marks a handler as running for StopWorkers; false when the workers are stopped.
    class BusyScope {
    public:
        BusyScope(CKamera& camera, std::atomic<bool>& flag);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CKamera& m_camera;
        std::atomic<bool>& m_flag;
    };

private:
    // The driver's start of m_driverAcquisition, mapped; an accepted one hands the frame
    // buffers to the driver.
    std::int32_t StartDriverAcquisition();
    // The parameter records the frame worker reads, replaced under m_csPending.
    void StoreParameters(const LumxAcquisitionParameters& acquisition, const StepRecord& steps);
    // Frame set-up of the working copies: 0, or 2 when the camera cannot deliver them (the
    // values are written anyway). The first form sets up the camera object's own m_setup and
    // sub-frame count; the second only `setup`, which a live change tries out on a copy.
    std::int32_t SetUpFrame(LumxAcquisitionParameters& acquisition, StepRecord& steps);
    std::int32_t SetUpFrame(LumxAcquisitionParameters& acquisition, StepRecord& steps, FrameSetup& setup);
    void DescribeRawFrame();
    // The pipeline's window: the step window divided by the frame reduction (even on colour
    // cameras).
    void ReduceStepWindow(StepRecord& steps) const;
    void RecordFrameGeometry();
    // Whether the frame transfer must be opened again for this start.
    void CheckFrameTransfer(const LumxAcquisitionParameters& acquisition);
    // Reads, fills and writes frame-feature set `index` and commits it. A failed commit in a
    // buffer set-up closes the frame transfer and commits once more. `committed` tells
    // whether the result is the commit's (the read and the write succeeded).
    std::int32_t ProgramFrameFeatureSet(std::int32_t index, const LumxAcquisitionParameters& acquisition,
                                        bool retryClosed, bool* committed = nullptr);
    std::int32_t SetUpFrameBuffers(const LumxAcquisitionParameters& acquisition);
    std::int32_t SetUpScanFrameBuffers(const LumxScanParameters& scan, LumxAcquisitionParameters& derived);
    // Opens the frame transfer for `sets` entries (set indices first, first + 1, ...).
    std::int32_t OpenFrameTransfer(std::int32_t sets, std::int32_t first, AmbrFrameTransferRequest& request);
    // Whether the frame transfer is to be opened (again) for this set-up.
    bool TransferToOpen();
    // After an opening: `count` frames registered in turn in the first `memories` frame
    // buffers, frame i of the size the driver reported for entry i / framesPerEntry.
    std::int32_t RegisterFrames(std::int32_t count, std::int32_t memories, const AmbrFrameTransferRequest& request,
                                std::int32_t framesPerEntry);
    // A frame buffer's memory for `size` bytes: resized, or only grown with keep-buffers.
    bool SizeBuffer(TKMemory& memory, std::uint32_t size) const;
    void FillTargets(LUMX_IMAGE** images, std::int32_t count, bool cyclic, LumxAcquisitionCallback callback,
                     intptr_t user);
    void SetExposureFormat(std::int32_t reduc8Bit);
    void SetUpAveraging();
    std::int32_t PrepareScanAssembly(const LumxScanParameters& scan, LUMX_IMAGE** images, std::int32_t count);
    std::int32_t QueueRestart(const LumxAcquisitionParameters& acquisition, const StepRecord& steps,
                              LUMX_IMAGE** images, std::int32_t count, LumxAcquisitionCallback callback,
                              intptr_t user);
    bool ColourCamera() const { return m_bEvenWindow; }
    // The frame road.
    // Slot 1's storage under m_csFrameCount: single frames and pairs in two slots, sets of
    // sub-frames in their rows; true when a hand-off is due.
    bool StoreFrame(const AmbrFrameInfo& frame);
    bool StoreMultiFrame(const AmbrFrameInfo& frame);
    // The frame worker reads the driver's buffers in place, and the driver fills its buffers in
    // turn: at a frame's end the driver's thread waits until the worker has left the buffer
    // that the driver fills next, so that a refill never meets a read.
    void HoldFrameBuffers(std::span<const FrameRef> frames);
    void ReleaseFrameBuffers();
    void WaitForNextFrameBuffer(const AmbrFrameInfo& frame);
    // Shots of a series or scan all count: a frame waits until the worker has taken the one
    // before it, which live view would replace by the newer.
    void WaitUntilFrameTaken();
    void Report(std::int32_t status, LUMX_IMAGE* image, std::uint32_t message);
    void ApplyOnlineParameters();
    void RestartIfPending();
    // A series counts each delivered exposure and asks the client for the next one.
    void CountSeriesShot();
    void AskNextShot();
    // The raw stage of one piece of a frame (`field` 2 a whole frame) at the header's window,
    // bits and colour code, and of a single frame through the acquisition's input conversion.
    void RunRawStage(std::int32_t field, const FrameHeaderInfo& info, std::int32_t colour,
                     std::span<const std::uint8_t> pixels, LUMX_IMAGE& work);
    void RunSingleRawStage(const FrameHeaderInfo& info, std::int32_t colour, std::span<std::uint8_t> pixels,
                           LUMX_IMAGE& work);
    // A processed scan shot into the assembly; the assembled image, once complete, to the client.
    void DeliverScanShot(const LUMX_IMAGE& work, const FrameHeaderInfo& info);
    // Waits while no credit is free and images are to be delivered live; takes one when free.
    void TakeScanCredit();
    // Bins the delivered image in place by the scan binning factor.
    void BinDeliveredImage();
    // Delivery credits: given back wakes a frame worker that waits for one.
    void SetCredit(std::uint32_t credit);
    void GiveCredit();
    bool TakeCreditWhileLive();
    std::uint32_t RegisteredSize(const void* buffer) const;
    // A frame worker waiting for a credit looks at the stop and release flags again.
    void WakeCreditWaiter();
    // The run of digits that ends the file name in the pipeline state record.
    std::int32_t PipelineStateNumber() const;

    // Shading references.
    struct ReferenceGeometry {
        std::int32_t width;
        std::int32_t height;
        std::int32_t bits;
        std::int32_t BytesPerSample() const { return (bits + 7) / 8; }
    };
    ReferenceGeometry ReferenceSensor() const;
    // One reference frame of the full sensor into `samples`, its ticks into `ticks`: 0, 25, 29
    // or the start's result.
    std::int32_t TakeReferenceFrame(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                    void* samples, std::uint32_t& ticks);
    // The record's number of frames into the block's samples, averaged; the ticks into word 7.
    // Before each frame the synthetic camera is asked for frame set `everyFrameSet` (when not
    // negative).
    std::int32_t AverageReferenceFrames(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                        const ShadingBlock& block, std::int32_t everyFrameSet);
    // One black pass: the block checked and written, the frames averaged, the black levels.
    std::int32_t BlackPass(const LumxShadingParameters& parameters, const LumxLinearity* linearity, void* black);
    // 30 when the black level at 95 % reaches 12 % of full scale, else 0.
    std::int32_t BrightnessRule() const;
    void RequestSyntheticReference(std::int32_t set);
    // The callers blocked in a reference acquisition: the destructor waits until they have left.
    class BlockingCall {
    public:
        explicit BlockingCall(CKamera& camera);
        ~BlockingCall();
        BlockingCall(const BlockingCall&) = delete;
        BlockingCall& operator=(const BlockingCall&) = delete;

    private:
        CKamera& m_camera;
    };
    void WaitForBlockingCalls();

    // The nominal shot positions of a scan direction into the record's target arrays.
    void SetNominalPositions(std::int32_t direction, std::int32_t perSide);

    void InitNoiseParameters();
    void InitRgbFilterParameters();
    void RaiseCallbackPriority();
    bool OnWorkerThread() const;
    std::int32_t WaitOn(TKMessageQueue& queue, std::atomic<std::int32_t>& state);
    // Wakes a thread waiting on the queue with state 2 (aborted).
    static void WakeAborted(TKMessageQueue& queue, std::atomic<std::int32_t>& state);

    TKMessageQueue m_queWake;
    std::int32_t m_connectionBusy = 0;
    // Read on a driver thread while the client's thread sets them.
    std::atomic<LumxConnectionCallback> m_pfnConnection{nullptr};
    std::atomic<intptr_t> m_pConnectionUser{0};
    std::int32_t m_commandBusy = 0;
    std::atomic<LumxCompletionCallback> m_pfnCompletion{nullptr};
    std::atomic<intptr_t> m_pCompletionUser{0};
    std::atomic<LumxAcquisitionCallback> m_pfnImageCallback{nullptr};
    std::atomic<intptr_t> m_pImageUser{0};
    std::atomic<std::int32_t> m_nFrameStatus{0};
    std::array<FrameRef*, kFramePairRows> m_newestFrame{};
    void* m_pLastFrameBuffer = nullptr;
    std::int32_t m_nNewestRow = 0;
    std::uint32_t m_nFramesCollected = 0;
    bool m_bPending = false;  // the parameter records changed for the frame worker
    TKCriticalSection m_csPending;
    LUMX_IMAGE* m_pDeliveredImage = nullptr;
    CBildverarbeitung m_processing;
    ScanAssembler m_scanAssembler;
    TKThreadedMessageQueue m_wqCallback;
    TKThreadedMessageQueue m_wqFrame;
    // Process messages posted and not yet taken: the queue also holds its own start and stop
    // notices, which must not keep a frame from being posted.
    std::atomic<std::int32_t> m_nProcessMessagesWaiting{0};
    std::int32_t m_nSubFrameSetting = 0;
    std::int32_t m_nSubFrames = 0;
    std::array<TKVirtualMemory, kMaxFrameBuffers> m_frameBuffers;
    std::array<AmbrFrameInfo, kMaxFrameBuffers> m_frameInfo{};
    std::array<AmbrFrameInfo*, kMaxFrameBuffers> m_frameInfoPointers{};
    std::array<std::array<FrameRef, kFramePairRows>, kFramePairRows> m_framePairs{};
    std::int32_t m_nFrameBuffers = 0;
    std::array<std::atomic<std::int32_t>, kFramePairRows> m_slotStates{};
    std::int32_t m_nNewestSlot = 0;
    std::int32_t m_nDefaultBufferCount = 4;
    TargetImageList m_targets;
    std::atomic<std::uint32_t> m_nDeliveryCredit{0};
    TKList<tFrameStatus> m_statusList;
    TKCriticalSection m_csStatusList;
    TKCriticalSection m_csFrameCount;
    std::uint32_t m_nFramesReceived = 0;
    std::int32_t m_nMultiFrameRow = 0;
    std::int32_t m_nFramesPerImage = 1;
    std::int32_t m_nRequestedFramesPerImage = 1;
    std::uint32_t m_nPost = 0;
    TKCriticalSection m_csFramePairs;
    TKCriticalSection m_csCallback;
    TKCriticalSection m_csAcquisition;
    std::atomic<std::uint32_t> m_nIdLo{0};
    std::atomic<std::uint32_t> m_nIdHi{0};
    std::atomic<std::int32_t> m_nWakeState{0};
    std::atomic<std::int32_t> m_nReferenceStatus{0};  // the status that ended the reference wait
    std::atomic<bool> m_bReferenceAbort{false};        // set by LUMX_AbortAcquisition
    std::int32_t m_nBlackFractionLevel = 0;
    std::mutex m_blockingMutex;
    std::condition_variable m_blockingChanged;
    std::int32_t m_nBlockingCalls = 0;
    std::atomic<LumxDataTransferCallback> m_pfnDataCallback{nullptr};
    std::atomic<intptr_t> m_pDataUser{0};
    LUMX_IMAGE m_scanResult{};
    TKMemory m_scanResultMemory;
    TKMemory m_scanMemory;
    LUMX_IMAGE m_scanImage{};
    TKMemory m_dibMemory;
    LUMX_IMAGE m_dibImage{};
    LUMX_IMAGE* m_pDibClient = nullptr;  // the client record a scan's bitmap goes to
    PlanarImageBuffer m_sparePlanes;
    std::atomic<LumxProgressCallback> m_pfnProgress{nullptr};
    intptr_t m_pProgressUser = 0;
    LumxScanProgressCallback m_pfnScanProgress = nullptr;
    intptr_t m_pScanProgressUser = 0;
    // The assembly's progress as the frame worker read it, for the callback worker.
    std::atomic<std::int32_t> m_nScanShotsAdded{0};
    std::atomic<std::int32_t> m_nScanShotsNeeded{0};
    std::array<RowTable, 4> m_binningRows;  // three colour planes and one mono plane
    std::array<ImageBuffer, kShotImages> m_shotImages;
    std::atomic<std::int32_t> m_nShotsTotal{0};
    std::atomic<std::int32_t> m_nShotsDone{0};
    TKMessageQueue m_queShotWake;
    std::atomic<std::int32_t> m_nShotWakeState{0};
    std::atomic<std::int32_t> m_nShotAbort{0};
    PlanarImageBuffer m_workImage;
    PlanarImageBuffer m_decodedImage;
    std::array<std::uint8_t, 64> m_sensorData{};
    PendingRestart m_pendingRestart;
    AmbrAcquisition m_driverAcquisition{};
    CalibrationShotParams m_shotParameters;
    DarkRowList m_darkRows;
    std::array<NoiseRecord, kNoiseRecords> m_noise{};
    NoiseRecord m_noiseWorking{};
    std::array<std::array<std::int32_t, 3>, kRgbFilterTriples> m_rgbFilter{};
    std::int32_t m_nNoiseLevel = 0;
    std::atomic<std::int32_t> m_nAcqState{0};
    std::atomic<bool> m_bLive{false};
    std::int32_t m_nAcqKind = 0;  // frame transfer: 0 none, 1 plain frames, 2 data, 3 and 4 scans
    bool m_bTransferOpen = false;
    std::int32_t m_nTransferShots = 0;
    std::int32_t m_nCameraType = 0;
    std::atomic<bool> m_bCallbackBusy{false};
    std::atomic<bool> m_bFrameBusy{false};
    std::atomic<bool> m_bWorkersStopped{false};
    std::int32_t m_nColourCode = 1;
    std::int32_t m_nLastHalfImageId = -1;
    std::array<std::uint8_t, kFlagBytes> m_flags{};
    std::array<std::uint32_t, kGainPairs> m_gainPairs{};
    std::array<std::int32_t, kGainPairs> m_gainWords{};
    bool m_bKeepBuffers = false;  // buffers-allocated word: buffers only grow and outlive a close
    std::array<std::int32_t, 99> m_pipelineState{};  // the 396-byte pipeline state record
    std::int32_t m_nPipelineState = 0;
    void SetGain(int table, int index, std::uint16_t value);
    FrameFeatureSet m_frameFeatures;
    Geometry m_geometry{};
    std::int32_t m_nCurrentColourCode = 0;
    // Set by starts and by image-information queries, which may come while the frame worker crops.
    std::atomic<std::int32_t> m_nSubSampX{1};
    std::atomic<std::int32_t> m_nSubSampY{1};
    std::array<std::uint32_t, 2> m_sensorGain{};  // 23-bit values of command 83
    std::array<std::int32_t, 3> m_cameraClass{};
    bool m_bEvenWindow = true;
    bool m_bMarkedType = false;
    std::vector<std::uint16_t> m_displayTable;
    bool m_bPackedTransfer = false;
    std::array<std::uint8_t, kFlagBytes> m_flagsB{};
    std::array<std::uint8_t, kFlagBytes> m_flagsC{};
    std::array<std::uint8_t, kFlagBytes> m_flagsD{};
    std::array<std::uint16_t, kFlagBytes> m_wordTable{};
    std::array<std::int32_t, 2> m_setupWords{};
    std::int32_t m_nRawTiffPassThrough = 0;
    SyntheticCamera* m_pSyntheticCamera = nullptr;  // owned by the manager
    LumxLinearity m_linearity{};

    // Acquisition control and frame set-up.
    std::atomic<bool> m_bStartBusy{false};
    std::atomic<std::uint32_t> m_nStops{0};
    LumxAcquisitionParameters m_acquisition{};  // the parameter records (m_csPending)
    StepRecord m_steps{};
    LumxShadingData m_shadingCopy{};
    std::unique_ptr<double[]> m_pMatrix;  // the nine doubles of the step record's matrix
    bool m_bHaveParameters = false;
    StepRecord m_activeSteps{};
    StepRecord m_scanSteps{};
    FrameSetup m_setup;
    FrameGeometry m_frameGeometry;
    FullFrameRecord m_fullFrame{};
    std::int32_t m_nSubMode = 0;
    bool m_bMode513 = false;
    std::int32_t m_nRunningMode = 0;
    std::array<std::int32_t, 4> m_recordedBinning{};  // mode, BinningMode, BinningX, BinningY
    bool m_bDualBinning = false;
    bool m_bReopenTransfer = false;
    std::int32_t m_nTransferSubFrames = 0;
    std::array<std::int32_t, kMaxFrameBuffers> m_setFrameCounts{};
    LUMX_IMAGE m_rawFrame{};
    LUMX_IMAGE m_imageTemplate{};
    std::int32_t m_nRowPattern = 0;
    std::int32_t m_nExposureFormat = 0;
    bool m_bWorkImageNeeded = false;
    std::int32_t m_nOutputConversion = 0;
    bool m_bDibOutput = false;
    std::int32_t m_nScanBinningMode = 0;
    std::int32_t m_nScanBinningFactor = 1;
    std::int32_t m_nSeriesDone = 0;
    std::int32_t m_nSeriesExpected = 0;
    std::int32_t m_nRgbFilterLevel = 0;
    std::uint32_t m_nDataTransferSize = 0;
    std::atomic<std::int32_t> m_nDataState{0};  // 0 idle, 2 starting, 1 running
    std::atomic<LumxDataTransfer*> m_pDataRecord{nullptr};
    AmbrDataRecord m_driverData{};  // the driver's {data, length} of the last status
    bool m_bDirectData = false;

    LumxAcquisitionCallback m_pfnSeries = nullptr;
    intptr_t m_pSeriesUser = 0;

    // Worker threads recorded at attach, for StopWorkers and Release on a worker.
    std::atomic<std::int32_t> m_callbackThread{0};
    std::atomic<std::int32_t> m_frameThread{0};
    std::atomic<bool> m_bReleased{false};  // waits on the wake queues end at once
    std::atomic<bool> m_bDriverHoldsFrames{false};
    std::array<BvParameterCache, kParameterCaches> m_bvParameterCaches;
    std::mutex m_busyMutex;
    std::condition_variable m_busyChanged;
    std::mutex m_creditMutex;
    std::condition_variable m_creditChanged;
    std::mutex m_readMutex;
    std::condition_variable m_readChanged;
    std::array<const void*, kFramePairRows> m_readBuffers{};  // the frame worker's, while it reads them
};

}  // namespace vyk::lumbrix
