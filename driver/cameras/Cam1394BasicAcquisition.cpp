// The FireWire camera's acquisition operations: starts of single, live and two-start
// acquisitions, live changes, the geometry query, the online white balance, abort, the end of
// the frame transfer and the release of the driver's buffers.
#include "driver/cameras/Cam1394Basic.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraServices.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/api/timing.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <cinttypes>
#include <span>

namespace vyk::driver {

namespace {

constexpr int32_t kStartWhileBusy = 22;
constexpr int32_t kRefused = 8;
constexpr int32_t kNoLive = 11;
constexpr int32_t kFocusRegionOutside = 34;
constexpr int32_t kExposureRegionOutside = 35;
constexpr int32_t kFullSensorRefused = 49;
constexpr int32_t kLibraryBusy = 33;
constexpr int32_t kSecondStartBusy = 30;
constexpr int32_t kNoTransfer = 31;
// Results of the library, not of this class: StartAcquisition turns 42 from its first start into
// 33 and 48 from its second into 30. Other failures of either start become 8.
constexpr int32_t kLumxBusy = 42;
constexpr int32_t kLumxSecondBusy = 48;

constexpr int32_t kDispatchType5Start = 23;
constexpr int32_t kDispatchFastLive = 28;

constexpr unsigned kTraceAcquire = 16;
constexpr unsigned kTraceGrab = 17;

// Types outside this set are refused run modes 5 to 7; types inside it are sent the fast-live
// switch at each start.
bool isLineCamera(int32_t type) { return type == 2 || type == 3 || type == 19 || type == 20; }

}  // namespace

// The bounds are compared with the sensor's size, so right and bottom lie one past the last pixel:
// a 1000 by 800 sensor is covered by 0, 0, 1000, 800 but not by 0, 0, 999, 799.
bool Cam1394Basic::CoversWholeSensor(const puxAcquisParams& record) const
{
    const int32_t* r = record.rcsensorBounds;
    return r[0] == 0 && r[1] == 0 && r[2] == int32_t(camInfo_.SensorX) && r[3] == int32_t(camInfo_.SensorY);
}

bool Cam1394Basic::FullSensorRefused(const puxAcquisParams& record) const
{
    const int32_t type = type_.load();
    return (type == 17 || type == 18) && record.optionBytes[kOptionFullSensor] != 0 && record.runas == 0 &&
           !CoversWholeSensor(record);
}

puxAcquisParams Cam1394Basic::AcquisitionRecord() const
{
    // Hands out a copy, so the caller works on without the lock. std::mutex is not recursive: code
    // that already holds parameterMutex_ must not call this or SetAcquisitionRecord.
    std::lock_guard lock(parameterMutex_);
    return acquisParams_;
}

void Cam1394Basic::SetAcquisitionRecord(const puxAcquisParams& record)
{
    std::lock_guard lock(parameterMutex_);
    acquisParams_ = record;
}

int32_t Cam1394Basic::Grab(const puxAcquisParams* pPars, puxImg* pImg)
{
    // Stored before the checks of the start, so a refused Grab also becomes the start that a live
    // error repeats. pImg counts in run mode 3 alone; in other modes the null list makes the start
    // use the driver's own buffers.
    restart_.store(Restart::Grab);
    puxImg* list[1] = {pImg};
    const bool intoImage = pPars && pPars->runas == 3;
    return StartAcquisition(pPars, intoImage ? list : nullptr, intoImage ? 1 : 0);
}

int32_t Cam1394Basic::Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    restart_.store(Restart::Acquire);
    return StartAcquisition(pPars, imgList, listSize);
}

