// The camera object's acquisition control: starts, scan starts, changes while live and more
// output images.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/StepRecordAccess.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/processing/ImageRecords.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vyk::lumbrix {

namespace {

bool inModes(std::int32_t mode, std::initializer_list<std::int32_t> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Rewrites the window of the given record in place. The scan start uses it for binned read-outs
// and colour cameras, where position and size both have to be even.
void evenWindow(StepRecord& steps)
{
    SetStepWindow(steps, {EvenDown(steps.WindowX), EvenDown(steps.WindowY), EvenDown(steps.WindowWidth),
                      EvenDown(steps.WindowHeight)});
}

// Clears the busy word when the start entry returns.
class StartBusy {
public:
    // The exchange returns the old value, so of two threads arriving together just one sees false
    // and becomes the owner. The other finds true and changes nothing.
    explicit StartBusy(std::atomic<bool>& word) : m_word(word), m_owner(!word.exchange(true)) {}
    ~StartBusy()
    {
        // A start that lost the race must leave the word set, because the winner is still running.
        // Clearing it here would let a third start in beside the winner.
        if (m_owner) {
            m_word.store(false);
        }
    }
    StartBusy(const StartBusy&) = delete;
    StartBusy& operator=(const StartBusy&) = delete;
    bool Owner() const { return m_owner; }

private:
    std::atomic<bool>& m_word;
    bool m_owner;
};

// The acquisition record of a scan's frames.
LumxAcquisitionParameters derivedAcquisition(const LumxScanParameters& scan, std::int32_t cameraType)
{
    // Zero-initialising matters: fields not set below, such as BinningMode, OnlineMode and
    // AltFrame, stay 0, which makes this a single, unbinned acquisition. The scan start later
    // replaces AcquisMode with the mapped mode.
    LumxAcquisitionParameters acq{};
    acq.AcquisMode = scan.ScanMode;
    acq.stdTicks = scan.stdTicks;
    acq.addTicks = scan.addTicks;
    // The && chain binds tighter than the conditional. Camera type 11 with Reduc8Bit 1 and
    // TransferWord 2 gives 16; the same scan on another type keeps 1.
    acq.Reduc8Bit = cameraType == 11 && scan.Reduc8Bit == 1 && scan.TransferWord == 2 ? 16 : scan.Reduc8Bit;
    acq.BinningX = 1;
    acq.BinningY = 1;
    return acq;
}

// The records are packed: their doubles are compared as bytes.
bool equalDoubles(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

}  // namespace

// ---- Start entry ----------------------------------------------------------------------------

std::int32_t CKamera::StartImageAcquisition(LumxAcquisitionParameters acq, StepRecord steps, LUMX_IMAGE** images,
                                            std::int32_t count, LumxAcquisitionCallback callback, intptr_t user)
{
    // The window is aligned before the choice between queueing and starting, so both paths work
    // with the same values. The step record is a copy, so the caller's own window is not changed.
    Window window = StepWindow(steps);
    AlignWindow(acq, window, steps.Binning);
    SetStepWindow(steps, window);
    // Of two starts at the same time exactly one goes on.
    const StartBusy busy(m_bStartBusy);
    // The losing start returns 45 at once instead of waiting for the winner.
    if (!busy.Owner()) {
        return 45;
    }
    // This has to come before QueueRestart, which compares the mapped mode with the running one. A
    // mode still at 0 would be mapped as 0 rather than as 312.
    if (m_nCameraType == 20 && acq.AcquisMode == 0) {
        acq.AcquisMode = 312;
    }
    // State 1 means that a single acquisition or a scan is running. A live acquisition has state 0
    // and m_bLive set, so it goes on to FullStart, which stops it first.
    if (m_nAcqState.load() == 1) {
        const std::int32_t queued = QueueRestart(acq, steps, images, count, callback, user);
        // The frame worker takes a queued start when it delivers its frame. If it got there
        // while this start was being queued, it saw none: the start then runs here, as the
        // worker would have run it (whichever takes the request runs it, once).
        if (m_nAcqState.load() != 1) {
            RestartIfPending();
        }
        // The caller gets the result of queueing, even if the start has just run here. The outcome
        // of that start is not part of this return value.
        return queued;
    }
    return FullStart(acq, steps, images, count, callback, user);
}

// Checks that the new start fits the running acquisition and then copies it into the single
// request slot. A different mode gives 2 and an occupied slot gives 45; in both cases the slot
// stays as it was.
std::int32_t CKamera::QueueRestart(const LumxAcquisitionParameters& acq, const StepRecord& steps, LUMX_IMAGE** images,
                                   std::int32_t count, LumxAcquisitionCallback callback, intptr_t user)
{
    const ModeMapping mapped = MapAcquisitionMode(acq.AcquisMode, m_nSubMode, m_nCameraType);
    std::int32_t mode = mapped.mode;
    std::int32_t altFrame = acq.AltFrame;
    // The full-frame rule is applied to a copy, with local variables for mode and AltFrame.
    // m_fullFrame still belongs to the running acquisition and must not change for a start that
    // may be refused.
    FullFrameRecord probe = m_fullFrame;
    ApplyFullFrameRule(probe, m_nCameraType, steps.Binning, StepWindow(steps), mode, altFrame);
    // m_nRunningMode was stored after mapping and the full-frame rule, so the requested mode has
    // to pass through both before the two can be compared.
    if (mode != m_nRunningMode) {
        return 2;
    }
    PendingRestart& request = m_pendingRestart;
    if (request.queued.load()) {
        return 45;
    }
    bool complete = true;
    {
        TKCriticalSectionAutoBlock lock(m_csPending);
        request.acquisition = acq;
        // The count is limited to the request's fixed storage: a negative count becomes 0 and a
        // larger one is cut to kMaxSequenceEntries. The loop below relies on this to stay within
        // request.entries.
        const std::int32_t entries = std::clamp(acq.SequenceCount, 0, PendingRestart::kMaxSequenceEntries);
        request.acquisition.SequenceCount = entries;
        // The copied record would otherwise keep pointing at the caller's array, which may be gone
        // when the request is taken.
        request.acquisition.SequenceEntries = request.entryPointers.data();
        complete = entries == 0 || acq.SequenceEntries;
        for (std::int32_t i = 0; complete && i < entries; ++i) {
            const void* entry = acq.SequenceEntries[i];
            if (!entry) {
                complete = false;
                break;
            }
            std::memcpy(request.entries[static_cast<std::size_t>(i)].data(), entry,
                        sizeof(PendingRestart::SequenceEntry));
        }
        request.steps = steps;
        if (count != request.imageCount) {
            // A negative count gives an empty list instead of a huge size after the cast to
            // std::size_t.
            request.images.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
        }
        if (images && count > 0) {
            std::copy(images, images + count, request.images.begin());
        }
        request.imageCount = count;
        request.callback = callback;
        request.user = user;
        // The flag goes up last, after the request's fields are filled, because it is also read
        // without m_csPending, as in the check above.
        request.queued.store(true);
    }
    // The exposure format and the work image change when the request starts: the frame
    // worker may be using the work image now.
    return complete ? 0 : 2;
}

// Format 4 is the one that needs the work image and sets output conversion 1. Other formats set
// conversion 0 and free the planes, so nothing may still be using the work image when this runs.
void CKamera::SetExposureFormat(std::int32_t reduc8Bit)
{
    m_nExposureFormat = reduc8Bit;
    m_bWorkImageNeeded = reduc8Bit == 4;
    m_nOutputConversion = m_bWorkImageNeeded ? 1 : 0;
    if (!m_bWorkImageNeeded) {
        m_workImage.FreePlanes();
    }
}

// ---- Full start ---------------------------------------------------------------------------

void CKamera::StoreParameters(const LumxAcquisitionParameters& acq, const StepRecord& steps)
{
    // SetOnlineParameter calls this method while it already holds m_csPending, so the lock must be
    // one that the same thread can enter again.
    TKCriticalSectionAutoBlock lock(m_csPending);
    m_acquisition = acq;
    m_steps = steps;
    // The shading record is copied into the camera and the stored steps are pointed at that copy,
    // so they no longer depend on the caller's record. Without shading data the pointer stays
    // null.
    if (steps.ShadingData) {
        std::memcpy(&m_shadingCopy, steps.ShadingData, sizeof(m_shadingCopy));
        m_steps.ShadingData = &m_shadingCopy;
    }
    // The matrix is nine doubles, 72 bytes. An array from an earlier start is reused, and a start
    // without a matrix frees it and clears the stored pointer.
    if (steps.MatrixData) {
        if (!m_pMatrix) {
            m_pMatrix = std::make_unique<double[]>(9);
        }
        std::memcpy(m_pMatrix.get(), steps.MatrixData, 9 * sizeof(double));
        m_steps.MatrixData = m_pMatrix.get();
    } else {
        m_pMatrix.reset();
        m_steps.MatrixData = nullptr;
    }
    // SetOnlineParameter tries a change in place only once this is set, since before that there
    // are no stored records to compare with.
    m_bHaveParameters = true;
}

// Replaces the target queue for a new acquisition. Old targets, status entries and the post count
// go before the new images arrive, so nothing left from the last run is matched with them. Both
// starts call this before the driver starts.
void CKamera::FillTargets(LUMX_IMAGE** images, std::int32_t count, bool cyclic, LumxAcquisitionCallback callback,
                          intptr_t user)
{
    SetImageCallback(callback, user);
    m_targets.RemoveAll();
    {
        TKCriticalSectionAutoBlock lock(m_csStatusList);
        m_statusList.RemoveAll();
    }
    {
        TKCriticalSectionAutoBlock lock(m_csFramePairs);
        m_nPost = 0;
    }
    // A negative count gives a credit of 0; cast directly, -1 would become 4294967295.
    SetCredit(static_cast<std::uint32_t>(std::max(count, 0)));
    for (std::int32_t i = 0; images && i < count; ++i) {
        m_targets.Append(images[i]);
    }
    m_targets.SetCyclic(cyclic);
}

// Reads the mode from m_recordedBinning and the size from m_frameGeometry, so the callers must
// have recorded both for this acquisition first. Modes outside the three groups get averaging 0.
void CKamera::SetUpAveraging()
{
    const std::int32_t mode = m_recordedBinning[0];
    std::int32_t averaging = 0;
    std::int32_t height = m_frameGeometry.height;
    bool flag = false;
    if (inModes(mode, {290, 291, 292, 293, 308, 310})) {
        averaging = 1;
    } else if (mode == 313 || mode == 320) {
        averaging = 2;
    } else if (mode == 311 || mode == 312) {
        averaging = 3;
        // In modes 311 and 312 the height passed on is the frame height times the line step: 500
        // rows with a line step of 2 give 1000.
        height *= m_setup.lineStep;
        flag = true;
    }
    m_processing.SetPhaseStatisticsFlag(flag);
    // Rounds the bit depth up to whole bytes: 8 bits give (8 + 7) / 8 = 1, and 12 bits give 19 / 8
    // = 2.
    const std::int32_t bytes = (m_geometry.rowBitDepth + 7) / 8;
    m_processing.SetMultiShotMode(averaging, m_frameGeometry.width, height, bytes, flag ? 1 : 0);
}

// Builds the pipeline for the described raw frame and the image template, so both must be set
// before the call. The linearity record is passed on just when it has a table; otherwise the
// pipeline gets null.
std::int32_t CKamera::CompileSteps(const StepRecord& steps)
{
    const LumxLinearity* linearity = m_linearity.Table ? &m_linearity : nullptr;
    return m_processing.PrepareProcessing(m_rawFrame, steps, linearity, m_imageTemplate, 0, 0, false, 0, 0, 1);
}

// Runs a start from parameter check to driver start in a fixed order: each stage reads members the
// earlier ones filled. A failure returns at once and leaves the members changed so far as they
// are, so the next start sets them again.
std::int32_t CKamera::FullStart(LumxAcquisitionParameters acq, StepRecord steps, LUMX_IMAGE** images,
                                std::int32_t count, LumxAcquisitionCallback callback, intptr_t user,
                                std::uint32_t stopsSeen)
{
    // Held until the method returns, so the stop of a running acquisition further down also
    // happens under this lock.
    TKCriticalSectionAutoBlock lock(m_csAcquisition);
    if (stopsSeen != kAnyStops && stopsSeen != m_nStops.load()) {
        return 2;  // an abort came first: it wins over the queued start
    }
    if (m_pSyntheticCamera) {
        m_pSyntheticCamera->SetAcquisition(acq);
    }
    const std::int32_t type = m_nCameraType;
    const Geometry& g = m_geometry;
    // 1 and 2. Frames per image and the binning of the pipeline. The frame worker of the last
    // acquisition may still set the frames per image back: both under its lock.
    {
        TKCriticalSectionAutoBlock counts(m_csFrameCount);
        // The requested number is saved before camera type 20 overrides it with 5, so that it can
        // be put back later.
        m_nRequestedFramesPerImage = m_nFramesPerImage;
        if (type == 20) {
            m_nFramesPerImage = 5;
            m_processing.SetDeliveryInterval(5);  // the context averages this many frames
        }
    }
    m_processing.ResetLowPassCount();
    m_processing.ClearScanResult();
    m_processing.SetScanParameters(acq.BinningMode, acq.BinningX, acq.BinningY, acq.SubSampX, acq.SubSampY);
    // 3 to 7. Mode, full frame, window.
    if (type == 20 && acq.AcquisMode == 0) {
        acq.AcquisMode = 312;
    }
    // Exposure format 4 cannot be combined with a bitmap step. The check comes before the running
    // acquisition is stopped, so a start refused here leaves it running.
    if (acq.Reduc8Bit == 4 && HasDibStep(steps)) {
        return 2;
    }
    const ModeMapping mapped = MapAcquisitionMode(acq.AcquisMode, m_nSubMode, type);
    acq.AcquisMode = mapped.mode;
    m_nSubMode = mapped.subMode;
    m_bMode513 = mapped.mode513;
    // The sensor sizes must be in the record before ApplyFullFrameRule is called on it below.
    m_fullFrame.sensorWidth = g.width;
    m_fullFrame.sensorHeight = g.height;
    m_fullFrame.altWidth = g.secondWidth;
    m_fullFrame.altHeight = g.secondHeight;
    Window window = StepWindow(steps);
    ApplyFullFrameRule(m_fullFrame, type, steps.Binning, window, acq.AcquisMode, acq.AltFrame);
    // The window is aligned again although the start entry did so, because mapping and the
    // full-frame rule may have changed the mode since.
    AlignWindow(acq, window, steps.Binning);
    SetStepWindow(steps, window);
    // 8. A running acquisition that this one cannot follow ends.
    if (m_bLive.load() || (m_nAcqState.load() != 0 && acq.OnlineMode != 0 && acq.OnlineMode != 3)) {
        // A live acquisition ends in any case. In state 1 it depends on the new start: OnlineMode
        // 1 stops the running acquisition, while 0 or 3 go on without a stop.
        StopAcquisition();
    }
    // 9 to 12. Set-up and the stored records.
    m_recordedBinning = {acq.AcquisMode, acq.BinningMode, acq.BinningX, acq.BinningY};
    // Whatever SetUpFrame reports, the caller gets 2. The scan start passes the result on
    // unchanged.
    if (SetUpFrame(acq, steps) != 0) {
        return 2;
    }
    CheckFrameTransfer(acq);
    StoreParameters(acq, steps);
    // From here on the local steps use the camera's copies of shading and matrix, so the pipeline
    // is not built on pointers into the caller's memory.
    steps.ShadingData = m_steps.ShadingData;
    steps.MatrixData = m_steps.MatrixData;
    // 13 to 16. Colour layout, raw frame, frame buffers.
    const std::int32_t mode = acq.AcquisMode;
    // The listed modes take the colour class of the second sensor geometry, the others the
    // camera's first class. The raw frame description and the first image's header follow this
    // choice.
    m_nCurrentColourCode =
        inModes(mode, {277, 278, 290, 291, 292, 293, 308, 310}) ? g.secondClass : m_cameraClass[0];
    if (mode == 313 || mode == 320) {
        // Modes 313 and 320 run without sub-frames. This must be settled before the buffers are
        // set up and the driver's sequence is filled, as both follow the sub-frame setting.
        m_nSubFrameSetting = 0;
    }
    DescribeRawFrame();
    m_bDualBinning = (type == 16 || type == 25) && acq.BinningMode != 0;
    if (const std::int32_t result = SetUpFrameBuffers(acq); result != 0) {
        return result;
    }
    // 17 and 18. The pipeline's window and the first client image.
    m_activeSteps = steps;
    // m_activeSteps was saved just above with the full window, because SetOnlineParameter compares
    // later requests with it. The pipeline gets the reduced window.
    ReduceStepWindow(steps);
    // The buffers exist from SetUpFrameBuffers on, so this cannot move further up. The pipeline is
    // prepared with the first of them as its source.
    m_rawFrame.Plane = m_frameInfo[0].Buffer;
    LUMX_IMAGE* first = images && count > 0 ? images[0] : nullptr;
    if (first) {
        // The header fields are filled before the image is copied into the template below, so that
        // the template carries them too.
        first->CameraClass = static_cast<std::uint32_t>(m_nCurrentColourCode);
        first->Ticks = static_cast<std::uint32_t>(acq.stdTicks);
        first->AdditionalTicks = static_cast<std::uint32_t>(acq.addTicks);
    }
    // 19 and 20. The pipeline takes over.
    if (const std::int32_t result = PrepareStepRecord(steps, m_nSubFrameSetting); result != 0) {
        return result;
    }
    if (first) {
        m_imageTemplate = *first;
    }
    if (const std::int32_t result = CompileSteps(steps); result != 0) {
        return result;
    }
    // 21 to 23. Targets, counters, averaging.
    FillTargets(images, count, acq.OnlineMode == 1 || acq.OnlineMode == 3 || acq.OnlineMode == 4, callback, user);
    {
        // The counters go back to zero before the driver starts, since its first frame may arrive
        // during the start call.
        TKCriticalSectionAutoBlock counters(m_csFrameCount);
        m_nFramesReceived = 0;
        m_nMultiFrameRow = 0;
        m_nSubFrames = m_nSubFrameSetting;
    }
    RecordFrameGeometry();
    SetUpAveraging();
    // 24. The driver's record.
    m_driverAcquisition = {};
    m_driverAcquisition.BufferCount = m_nFrameBuffers;
    m_driverAcquisition.Frames = m_frameInfoPointers.data();
    // OnlineMode 0 asks the driver for one frame and OnlineMode 3 for one per buffer, so 4 buffers
    // give 4. The remaining modes are live and pass -1.
    m_driverAcquisition.FrameCount = acq.OnlineMode == 0 ? 1 : acq.OnlineMode == 3 ? m_nFrameBuffers : -1;
    m_driverAcquisition.Callback = &CKamera::AcquisitionThunk;
    m_driverAcquisition.User = reinterpret_cast<intptr_t>(this);
    // The bound is inclusive, since a setting of n means n + 1 sub-frames: 0 fills one entry, and
    // 4 fills entries 0 to 4. The second condition keeps the index inside the driver's array.
    for (std::int32_t i = 0; i <= m_nSubFrameSetting && i < AMBR_MAX_TRANSFER_ENTRIES; ++i) {
        m_driverAcquisition.Sequence[static_cast<std::size_t>(i)] = i;
    }
    // 25 to 27. Per-frame bookkeeping.
    m_nRowPattern = m_setup.rowPattern;
    SetExposureFormat(acq.Reduc8Bit);
    {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        // Frame pointers from the last acquisition are dropped, since its buffers may have been
        // replaced by the set-up above.
        m_pLastFrameBuffer = nullptr;
        m_nNewestRow = 0;
        m_nFramesCollected = 0;
        m_newestFrame.fill(nullptr);
    }
    if (m_pfnSeries) {
        m_pfnSeries(0, nullptr, m_pSeriesUser);
    }
    m_nPipelineState = PipelineStateNumber();
    // 28 and 29. The driver starts. Its first frame may reach the frame worker before the
    // start returns, so the acquisition's state is in place before and taken back on failure.
    m_bWorkersStopped.store(false);
    const bool single = acq.OnlineMode == 0 || acq.OnlineMode == 3;
    // The exchange puts the new state in place and keeps the old one for the failure path. A live
    // acquisition stores 0 here and is marked by m_bLive alone.
    const std::int32_t stateBefore = m_nAcqState.exchange(single ? 1 : 0);
    const bool liveBefore = m_bLive.exchange(!single);
    const std::int32_t result = StartDriverAcquisition();
    if (result != 0) {
        m_nAcqState.store(stateBefore);
        m_bLive.store(liveBefore);
        return result;
    }
    // Set on success alone: QueueRestart and SetOnlineParameter accept or refuse requests by this
    // mode, so a failed start must not replace it.
    m_nRunningMode = mode;
    return 0;
}

// ---- Scan start ---------------------------------------------------------------------------

std::int32_t CKamera::StartImageAcquisitionScan(const LumxScanParameters& scan, StepRecord steps, LUMX_IMAGE** images,
                                                std::int32_t count, LumxAcquisitionCallback callback, intptr_t user,
                                                LumxScanProgressCallback progress, intptr_t progressUser)
{
    const std::int32_t type = m_nCameraType;
    // 1 to 6.
    m_nSubSampX = 1;
    m_nSubSampY = 1;
    if (steps.Binning > 1) {
        evenWindow(steps);
    }
    // A scan is not queued behind a running acquisition: it is refused. The check stands before
    // the progress callback is stored, so a scan that is still running keeps its own.
    if (m_nAcqState.load() == 1) {
        return 2;
    }
    m_pfnScanProgress = progress;
    m_pScanProgressUser = progressUser;
    // The pointer list is copied because PrepareScanAssembly may put the camera's own record in
    // the first place. The caller's array stays as it was.
    std::vector<LUMX_IMAGE*> targets;
    if (images && count > 0) {
        targets.assign(images, images + count);
    }
    m_nShotAbort.store(0);
    m_processing.ResetLowPassCount();
    const ModeMapping mapped = MapAcquisitionMode(scan.ScanMode, m_nSubMode, type);
    m_nSubMode = mapped.subMode;
    m_bMode513 = mapped.mode513;
    if (scan.Reduc8Bit == 4 && HasDibStep(steps)) {
        return 2;
    }
    // The window was already made even for binned read-outs; this second pass also covers colour
    // cameras without binning.
    if (steps.Binning > 1 || ColourCamera()) {
        evenWindow(steps);
    }
    // 7 to 9. The frames' record, the split step list.
    LumxAcquisitionParameters derived = derivedAcquisition(scan, type);
    derived.AcquisMode = mapped.mode;
    // The full-frame rule is not applied to scans, so the result of an earlier frame acquisition
    // has to be cleared.
    m_fullFrame.result = 0;
    if (m_bLive.load()) {
        StopAcquisition();
    }
    m_activeSteps = steps;
    StepRecord working{};
    // The list is divided into the steps for the single shots, in working, and those for the
    // assembled image, in m_scanSteps. Bit 2 of the result refuses the scan: a result of 3 ends
    // here, a result of 1 goes on.
    if ((m_scanAssembler.SplitStepList(steps, working, m_scanSteps) & 2) != 0) {
        return 2;
    }
    // The binning values repeat those of the derived record: mode 0 and factors 1 by 1.
    m_recordedBinning = {derived.AcquisMode, 0, 1, 1};
    // 10 to 12. Set-up, colour layout, buffers.
    if (const std::int32_t result = SetUpFrame(derived, working); result != 0) {
        return result;
    }
    m_nCurrentColourCode = derived.AcquisMode == 277 || derived.AcquisMode == 278 ? m_geometry.secondClass
                                                                                    : m_cameraClass[0];
    DescribeRawFrame();
    LUMX_IMAGE* first = targets.empty() ? nullptr : targets[0];
    if (first) {
        first->CameraClass = static_cast<std::uint32_t>(m_nCurrentColourCode);
        first->Ticks = static_cast<std::uint32_t>(derived.stdTicks);
        first->AdditionalTicks = static_cast<std::uint32_t>(derived.addTicks);
    }
    m_nRgbFilterLevel = scan.RgbFilterLevel;
    if (const std::int32_t result = SetUpScanFrameBuffers(scan, derived); result != 0) {
        return result;
    }
    // 13 and 14. The pipeline's window and the assembler.
    m_activeSteps = working;
    // As in a full start, the window is reduced after m_activeSteps was saved. The assembler's
    // set-up below needs the reduced width and height.
    ReduceStepWindow(working);
    m_scanAssembler.SetColorMask(m_nCurrentColourCode);
    // The assembler gets the scan mode as the caller gave it, not the mapped one. The raw frame's
    // size must have been described before.
    m_scanAssembler.Setup(scan.ScanMode, static_cast<std::int32_t>(m_rawFrame.Width),
                          static_cast<std::int32_t>(m_rawFrame.Height), m_geometry.bitsPerSample, 0, 0,
                          working.WindowWidth, working.WindowHeight);
    m_scanAssembler.SetShotOrder(scan.StartIndex);
    m_scanAssembler.SetEqualizer(scan.EqualizerMode, scan.EqualizerLimit);
    // 15 and 16.
    if (scan.Assemble != 0) {
        if (const std::int32_t result = PrepareScanAssembly(scan, targets.data(), static_cast<std::int32_t>(targets.size()));
            result != 0) {
            return result;
        }
        // The first target is read again, because a bitmap output has replaced it with the
        // camera's own record. The image template is then taken from that record.
        first = targets.empty() ? nullptr : targets[0];
    } else {
        // Without assembly there is no work image: format 4 is replaced by 3, which
        // SetExposureFormat treats like the other formats that do without one.
        SetExposureFormat(scan.Reduc8Bit == 4 ? 3 : scan.Reduc8Bit);
    }
    m_scanAssembler.ResetCount();
    if (const std::int32_t result = PrepareStepRecord(working, m_nSubFrameSetting); result != 0) {
        return result;
    }
    if (first) {
        m_imageTemplate = *first;
    }
    if (const std::int32_t result = CompileSteps(working); result != 0) {
        return result;
    }
    // 17 to 20. Targets, the driver's record, the shots' target.
    FillTargets(targets.data(), static_cast<std::int32_t>(targets.size()), false, callback, user);
    {
        TKCriticalSectionAutoBlock counters(m_csFrameCount);
        m_nFramesReceived = 0;
        m_nMultiFrameRow = 0;
        m_nSubFrames = m_nSubFrameSetting;
    }
    RecordFrameGeometry();
    // With a sub-frame setting of 1 two buffers go to each sequence entry, so 8 buffers give 4
    // entries. With other settings every buffer has its own entry.
    const std::int32_t sequence = m_nSubFrameSetting == 1 ? m_nFrameBuffers / 2 : m_nFrameBuffers;
    m_driverAcquisition = {};
    m_driverAcquisition.BufferCount = m_nFrameBuffers;
    m_driverAcquisition.Frames = m_frameInfoPointers.data();
    // The whole sequence runs once; the number of shots is in the sequence entries, not here.
    m_driverAcquisition.FrameCount = 1;
    m_driverAcquisition.Callback = &CKamera::AcquisitionThunk;
    m_driverAcquisition.User = reinterpret_cast<intptr_t>(this);
    for (std::int32_t i = 0; i < sequence && i < AMBR_MAX_TRANSFER_ENTRIES; ++i) {
        m_driverAcquisition.Sequence[static_cast<std::size_t>(i)] = i;
    }
    m_nRowPattern = m_setup.rowPattern;
    if (scan.Assemble != 0) {
        // The shots get a memory of their own: the assembled image lives in the scan memory.
        // The assembler reads 16-bit shots, also from sensors of 8 bits.
        m_scanResult = m_rawFrame;
        // The product is formed in 64 bits so the limit check sees the true size: 50000 by 50000
        // pixels at 2 bytes need 5000000000 bytes, which 32 bits would cut to a smaller number
        // that passes.
        const std::uint64_t bytes = std::uint64_t{m_rawFrame.Width} * m_rawFrame.Height * 2u;
        if (bytes > UINT32_MAX || !SizeBuffer(m_scanResultMemory, static_cast<std::uint32_t>(bytes))) {
            return LUMX_RES_FAILED;
        }
        // The shot record keeps the raw frame's description and changes just the memory it points
        // to.
        m_scanResult.Plane = m_scanResultMemory.GetPtr();
        m_nAcqKind = 4;
    } else {
        m_nAcqKind = 3;
        m_nSeriesDone = 0;
        m_nSeriesExpected = sequence;
    }
    if (m_pfnSeries) {
        m_pfnSeries(0, nullptr, m_pSeriesUser);
    }
    {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        m_pLastFrameBuffer = nullptr;
        m_nNewestRow = 0;
        m_nFramesCollected = 0;
        m_newestFrame.fill(nullptr);
    }
    // 21. As for a frame acquisition, the scan runs before the driver's start returns.
    m_bWorkersStopped.store(false);
    // A scan is a single acquisition whatever ran before: state 1 and not live. The old values
    // return if the driver refuses the start.
    const std::int32_t stateBefore = m_nAcqState.exchange(1);
    const bool liveBefore = m_bLive.exchange(false);
    const std::int32_t result = StartDriverAcquisition();
    if (result != 0) {
        m_nAcqState.store(stateBefore);
        m_bLive.store(liveBefore);
        return result;
    }
    m_nRunningMode = derived.AcquisMode;
    return 0;
}

// Decides where the assembled image is written: into the client's planes, the bitmap memory, the
// work image or the scan memory. It needs the assembler set up and the step list split beforehand,
// and may replace targets[0]. Failures give 2.
std::int32_t CKamera::PrepareScanAssembly(const LumxScanParameters& scan, LUMX_IMAGE** targets, std::int32_t count)
{
    // An assembled scan needs at least its first image; a scan without assembly does without.
    if (!targets || count < 1 || !targets[0]) {
        return 2;
    }
    // 1. The assembled size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 0;
    m_scanAssembler.GetImageSize(&width, &height, &channels);
    // The steps for the assembled image run over its whole area, so the window comes from the
    // assembled size and not from the shots.
    SetStepWindow(m_scanSteps, {0, 0, width, height});
    const ScanAssembler::Layout layout = m_scanAssembler.GetLayout();
    m_nScanBinningMode = layout;
    m_bDibOutput = false;
    const std::int32_t bits = m_geometry.bitsPerSample;
    const bool interpolation = m_scanAssembler.HasInterpolationStep(m_scanSteps);
    // 2. A bitmap output goes through the camera's own record.
    if (HasDibStep(m_scanSteps)) {
        m_dibImage = *targets[0];
        m_dibImage.BitsPerSample = static_cast<std::uint32_t>(bits);
        // Samples take 2 bytes whatever the bit depth: 1000 by 800 pixels give 1600000 bytes for
        // one plane and 4800000 for three.
        const std::uint32_t plane = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 2u;
        // Interpolation produces colour from a single plane, so it needs three output planes even
        // if the layout is not colour.
        const bool onePlane = layout != ScanAssembler::kColour && !interpolation;
        if (!SizeBuffer(m_dibMemory, onePlane ? plane : 3 * plane)) {
            return 2;
        }
        auto* base = static_cast<std::uint8_t*>(m_dibMemory.GetPtr());
        if (onePlane) {
            SetMonoImageRecord(base, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                               static_cast<std::uint32_t>(bits), m_dibImage);
            m_nOutputConversion = 1;
        } else {
            SetRgbImageRecord(base, base + plane, base + 2 * plane, static_cast<std::uint32_t>(width),
                              static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(bits), m_dibImage);
            m_nOutputConversion = 3;
        }
        m_bDibOutput = true;
        // The client's record is remembered before its place in the list is taken, since it would
        // otherwise be lost to the later delivery.
        m_pDibClient = targets[0];
        targets[0] = &m_dibImage;
    }
    // 3. The assembled image's record.
    m_scanImage = *targets[0];
    // The copy is taken after a possible switch to the bitmap record, so it describes the memory
    // that is really written.
    m_scanImage.Attribute1 = m_scanImage.Attribute2 = m_scanImage.ColourFlag = 0;
    // This sets m_bWorkImageNeeded, which the branches below read, so it must come first.
    SetExposureFormat(scan.Reduc8Bit);
    m_nScanBinningFactor = 1;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // 4. Three planes of a colour assembly.
    if (layout == ScanAssembler::kColour) {
        if (m_bWorkImageNeeded) {
            if (m_workImage.Allocate(w, h, static_cast<std::uint32_t>(bits), 3) != 0) {
                return 2;
            }
            const LUMX_IMAGE& work = m_workImage.Record();
            // With a work image the assembler writes into its planes, and the client's own planes
            // stay out of the assembly.
            SetRgbImageRecord(work.Red, work.Green, work.Blue, w, h, static_cast<std::uint32_t>(bits), m_scanImage);
        }
        // Without a work image these are the planes of the client or of the bitmap record, and one
        // missing plane refuses the scan.
        if (!m_scanImage.Red || !m_scanImage.Green || !m_scanImage.Blue) {
            return 2;
        }
        // Rows 0 to 2 take red, green and blue at 2 bytes per sample; row 3 is used for an
        // assembly in one plane.
        m_binningRows[0].Attach(m_scanImage.Red, width, height, 2);
        m_binningRows[1].Attach(m_scanImage.Green, width, height, 2);
        m_binningRows[2].Attach(m_scanImage.Blue, width, height, 2);
        return m_scanAssembler.Begin(m_binningRows[0], m_binningRows[1], m_binningRows[2], width, height) == 0 ? 0 : 2;
    }
    // 5 and 6. One plane of a raw or monochrome assembly.
    std::int32_t planeWidth = width;
    std::int32_t planeHeight = height;
    bool ownPlane = m_bWorkImageNeeded;
    if (interpolation) {
        m_nScanBinningMode = 4;
        if (m_scanAssembler.GetShotsPerSide() == 3) {
            m_nScanBinningFactor = 3;
            LUMX_IMAGE& client = *targets[0];
            // The two swaps rotate the planes: red, green, blue first become green, red, blue and
            // then green, blue, red. Red thus points to the former green plane. The target's own
            // record changes, while m_scanImage, copied earlier, keeps the old order.
            std::swap(client.Red, client.Green);
            std::swap(client.Green, client.Blue);
        }
        ownPlane = true;
        if (m_scanSteps.Binning > 1) {
            const std::int32_t b = EvenUp(m_scanSteps.Binning);
            // The assembly plane has to hold the image before binning: 1000 by 800 with binning 2
            // needs 2000 by 1600.
            planeWidth *= b;
            planeHeight *= b;
        }
        m_scanAssembler.FitSize(planeWidth, planeHeight);
    } else if (m_bWorkImageNeeded) {
        m_nOutputConversion = 2;
    }
    // The work image has the assembled size, without the enlargement for binning, which concerns
    // the scan memory alone.
    if (m_bWorkImageNeeded && m_workImage.Allocate(w, h, static_cast<std::uint32_t>(bits), 1) != 0) {
        return 2;
    }
    if (ownPlane) {
        const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(planeWidth)} *
                                    static_cast<std::uint32_t>(planeHeight) * 2u;
        // The size is again formed in 64 bits, as enlargement by binning makes large planes
        // likelier.
        if (bytes > UINT32_MAX || !SizeBuffer(m_scanMemory, static_cast<std::uint32_t>(bytes))) {
            return 2;
        }
        SetMonoImageRecord(m_scanMemory.GetPtr(), static_cast<std::uint32_t>(planeWidth),
                           static_cast<std::uint32_t>(planeHeight), static_cast<std::uint32_t>(bits), m_scanImage);
    }
    // If the camera provides no plane of its own, the target must bring one.
    if (!m_scanImage.Plane) {
        return 2;
    }
    // Spare is asked for just with a monochrome layout and a factor above 1, which here means
    // interpolation with three shots per side: the value is then 3, otherwise 0.
    const std::int32_t spare =
        layout == ScanAssembler::kMono && m_nScanBinningFactor > 1 ? m_nScanBinningFactor : 0;
    m_binningRows[3].AttachWithSpare(m_scanImage.Plane, planeWidth, planeHeight, 2, spare);
    return m_scanAssembler.BeginMono(m_binningRows[3], planeWidth, planeHeight) == 0 ? 0 : 2;
}

// ---- Changes while live -----------------------------------------------------------------

namespace {

// Two sequences count as the same if count, sequence word and the first byte of each compared
// entry agree; later bytes of an entry are not looked at.
bool sameSequence(const LumxAcquisitionParameters& a, const LumxAcquisitionParameters& b)
{
    if (a.SequenceCount != b.SequenceCount || a.SequenceWord != b.SequenceWord) {
        return false;
    }
    const std::int32_t entries = std::clamp(a.SequenceCount, 0, PendingRestart::kMaxSequenceEntries);
    for (std::int32_t i = 0; i < entries; ++i) {
        const void* x = a.SequenceEntries ? a.SequenceEntries[i] : nullptr;
        const void* y = b.SequenceEntries ? b.SequenceEntries[i] : nullptr;
        // Two missing entries are equal, and a missing one differs from a present one. This also
        // keeps null from being read below.
        if (!x || !y) {
            if (x != y) {
                return false;
            }
            continue;
        }
        if (*static_cast<const std::uint8_t*>(x) != *static_cast<const std::uint8_t*>(y)) {
            return false;
        }
    }
    return true;
}

bool bothOrNeither(const void* a, const void* b) { return (a == nullptr) == (b == nullptr); }

// Whether a change of a live acquisition's records can be made by reprogramming the camera.
bool changesInPlace(const LumxAcquisitionParameters& oldAcq, const StepRecord& oldSteps,
                    const LumxAcquisitionParameters& newAcq, const StepRecord& newSteps, bool samePosition)
{
    // The checks run from cheap to detailed, and one difference is enough to refuse. The exposure
    // times stdTicks and addTicks are not compared, so a change in them alone is made in place.
    if (!sameSequence(oldAcq, newAcq)) {
        return false;
    }
    const auto sameWords = [&](auto member) { return oldAcq.*member == newAcq.*member; };
    using A = LumxAcquisitionParameters;
    // The braced list needs members of one common type; a field of another type needs a comparison
    // of its own.
    for (auto member : {&A::AcquisMode, &A::BinningMode, &A::BinningX, &A::BinningY, &A::AcquisExtra, &A::OnlineMode,
                        &A::AltFrame, &A::Reduc8Bit, &A::SoftwareGain, &A::SubSampX, &A::SubSampY}) {
        if (!sameWords(member)) {
            return false;
        }
    }
    if (!bothOrNeither(oldSteps.ShadingData, newSteps.ShadingData) ||
        !bothOrNeither(oldSteps.DefectData, newSteps.DefectData) ||
        !bothOrNeither(oldSteps.MatrixData, newSteps.MatrixData) ||
        !equalDoubles(oldSteps.ColorFactors, newSteps.ColorFactors, 3) || !samePosition) {
        return false;
    }
    // Reading the new record without a null check is possible because the test above has made sure
    // that both pointers are set or both are null. The defect and matrix comparisons below rely on
    // it as well.
    if (oldSteps.ShadingData && static_cast<const LumxShadingData*>(oldSteps.ShadingData)->ShadingType !=
                                    static_cast<const LumxShadingData*>(newSteps.ShadingData)->ShadingType) {
        return false;
    }
    if (oldSteps.DefectData && oldSteps.DefectData != newSteps.DefectData) {
        // The two header words the defect readers check.
        const auto* x = static_cast<const std::int32_t*>(oldSteps.DefectData);
        const auto* y = static_cast<const std::int32_t*>(newSteps.DefectData);
        if (x[0] != y[0] || x[1] != y[1]) {
            return false;
        }
    }
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as a change.
    if (oldSteps.MatrixData && !equalDoubles(oldSteps.MatrixData, newSteps.MatrixData, 9)) {
        return false;
    }
    return oldSteps.WindowX == newSteps.WindowX && oldSteps.WindowY == newSteps.WindowY &&
           oldSteps.WindowWidth == newSteps.WindowWidth && oldSteps.WindowHeight == newSteps.WindowHeight &&
           oldSteps.Binning == newSteps.Binning &&
           std::equal(std::begin(oldSteps.PipelineWords), std::end(oldSteps.PipelineWords),
                      std::begin(newSteps.PipelineWords)) &&
           equalDoubles(oldSteps.BayerFactors, newSteps.BayerFactors, 4) &&
           std::equal(std::begin(oldSteps.Steps), std::end(oldSteps.Steps), std::begin(newSteps.Steps));
}

}  // namespace

// A change takes one of two ways: the camera is reprogrammed at once, or the records are stored
// and marked pending. Without a live acquisition the result is 16.
std::int32_t CKamera::SetOnlineParameter(const LumxAcquisitionParameters& acquisition, const StepRecord& steps)
{
    if (!m_bLive.load()) {
        return 16;
    }
    // The change is tried out on a copy of the running set-up: the frame worker reads and
    // replaces the stored one, under m_csPending.
    FrameSetup trial;
    {
        TKCriticalSectionAutoBlock lock(m_csPending);
        trial = m_setup;
    }
    // The set-up works on copies, because the caller's unadjusted records are still needed if the
    // change becomes pending.
    LumxAcquisitionParameters acq = acquisition;
    StepRecord work = steps;
    const std::int32_t setup = SetUpFrame(acq, work, trial);
    {
        TKCriticalSectionAutoBlock lock(m_csPending);
        // The position is compared under the lock with the set-up as it is now, since the frame
        // worker may have replaced it after the trial copy was taken.
        const bool samePosition = trial.frame.x == m_setup.frame.x && trial.frame.y == m_setup.frame.y;
        if (setup == 0 && m_bHaveParameters && changesInPlace(m_acquisition, m_steps, acq, work, samePosition)) {
            // Mode, binning and window stay, so only the read-out frame the sets are
            // programmed from can differ; the worker reads the other fields unlocked.
            m_acquisition = acq;
            m_setup.frame = trial.frame;
            // Modes 311 and 312 on type 20 use one feature set per sub-frame: subFrames 4 gives 5
            // sets. In other cases just set 0 is programmed.
            const std::int32_t sets =
                m_nCameraType == 20 && (acq.AcquisMode == 311 || acq.AcquisMode == 312) ? trial.subFrames + 1 : 1;
            // A failed commit does not stop the other sets; the last commit's result counts.
            std::int32_t result = 0;
            for (std::int32_t i = 0; i < sets; ++i) {
                bool committed = false;
                result = ProgramFrameFeatureSet(i, acq, false, &committed);
                // If the set did not get as far as its commit, the loop ends and the remaining
                // sets are not programmed.
                if (!committed) {
                    return result;
                }
            }
            return result;
        }
        // A pending change cannot switch the mode. This is tested before the set-up result, so a
        // wrong mode gives 2 even if the set-up failed with another code.
        if (acq.AcquisMode != m_nRunningMode) {
            return 2;
        }
        if (setup != 0) {
            return setup;
        }
        if (acq.AcquisMode == 0 && steps.Binning != m_activeSteps.Binning) {
            return 2;
        }
        // The new steps are compared with the list saved at the start, before its window was
        // reduced; a difference that CompareStepLists reports needs a new start.
        if (CompareStepLists(m_activeSteps, steps) != 0) {
            return 2;
        }
        StoreParameters(acquisition, steps);
        // Raised under the same lock as the stored records, so a thread that holds m_csPending
        // sees either both or neither. The result 0 then means accepted, not yet applied.
        m_bPending = true;
    }
    return 0;
}

// Hands more output images to a live acquisition. Unlike FillTargets it does not empty the queue,
// so images still waiting there are kept.
std::int32_t CKamera::ContinueOnline(LUMX_IMAGE** images, std::int32_t count)
{
    if (!m_bLive.load()) {
        return 16;
    }
    // A cyclic queue reuses its images, so there is nothing to add: the call succeeds and the new
    // images are ignored.
    if (m_targets.Cyclic()) {
        return 0;
    }
    {
        TKCriticalSectionAutoBlock lock(m_csFramePairs);
        m_nPost = 0;
    }
    // A negative count is taken as 0, as in FillTargets, and the credit is set before the images
    // are appended.
    SetCredit(static_cast<std::uint32_t>(std::max(count, 0)));
    for (std::int32_t i = 0; images && i < count; ++i) {
        m_targets.Append(images[i]);
    }
    return 0;
}

}  // namespace vyk::lumbrix
