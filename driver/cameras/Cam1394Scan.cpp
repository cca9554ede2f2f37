// The scanning FireWire camera: its scan-mode starts, geometry, progress and equalizer.
#include "driver/cameras/Cam1394Scan.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kRefused = 8;
constexpr int32_t kStartWhileBusy = 22;
constexpr int32_t kDispatchFastLive = 28;
constexpr uint32_t kScanStartFlags = 0x100;

bool isLineCamera(int32_t type) { return type == 2 || type == 3 || type == 19 || type == 20; }

}  // namespace

Cam1394Scan::Cam1394Scan(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex)
    : Cam1394Basic(guidLow, guidHigh, modelIndex)
{
}

// The frame-status worker calls into the scanner: it stops before the scanner goes.
Cam1394Scan::~Cam1394Scan() noexcept { StopThreads(); }

int32_t Cam1394Scan::Open()
{
    const int32_t result = Cam1394Basic::Open();
    // The answer is that of the base class's open; the result of the calibration is not passed on.
    scanner_.LoadCalibration();
    return result;
}

int32_t Cam1394Scan::Grab(const puxAcquisParams* pPars, puxImg* pImg)
{
    if (!pPars) {
        return kRefused;
    }
    const uint32_t shots = type_info::FindMode(typeInfo_, pPars->mode).ShotType;
    // A multi-shot mode goes to the scanner without a list, so the shots get buffers allocated by
    // the driver and pImg is not used. A mode with a shot count of 0 is refused.
    if (shots > 1) {
        return scanner_.StartScan(pPars, nullptr, 0);
    }
    return shots == 1 ? Cam1394Basic::Grab(pPars, pImg) : kRefused;
}

int32_t Cam1394Scan::Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    if (!pPars) {
        return kRefused;
    }
    const uint32_t shots = type_info::FindMode(typeInfo_, pPars->mode).ShotType;
    // Unlike Grab, the caller's list goes along, and the scanner checks its length.
    if (shots > 1) {
        return scanner_.StartScan(pPars, imgList, listSize);
    }
    return shots == 1 ? Cam1394Basic::Acquire(pPars, imgList, listSize) : kRefused;
}

int32_t Cam1394Scan::GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    if (!pPars) {
        return kRefused;
    }
    if (type_info::FindMode(typeInfo_, pPars->mode).ShotType == 1) {
        return Cam1394Basic::GetAcquisitionInfo(pPars, pImgInfo);
    }
    // Local records keep this query from overwriting scan_ and proc_, which a running scan was
    // started with.
    alignas(8) LumxScanParameters scan{};
    alignas(8) LumxProcessingParameters proc{};
    if (scanner_.BuildScanRecords(*pPars, scan, proc, {}, kInfoQueryFlags) != 0) {
        return kRefused;
    }
    LumxImageInfo geometry{};
    const CameraGuid guid = Guid();
    if (!pImgInfo || LUMX_GetCameraImageInfoScan(guidLow(guid), guidHigh(guid), &scan, &proc, &geometry) != 0) {
        return kRefused;
    }
    *pImgInfo = ImageInfoOf(geometry);
    return 0;
}

void Cam1394Scan::ScanProgressCallback(int32_t step, int32_t total, intptr_t user)
{
    if (user == 0) {
        return;
    }
    auto* camera = reinterpret_cast<Cam1394Scan*>(user);
    camera->ReportProgress(uint32_t(ScanProgressPercent(step, total)), 100);
}

// Reached from the frame-status worker after the last image of a multi-shot mode has been
// processed, and not from inside the library's callback.
void Cam1394Scan::MoveScannerToRest() { scanner_.MoveTo(kScanRestPosition, kScanRestPosition); }