int32_t Cam1394Basic::RestartAcquire()
{
    // The start adopts its list into the shot list, so the list must not be the shot list's
    // own records: the driver's buffers are simply allocated again, the client's images are
    // handed over as copies of their records.
    std::array<puxImg, ShotImageList::kCapacity> copies{};
    std::array<puxImg*, ShotImageList::kCapacity> records{};
    uint32_t count = 0;
    {
        // Keeps deliveries away while the records are copied, and ends before StartAcquisition
        // takes the same guard for itself.
        FrameDeliveryGuard guard(acquisition_.deliveries, false);
        // A start fills the list either wholly with driver buffers or wholly with client images,
        // so the first entry speaks for the rest.
        if (shots_.Count() > 0 && !shots_.Entry(0).Owned()) {
            count = shots_.Count();
            for (uint32_t i = 0; i < count; ++i) {
                copies[i] = shots_.Entry(i).Record();
                records[i] = &copies[i];
            }
        }
    }
    const puxAcquisParams record = AcquisitionRecord();
    // Bypasses Acquire, so restart_ keeps its value. With no copies the list is null and the start
    // allocates driver buffers.
    const int32_t result = StartAcquisition(&record, count ? records.data() : nullptr, count);
    if (TraceExitEnabled(kTraceAcquire)) {
        TraceLine("Acquire(...): %ld\n", long(result));
    }
    return result;
}

int32_t Cam1394Basic::RestartGrab()
{
    const puxAcquisParams record = AcquisitionRecord();
    const int32_t result = Grab(&record, nullptr);
    if (TraceExitEnabled(kTraceGrab)) {
        TraceLine("Grab(...): %ld\n", long(result));
    }
    return result;
}

uint32_t Cam1394Basic::ExpectedDurationMs(const puxAcquisParams& record)
{
    const int32_t type = type_.load();
    uint32_t d = 0;
    {
        std::lock_guard lock(parameterMutex_);
        // A held exposure time takes precedence over the record's ticks. Microseconds are rounded
        // to the nearest millisecond: 1499 gives 1, 1500 gives 2.
        d = exposureTiming_.Time != ExposureTiming::kNoTime
                ? (exposureTiming_.GetMicroSeconds() + 500) / 1000
                : TicksToMSecForGuid(Guid(), record.stdTicks, record.mode, ReadoutSpeedIndex(type, record.ccdtransferCode != 0));
    }
    const AcqModeProps& mode = type_info::FindMode(typeInfo_, record.mode);
    if ((type == 0 || type == 1) && mode.CCDReadOutType == 2) {
        d *= 2;
    }
    if (type == 5 && record.mode == 2) {
        d *= 5;
    }
    // The record counts rows from 1, with 0 for none, while the table counts from 0. Column 7 of
    // the chosen row is a factor: 40 ms with a factor of 3 become 120 ms. It multiplies on top of
    // the factors above.
    const uint8_t dorvaRow = record.optionBytes[kOptionDorvaRow];
    if (typeInfo_.SupportedFeatures[puxFeatDorvaProcessing] && dorvaRow != 0 && dorvaRow <= 4) {
        d *= SignalRows()[size_t(dorvaRow - 1)][7];
    }
    return d;
}