// Checks the request, builds the library's records, sets up the shots, and only then starts the
// library. A refusal before the start leaves the acquisition record as it was.
int32_t Cam1394Scan::Scanner::StartScan(const puxAcquisParams* record, puxImg** list, uint32_t size)
{
    Cam1394Scan& c = camera_;
    if (!record) {
        return kRefused;
    }
    if (c.acquisition_.busy.load()) {
        return kStartWhileBusy;
    }
    const int32_t runas = record->runas;
    if (runas != 0 && runas != 4) {
        return kRefused;
    }
    const AcqModeProps& mode = type_info::FindMode(c.typeInfo_, record->mode);
    // A nine-shot mode needs one image in runas 0, where the library assembles the shots, but nine
    // in runas 4.
    const uint32_t count = runas == 0 ? 1 : mode.ShotType;
    // A null list or a size of 0 means that the driver allocates the images itself.
    const bool listGiven = list && size > 0;
    // A caller's list shorter than the images the scan delivers would be written past.
    if (count == 0 || count > ShotImageList::kCapacity || (listGiven && size < count)) {
        return kRefused;
    }
    EnableScanning(true);
    if (BuildScanRecords(*record, scan_, proc_, positions_, kScanStartFlags) != 0) {
        return kRefused;
    }
    {
        // Waits for a delivery in progress, so that the worker cannot call the client while the
        // shots and the completion procedure are being exchanged.
        FrameDeliveryGuard guard(c.acquisition_.deliveries, false);
        c.ClearFrameMessages(false);
        if (listGiven) {
            c.shots_.SetPendingCount(count);
            c.shots_.SetBits(uint32_t(geometry_.BitsPerSample));
            c.shots_.AdoptPendingImages(std::span<puxImg* const>(list, count));
        } else if (!c.shots_.AllocateAll(count, geometry_)) {
            return kRefused;
        }
        for (uint32_t i = 0; i < c.shots_.Count(); ++i) {
            puxImg& shot = c.shots_.Entry(i).Record();
            shot.posX = shot.posY = 0;
            shot.spare0 = 0;
        }
        // Every shot delivered carries its place in the grid, the last shot taken first.
        const uint32_t side = count == 4 ? 2 : count == 9 ? 3 : 0;
        // With four shots, side is 2: entry 3 gets (0,0), entry 2 (1,0), entry 1 (0,1) and entry 0
        // (1,1). A side of 0 skips the loop and with it a division by zero.
        for (uint32_t i = 0; runas == 4 && side != 0 && i < count; ++i) {
            puxImg& shot = c.shots_.Entry(count - 1 - i).Record();
            shot.posX = int32_t(i % side);
            shot.posY = int32_t(i / side);
        }
        c.lumxShots_.SetBits(uint32_t(geometry_.BitsPerSample));
        // The library's image records are filled from the shots, so this comes after the shots
        // have been adopted or allocated.
        c.lumxShots_.FillFromShots(c.shots_);
        c.acquisition_.completion = record->complProc;
        c.acquisition_.completionUser = record->completionUser;
    }
    c.SetProgressProcedure(record->progressProc, record->progressUser);
    c.gammaFeature_.ApplyDibLuts(record->ccdtransferCode);
    const puxAcquisParams saved = c.AcquisitionRecord();
    // Set before the start, because the frame callbacks read the mode from this record as soon as
    // an image arrives. The saved copy is put back if the start fails.
    c.SetAcquisitionRecord(*record);
    const CameraGuid guid = c.Guid();
    if (isLineCamera(c.type_.load())) {
        int32_t fast = 0;
        LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchFastLive, &fast);
        std::lock_guard lock(c.parameterMutex_);
        c.exposureTiming_.spare0 = 0;  // the runas-5 flag
    }
    // The unit stands at its rest position before the first shot.
    MoveTo(kScanRestPosition, kScanRestPosition);
    c.acquisition_.stop.store(false);
    c.acquisition_.pendingMessage.store(0);
    c.ClearAbortRequest();
    // Raised before the library starts: a frame may arrive and lower it before the start call
    // returns, and raising it afterwards would leave the camera busy for good.
    c.acquisition_.busy.store(true);
    LUMX_IMAGE* const* targets = c.lumxShots_.Records();
    const int32_t started = LUMX_StartImageAcquisitionScan(
        guidLow(guid), guidHigh(guid), &scan_, &proc_, const_cast<LUMX_IMAGE**>(targets), int32_t(count),
        &Cam1394AcquisitionCallback, reinterpret_cast<intptr_t>(&c), &Cam1394Scan::ScanProgressCallback,
        reinterpret_cast<intptr_t>(&c));
    if (started != 0) {
        // No frame will come to lower the flag after a failed start, so it is lowered here;
        // otherwise later scans would be refused with 22.
        c.acquisition_.busy.store(false);
        c.SetAcquisitionRecord(saved);
        return kRefused;
    }
    c.acquisition_.transferOpen.store(true);
    return 0;
}

int32_t Cam1394Scan::Equalizer::SetEqualizer(const puxEqualizer* equalizer)
{
    if (!equalizer) {
        return kRefused;
    }
    // Switch and limit change under one lock, so that Values never pairs the switch of one call
    // with the limit of another.
    std::lock_guard lock(mutex_);
    values_.bEnable = equalizer->bEnable;
    values_.Limit = equalizer->Limit;
    return 0;
}

int32_t Cam1394Scan::Equalizer::GetEqualizer(puxEqualizer* equalizer)
{
    if (!equalizer) {
        return kRefused;
    }
    // Both fields are read under the same lock, so they come from one setting.
    std::lock_guard lock(mutex_);
    equalizer->bEnable = values_.bEnable;
    equalizer->Limit = values_.Limit;
    return 0;
}

}  // namespace vyk::driver