// Works in stages: check the record, build the library's records on copies, store them, set up the
// shot list, check the regions, then set the state and call the library. Grab, Acquire and
// RestartAcquire all end here. The library reports through Cam1394AcquisitionCallback, possibly
// before the start call has returned.
int32_t Cam1394Basic::StartAcquisition(const puxAcquisParams* record, puxImg** list, uint32_t size)
{
    // busy is set by a start in run mode 0 and by no other, so a start during a live acquisition
    // gets past this line and is left to the library to judge.
    if (acquisition_.busy.load()) {
        return kStartWhileBusy;
    }
    if (!record || (record->runas == 3 && !list)) {
        return kRefused;
    }
    const int32_t type = type_.load();
    const int32_t runas = record->runas;
    if ((type == 17 || type == 18) && record->optionBytes[kOptionFullSensor] != 0 && runas == 0) {
        if (!CoversWholeSensor(*record)) {
            return kFullSensorRefused;
        }
    } else if ((runas >= 5 && runas <= 7 && !isLineCamera(type)) ||
               type_info::FindMode(typeInfo_, record->mode).ShotType > 1) {
        return kRefused;
    }
    // A list of no entries counts as none.
    const bool listGiven = list && size > 0;
    // Run mode 3 never allocates: it writes into an image that an earlier start has already put
    // into the shot list.
    const bool own = runas != 3 && !listGiven;
    const RunasBuffers buffers = BufferCountForRunas(runas, listGiven ? size : 0);
    // A longer list than needed is accepted and cut, a shorter one refused: if the run mode calls
    // for 2 buffers, a list of 3 gives its first two and a list of 1 fails.
    if (buffers.count == 0 || (listGiven && size < buffers.count)) {
        return kRefused;
    }
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    LumxImageInfo geometry{};
    {
        // The build runs on copies and outside the lock, so a refused build leaves the stored
        // records untouched and the frame handling is not held up.
        std::lock_guard lock(parameterMutex_);
        acq = lumxAcquisition_;
        proc = processing_;
    }
    if (BuildLumxRecords(*record, &acq, &proc, geometry, buffers.startFlags | kKeepCompletion) != 0) {
        return kRefused;
    }
    {
        std::lock_guard lock(parameterMutex_);
        lumxAcquisition_ = acq;
        processing_ = proc;
        imageInfo_ = geometry;
    }
    {
        // The shot list must not change under a delivery that reads it. The completion procedure
        // and its user value are replaced under the same guard, so that a delivery never pairs an
        // old one with a new one.
        FrameDeliveryGuard guard(acquisition_.deliveries, false);
        if (runas != 3) {
            if (own) {
                if (!shots_.AllocateAll(buffers.count, geometry)) {
                    return kRefused;
                }
            } else {
                shots_.SetPendingCount(buffers.count);
                shots_.AdoptPendingImages(std::span<puxImg* const>(list, buffers.count));
            }
            // The library's image records are derived from the shots, so this has to follow the
            // allocation or adoption above.
            lumxShots_.SetBits(uint32_t(geometry.BitsPerSample));
            lumxShots_.FillFromShots(shots_);
        }
        acquisition_.completion = record->complProc;
        acquisition_.completionUser = record->completionUser;
    }
    acquisition_.stop.store(false);
    const puxAcquisParams saved = AcquisitionRecord();
    SetAcquisitionRecord(*record);
    // Puts the previous acquisition record back when a region check, the image lookup or the
    // second start fails.
    auto refuse = [&](int32_t result) {
        SetAcquisitionRecord(saved);
        return result;
    };
    // Checks against the geometry of the image to be taken, not the sensor. Right and bottom may
    // equal the size: in an image 1000 wide, right 1000 passes and 1001 does not.
    const auto inImage = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return left >= 0 && top >= 0 && right >= left && bottom >= top && right <= geometry.Width &&
               bottom <= geometry.Height;
    };
    if (puxRect region{}; autoExposureFeature_.ControlActive(region) &&
                          !inImage(region.left, region.top, region.right, region.bottom)) {
        return refuse(kExposureRegionOutside);
    }
    if (const auto region = focusFeature_.CallbackRegion()) {
        const auto [left, top, right, bottom] = *region;
        if (!inImage(left, top, right, bottom)) {
            return refuse(kFocusRegionOutside);
        }
    }
    gammaFeature_.ApplyDibLuts(record->ccdtransferCode);
    // Run mode 2 makes two library starts of one image each, so the first gets a count of 1 and
    // the second takes the next entry of the targets.
    uint32_t count = buffers.count;
    if (runas == 2) {
        count = 1;
    } else if (runas == 0) {
        // grabPending_ is set while the exposure search runs. Its trial shots show no progress of
        // their own, since the search reports progress to the client itself.
        if (!grabPending_.load()) {
            SetProgressProcedure(record->progressProc, record->progressUser);
            SetProgressDuration(ExpectedDurationMs(*record));
        } else {
            SetProgressProcedure(nullptr, 0);
        }
    }
    // Drops a change, such as a new exposure, that a frame of the previous acquisition left
    // waiting.
    acquisition_.pendingMessage.store(0);
    int32_t target = 0;
    if (runas == 3) {
        FrameDeliveryGuard guard(acquisition_.deliveries, false);
        // The position of the image in the shot list is also its position among the library's
        // records, and the library is started at that entry.
        target = shots_.IndexOfShot(list[0]);
        if (target < 0) {
            acquisitionState_.store(0);
            acquisition_.intoImages.store(false);
            return refuse(kRefused);
        }
    } else {
        ClearFrameMessages(false);
    }
    const CameraGuid guid = Guid();
    if (type == 5 && (record->mode == 0 || record->mode == 2)) {
        int32_t on = 1;
        LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchType5Start, &on);
    }
    if (isLineCamera(type)) {
        // A value of 0 is sent as well, so a slower start does not inherit the switch from an
        // earlier fast one.
        int32_t fast = runas >= 5 && runas <= 8 ? 1 : 0;
        LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchFastLive, &fast);
    }
    ClearAbortRequest();
    // The flags that the first frames read are set before the library can report one; a
    // refused start takes them back.
    const int32_t previousState = acquisitionState_.load();
    acquisitionState_.store(AcquisitionStateFromRunMode(runas));
    acquisition_.busy.store(runas == 0);
    LUMX_IMAGE* const* targets = lumxShots_.Records();
    const int32_t started =
        LUMX_StartImageAcquisition(guidLow(guid), guidHigh(guid), &acq, &proc, const_cast<LUMX_IMAGE**>(targets + target),
                                   int32_t(count), &Cam1394AcquisitionCallback, reinterpret_cast<intptr_t>(this));
    if (started != 0) {
        acquisitionState_.store(previousState);
        acquisition_.busy.store(false);
        return started == kLumxBusy ? kLibraryBusy : kRefused;
    }
    // Started once the library has accepted the shot, so a refused start leaves no progress
    // running.
    if (runas == 0 && !grabPending_.load() && record->progressProc) {
        StartProgress();
    }
    if (runas == 2) {
        const int32_t second =
            LUMX_StartImageAcquisition(guidLow(guid), guidHigh(guid), &acq, &proc, const_cast<LUMX_IMAGE**>(targets + 1),
                                       1, &Cam1394AcquisitionCallback, reinterpret_cast<intptr_t>(this));
        if (second != 0) {
            acquisitionState_.store(0);
            return refuse(second == kLumxSecondBusy ? kSecondStartBusy : kRefused);
        }
    }
    // Arms CloseImageTransfer, which answers 31 while this is false and clears it after closing.
    acquisition_.transferOpen.store(true);
    acquisition_.intoImages.store(runas == 2 || runas == 3);
    return 0;
}

int32_t Cam1394Basic::GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    if (!pPars) {
        return kRefused;
    }
    if (FullSensorRefused(*pPars)) {
        return kFullSensorRefused;
    }
    if (type_info::FindMode(typeInfo_, pPars->mode).ShotType >= 2) {
        return kRefused;
    }
    // Starts from empty records instead of the stored ones, so a query changes nothing for a
    // running acquisition. The geometry is built first and then handed to the library, and the
    // client's structure is written only on success.
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    LumxImageInfo geometry{};
    if (BuildLumxRecords(*pPars, &acq, &proc, geometry, kInfoQueryFlags) != 0) {
        return kRefused;
    }
    const CameraGuid guid = Guid();
    if (!pImgInfo || LUMX_GetCameraImageInfo(guidLow(guid), guidHigh(guid), &acq, &proc, &geometry) != 0) {
        return kRefused;
    }
    *pImgInfo = ImageInfoOf(geometry);
    return 0;
}

int32_t Cam1394Basic::ModifyLiveAcquisParams(const puxAcquisParams* pPars, int32_t changeCode)
{
    if (!pPars) {
        return kRefused;
    }
    if (!LiveRunning()) {
        return kNoLive;
    }
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    {
        std::lock_guard lock(parameterMutex_);
        acq = lumxAcquisition_;
        proc = processing_;
    }
    LumxImageInfo geometry{};
    // Bit 0 is set whatever the caller passes: a change code of 4 becomes 5 before the completion
    // flag is added.
    if (BuildLumxRecords(*pPars, &acq, &proc, geometry, uint32_t(changeCode) | kKeepCompletion | 1) != 0) {
        return kRefused;
    }
    const CameraGuid guid = Guid();
    // The library takes the change first. If it refuses, the stored records still describe what is
    // running.
    if (LUMX_SetOnlineParameter(guidLow(guid), guidHigh(guid), &acq, &proc) != 0) {
        return kRefused;
    }
    {
        std::lock_guard lock(parameterMutex_);
        lumxAcquisition_ = acq;
        processing_ = proc;
    }
    if (pPars != &acquisParams_) {
        SetAcquisitionRecord(*pPars);
    }
    return 0;
}

int32_t Cam1394Basic::UpdateOnlineWhiteBalance()
{
    const int32_t state = acquisitionState_.load();
    // Wider than LiveRunning: states 2 and 4 are let through as well.
    if (state == 0 || state == 3) {
        return kNoLive;
    }
    // The rebuilt copies carry the new gains and correction factors.
    const std::array<double, 4> g = Gains();
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    {
        std::lock_guard lock(parameterMutex_);
        acq = lumxAcquisition_;
        proc = processing_;
    }
    const puxAcquisParams record = AcquisitionRecord();
    // The shading data must hold the new gains before the records are built from it.
    if (record.bwhitebalance && (record.buseblackref || record.busewhiteref)) {
        shadingFeature_.UpdateGains(g);
    }
    LumxImageInfo geometry{};
    if (BuildLumxRecords(record, &acq, &proc, geometry, 0) != 0) {
        return kRefused;
    }
    const CameraGuid guid = Guid();
    if (LUMX_SetOnlineParameter(guidLow(guid), guidHigh(guid), &acq, &proc) != 0) {
        return kRefused;
    }
    std::lock_guard lock(parameterMutex_);
    // The three remembered values skip gain 2: gains 1.8, 1.0, 1.0, 1.4 are kept as 1.8, 1.0, 1.4.
    if (record.mode == 5 || record.mode == 6) {
        lastWhiteBalance_ = {g[0], g[1], g[3]};
    }
    // Of the rebuilt records, the shading data and the gains alone are stored; the rest of
    // processing_ stays as the last start or live change left it.
    processing_.ShadingData = proc.ShadingData;
    std::copy(g.begin(), g.end(), processing_.BayerFactors);
    return 0;
}

int32_t Cam1394Basic::AbortAcquisition()
{
    const int32_t result = AbortLumx(true);
    MoveScannerToRest();
    return result;
}

// The order matters. The flags go up first, so that frames arriving during the abort are dropped;
// the library then stops; the queue is emptied; and the flags come down last. Lowering them
// earlier would let a queued frame of the ended acquisition reach the client. State and busy are
// reset even when the library reports a failure.
int32_t Cam1394Basic::AbortLumx(bool clientAbort)
{
    StopProgress();
    acquisition_.aborting.store(true);
    acquisition_.deliveries.SetCancelled(true);
    const CameraGuid guid = Guid();
    const int32_t result = LUMX_AbortAcquisition(guidLow(guid), guidHigh(guid));
    acquisitionState_.store(0);
    acquisition_.busy.store(false);
    {
        // Waits for a delivery under way; what is still queued finds an empty list.
        FrameDeliveryGuard guard(acquisition_.deliveries, false);
        if (clientAbort) {
            // Lets a report that was decided before this abort be recognised as outdated. An
            // internal abort does not count, so reports survive it.
            ++acquisition_.clientAborts;
        }
        ClearFrameMessages(false);
    }
    acquisition_.deliveries.SetCancelled(false);
    acquisition_.aborting.store(false);
    return CheckResultToError(result);
}

int32_t Cam1394Basic::CloseImageTransfer()
{
    if (!IsOpen() || !acquisition_.transferOpen.load()) {
        return kNoTransfer;
    }
    const CameraGuid guid = Guid();
    const int32_t result = LUMX_CloseFrameTransfer(guidLow(guid), guidHigh(guid));
    // Cleared whatever the library answered, so a second call returns 31.
    acquisition_.transferOpen.store(false);
    return CheckResultToError(result);
}

int32_t Cam1394Basic::FreeInternalMemory(int32_t parts)
{
    // The library writes into the shots of a running acquisition: it ends first.
    if (acquisitionState_.load() != 0 || acquisition_.busy.load()) {
        // Must come before the guard below, because the abort takes the delivery guard itself.
        AbortLumx(true);
    }
    FrameDeliveryGuard guard(acquisition_.deliveries, false);
    // The library's records were filled from the shots, so they are released before them.
    lumxShots_.ReleaseAll();
    shots_.ReleaseAll();
    shadingFeature_.FreeShadingMemory(parts);
    return 0;
}

int32_t Cam1394Basic::LiveStatus() { return acquisitionState_.load(); }

}  // namespace vyk::driver
