// The acquisition of a USB camera: the preparation of the camera for a client's parameters,
// what an acquisition delivers, and the starts that post the workers.
#include "driver/cameras/CamUK.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbPixelType.h"

#include <algorithm>
#include <span>

namespace vyk::driver {

namespace {

// Status codes of the entry points. Several meanings share a number: 8 is a null argument as well
// as a refusal by the camera, and 2 is a camera that is not open as well as an unsupported
// function, so a caller cannot tell these apart by the value.
constexpr int32_t kNullArgument = 8;
constexpr int32_t kNotOpen = 2;
constexpr int32_t kUnsupported = 2;
constexpr int32_t kRefused = 8;
constexpr int32_t kRawDibOnColour = 19;
constexpr int32_t kPlanesApart = 38;
constexpr int32_t kFailed = 31;
constexpr int32_t kTransferDib = 219;
constexpr int32_t kTransfer8Bit = 4;
// Values that LastError() is compared with after a failed library call; unlike the codes above,
// they are not returned to the client.
constexpr uint32_t kErrorNotSupported = 1281;
constexpr uint32_t kErrorBusy = 1295;
constexpr uint32_t kErrorDeviceGone = 0x110;
constexpr size_t kResolutionInfoBytes = 48;
constexpr uint32_t kCaptureSingle = 0;
constexpr uint32_t kCaptureTriggered = 1;
constexpr uint32_t kCaptureContinuous = 2;

// Raw frames carry one value per pixel without interpolation into colours, so they get a single
// channel in the image info.
bool IsRaw(const puxAcquisParams& params, int32_t type) { return params.mode == 0 || (type == 16 && params.mode == 10); }

// The 20 bytes of function 0x0.
std::array<uint8_t, 20> ResolutionBytes(const UsbResolutionRecord& r)
{
    // ResolutionOf reads the same layout back, so both must change together. Byte 17 is not
    // assigned and stays zero. Negative coordinates survive the round trip: -2 is stored as 0xFFFE
    // and becomes -2 again through the int16_t cast.
    std::array<uint8_t, 20> bytes{};
    le::Put16(bytes.data(), uint16_t(r.x));
    le::Put16(bytes.data() + 2, uint16_t(r.y));
    le::Put16(bytes.data() + 4, uint16_t(r.width));
    le::Put16(bytes.data() + 6, uint16_t(r.height));
    le::Put32(bytes.data() + 8, r.firstCode);
    le::Put32(bytes.data() + 12, r.secondCode);
    bytes[16] = r.flag;
    le::Put16(bytes.data() + 18, r.specialCode);
    return bytes;
}

UsbResolutionRecord ResolutionOf(std::span<const uint8_t> bytes)
{
    // Needs at least 20 bytes, since the last field is read from bytes 18 and 19; there is no
    // check here, so the caller has to cut the span to size.
    UsbResolutionRecord r;
    r.x = int16_t(le::Get16(bytes.data()));
    r.y = int16_t(le::Get16(bytes.data() + 2));
    r.width = int16_t(le::Get16(bytes.data() + 4));
    r.height = int16_t(le::Get16(bytes.data() + 6));
    r.firstCode = le::Get32(bytes.data() + 8);
    r.secondCode = le::Get32(bytes.data() + 12);
    r.flag = bytes[16];
    r.specialCode = le::Get16(bytes.data() + 18);
    return r;
}

// The fixed record of a resolution capability whose byte 24 is set.
std::optional<UsbResolutionRecord> FixedResolution(std::span<const uint8_t> caps)
{
    // The record lies in bytes 28 to 47, so 48 bytes are exactly what the subspan below needs. A
    // shorter or empty capability counts as having no fixed resolution.
    if (caps.size() < 48 || caps[24] == 0) {
        return std::nullopt;
    }
    return ResolutionOf(caps.subspan(28, 20));
}

// Bayer option rows: the modes of a type whose frames the camera interpolates itself.
bool BayerOptionMode(int32_t type, int32_t mode)
{
    switch (type) {
    case 6: return mode >= 6 && mode <= 8;
    case 8: return mode >= 8 && mode <= 9;
    case 10: return mode >= 7 && mode <= 8;
    case 15: return mode >= 2 && mode <= 7;
    case 16: return mode >= 2 && mode <= 9;
    default: return false;
    }
}

}  // namespace

uint32_t CamUK::ExposureFactor() const
{
    // Works from the kept acquisParams_. PrepareAcquisition computes the factor itself, because it
    // runs before the new parameters are kept and would otherwise get the factor of the previous
    // mode.
    return exposureTiming_.BinningCorrection ? type_info::FindMode(typeInfo_, acquisParams_.mode).BinningFactor : 1;
}

// Judges the last error, so call it directly after the failed call, before another library call
// can replace that error.
int32_t CamUK::PreparationError() const { return LastError() == kErrorNotSupported ? kUnsupported : kRefused; }

int32_t CamUK::SetCaptureMode(uint32_t mode, uint32_t count)
{
    int32_t started = 0;
    return usb::TorFEX_SetCaptureMode(mode, count, index_.load(), 0, &started);
}

bool CamUK::CaptureModeIs(uint32_t mode, uint32_t count)
{
    uint32_t current = 0;
    uint32_t currentCount = 0;
    // A failed read counts as a mismatch, which makes the callers set the mode instead of relying
    // on an unknown one. The count has to match as well, not just the mode.
    return usb::TorFEX_GetCaptureMode(&current, &currentCount, index_.load()) && current == mode &&
           currentCount == count;
}

void CamUK::ApplyBayerOption(const puxAcquisParams& params)
{
    // The interpolation settings stay as they are while live_ is set.
    if (live_.load()) {
        return;
    }
    const bool row = BayerOptionMode(type_.load(), params.mode);
    // At most one of the two settings is on: ciCode 1 gives mode 1 and option 0, ciCode 2 gives
    // mode 0 and option 1. Other codes, and modes outside the type's row, switch both off.
    const uint32_t mode = row && params.ciCode == 1 ? 1 : 0;
    const uint32_t option = row && params.ciCode == 2 ? 1 : 0;
    // The mode is remembered only when the call succeeded or left no error, so a failed one is
    // tried again at the next preparation. The initial 0xFFFFFFFF matches neither 0 nor 1 and
    // forces the first write.
    if (mode != bayerMode_ && (usb::TorFEX_SetBayerMode(mode, index_.load()) || LastError() == 0)) {
        bayerMode_ = mode;
    }
    uint8_t value[4] = {};
    le::Put32(value, option);
    WriteFunction(usbfn::kOrientation, value, sizeof value);
}

int32_t CamUK::PrepareAcquisition(const puxAcquisParams& params, bool hostOff)
{
    // Applies the settings one after another and returns at the first failure that counts, without
    // undoing what was already written. A caller that must keep the former state has to prepare
    // again with the former parameters, as ModifyLiveAcquisParams does.
    const int32_t type = type_.load();
    // Prepare() stands first in the condition, so it runs even when hostOff then rules host
    // processing out.
    const bool hostPossible = lumxFeature_.Prepare() == 0 && !hostOff;
    const uint8_t camera = index_.load();

    // The capability has to reach byte 11, because the value for frequencyCode 0 is read from
    // bytes 8 to 11; any other code takes bytes 4 to 7.
    if (const std::span<const uint8_t> caps = functions_.Caps(usbfn::kReadoutFrequency); caps.size() >= 12) {
        const uint32_t wanted = le::Get32(caps.data() + (params.frequencyCode != 0 ? 4 : 8));
        if (wanted != ReadoutFrequency()) {
            SetReadoutFrequency(wanted);
        }
    }

    const uint32_t factor =
        exposureTiming_.BinningCorrection ? type_info::FindMode(typeInfo_, params.mode).BinningFactor : 1;
    // Kept for the frames, whose exposure is multiplied by it again, while the camera itself gets
    // the divided time.
    frameExposureFactor_.store(factor);
    uint32_t wanted = params.stdTicks;
    if (exposureTiming_.Time != ExposureTiming::kNoTime) {
        // With a time of 40000 microseconds and a factor of 4 the camera is set to 10000. A factor
        // of 0 gives 0 instead of a division by zero. Without a set time, stdTicks is used
        // undivided.
        wanted = factor == 0 ? 0 : exposureTiming_.Time / factor;
    }
    uint32_t current = 0;
    if (!usb::TorFEX_GetExposureTime(&current, camera) || current != wanted) {
        current = wanted;
        // The exposure is passed by reference, so currentExposure_ receives the value as
        // ApplyExposure leaves it, which need not be the wanted one.
        if (!ApplyExposure(current)) {
            const uint32_t error = LastError();
            // A busy camera or a failure without an error code does not stop the preparation;
            // currentExposure_ then keeps its earlier value.
            if (error != kErrorBusy && !usb::IsNoError(error)) {
                return error == kErrorNotSupported ? kUnsupported : kRefused;
            }
        } else {
            currentExposure_.store(current);
        }
    } else {
        currentExposure_.store(current);
    }

    if (SelectColorMatrix(params.correctColors) && functions_.Has(usbfn::kColorMatrix)) {
        WriteFunction(usbfn::kColorMatrix, colorMatrixRecord_.data(), uint32_t(colorMatrixRecord_.size()));
    }

    // Host processing serves single acquisitions in mode 1 with a ciCode above 0 only. The
    // decision is made here because the pixel type, the gamma and the Bayer option below all
    // depend on it.
    const bool host = hostPossible && params.mode == 1 && params.ciCode > 0 && params.runas == 0;
    lumxFeature_.SetActive(host);

    if (functions_.Has(usbfn::kReadoutOption)) {
        uint8_t option[2] = {};
        const bool read = ReadFunction(usbfn::kReadoutOption, option, sizeof option);
        if (!read && RealError()) {
            return PreparationError();
        }
        // The option is cleared only when it is set. After a failed read without a real error the
        // buffer still holds zeros, so nothing is written.
        if (le::Get16(option) != 0) {
            const uint8_t zero[2] = {};
            if (!WriteFunction(usbfn::kReadoutOption, zero, sizeof zero) && RealError()) {
                return PreparationError();
            }
        }
    }

    const uint32_t pixelType = UsbPixelType(params, type, Colour(), typeInfo_.BitDepth, host);
    pixelType_.store(pixelType);
    uint8_t pixel[4] = {};
    // The camera is written to only when its pixel type differs or cannot be read.
    if (!ReadFunction(usbfn::kPixelType, pixel, sizeof pixel) || le::Get32(pixel) != pixelType) {
        le::Put32(pixel, pixelType);
        if (!WriteFunction(usbfn::kPixelType, pixel, sizeof pixel) && RealError()) {
            return PreparationError();
        }
    }

    const uint32_t standard = params.mode >= 2 ? StandardResolutionCode(functions_.StandardResolutions(), params.mode) : 0;
    UsbResolutionRecord record = ComputeUsbResolution(params, type, typeInfo_, standard != 0);
    const int32_t gammaState = gammaFeature_.GetGammaState();
    // A camera with a fixed resolution gets no resolution or gamma write here; its own record
    // simply replaces the computed one.
    if (const auto fixed = FixedResolution(functions_.Caps(usbfn::kResolution))) {
        // Modes 0 and 1 take the last branch, and so does mode 9 of type 7.
        record = *fixed;
    } else if (params.mode > 1 && !(params.mode == 9 && type == 7)) {
        ApplyGamma(gammaState);
        // A standard resolution is selected by its code alone; the computed record is not sent,
        // but still ends up in resolution_.
        if (standard != 0) {
            if (!usb::TorFEX_SetStandardRes(standard, camera) && RealError()) {
                return PreparationError();
            }
        } else {
            record.flag = 1;
            const auto bytes = ResolutionBytes(record);
            if (!WriteFunction(usbfn::kResolution, bytes.data(), uint32_t(bytes.size())) && RealError()) {
                return PreparationError();
            }
            // The table's exposure entry was read under the former resolution, so it is fetched
            // again once the new one is set.
            functions_.Reread(camera, usbfn::kExposure);
        }
    } else {
        record.specialCode = 0;
        record.flag = 1;
        const auto bytes = ResolutionBytes(record);
        // Stricter than the branch above: a failed write ends the preparation here even when
        // RealError() would not count it.
        if (!WriteFunction(usbfn::kResolution, bytes.data(), uint32_t(bytes.size()))) {
            return PreparationError();
        }
        functions_.Reread(camera, usbfn::kExposure);
        // Host processing gets gamma state 0 from the camera; otherwise the state read before the
        // resolution change is applied again.
        ApplyGamma(host ? 0 : gammaState);
    }
    resolution_ = record;

    if (!Colour()) {
        SetCommonGain();
    } else {
        // Under host processing the mode counts as 0, which differs from params.mode (1 in that
        // case), so the camera's Bayer option is left alone.
        const int32_t effectiveMode = host ? 0 : params.mode;
        if (effectiveMode == params.mode) {
            ApplyBayerOption(params);
        }
        // Raw frames get neutral gains even when white balance is asked for, so their values stay
        // unbalanced.
        if (params.mode == 0 || (type == 16 && params.mode == 10) || params.bwhitebalance == 0) {
            SetNeutralGains();
        } else {
            SetBalancedGains();
        }
    }

    if (const int32_t references = ApplyReferences(params); references != 0) {
        return references;
    }
    // The procedure and its user value change together under the delivery lock, so a completion
    // cannot pair the old one with the new other. They are reached only when every step above
    // passed.
    std::lock_guard lock(deliveryMutex_);
    complProc_ = params.complProc;
    completionUser_ = params.completionUser;
    return 0;
}

int32_t CamUK::GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    if (!pPars || !pImgInfo) {
        return kNullArgument;
    }
    if (!Opened()) {
        return kNotOpen;
    }
    const puxAcquisParams& params = *pPars;
    const int32_t type = type_.load();
    const bool colour = Colour();
    if (colour && params.mode == 0 && params.ccdtransferCode == kTransferDib) {
        return kNullArgument;
    }
    const uint32_t standard = params.mode >= 2 ? StandardResolutionCode(functions_.StandardResolutions(), params.mode) : 0;
    UsbResolutionRecord record = ComputeUsbResolution(params, type, typeInfo_, standard != 0);
    const std::span<const uint8_t> caps = functions_.Caps(usbfn::kResolution);
    if (const auto fixed = FixedResolution(caps)) {
        resolution_ = *fixed;
        return kNullArgument;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (params.mode == 0 || params.mode == 1) {
        // A negative size becomes 0 first; cast directly, -1 would turn into 4294967295.
        width = uint32_t(std::max<int16_t>(record.width, 0));
        height = uint32_t(std::max<int16_t>(record.height, 0));
        record.flag = 1;
        resolution_ = record;
    } else if (standard != 0) {
        usb::GetStandardResSize(standard, &width, &height);
    } else {
        // This layout is not that of ResolutionBytes: it is 48 bytes long and has the special code
        // at byte 26 instead of 18. The same buffer carries the answer, read below from bytes 24,
        // 28, 44 and 46.
        std::array<uint8_t, kResolutionInfoBytes> info{};
        le::Put16(info.data(), uint16_t(record.x));
        le::Put16(info.data() + 2, uint16_t(record.y));
        le::Put16(info.data() + 4, uint16_t(record.width));
        le::Put16(info.data() + 6, uint16_t(record.height));
        le::Put32(info.data() + 8, record.firstCode);
        le::Put32(info.data() + 12, record.secondCode);
        le::Put16(info.data() + 26, record.specialCode);
        if (!usb::TorFEX_GetCameraResolutionInfo(info.data(), uint32_t(info.size()), index_.load())) {
            return kNullArgument;
        }
        width = le::Get16(info.data() + 44);
        height = le::Get16(info.data() + 46);
        const auto answeredX = int32_t(le::Get16(info.data() + 24));
        const auto answeredWidth = int32_t(le::Get32(info.data() + 28));
        // When the camera answers with another origin or width than asked for, the width is worked
        // out here: origin rounded down to even, width up to a multiple of 4, cut at the limit,
        // then halved. For x 3 and width 10 that is origin 2 and width 12, so 6 pixels; with a
        // limit of 12 the width drops to 8, giving 4.
        if (type == 16 && params.mode == 8 && (answeredX != record.x || answeredWidth != record.width)) {
            const int32_t x2 = record.x & ~1;
            const bool aligned = (record.x & 1) == 0 && record.width % 4 == 0;
            int32_t w2 = aligned ? record.width : (record.width + 3) & ~3;
            const int32_t limit = caps.size() >= 4 ? le::Get16(caps.data() + 2) : 0;
            if (x2 + w2 > limit) {
                w2 = std::max(0, limit - x2) & ~3;
            }
            width = uint32_t(w2 / 2);
        }
    }
    const bool narrow = params.ccdtransferCode == kTransferDib || params.ccdtransferCode == kTransfer8Bit;
    uint32_t channels = 1;
    // Raw images have one channel even on a colour camera; only a monochrome camera with DIB
    // transfer gets the DIB channels.
    if (IsRaw(params, type)) {
        channels = !colour && params.ccdtransferCode == kTransferDib ? uint32_t(PUX_CHANNELS_DIB) : 1;
    } else if (params.ccdtransferCode == kTransferDib) {
        channels = uint32_t(PUX_CHANNELS_DIB);
    } else {
        channels = colour ? 3 : 1;
    }
    pImgInfo->DimX = width;
    pImgInfo->DimY = height;
    // Samples that are not narrow take two bytes whatever the bit depth, so a depth of 12 still
    // means 2 bytes per sample.
    pImgInfo->BitDeepth = narrow ? 8 : typeInfo_.BitDepth;
    pImgInfo->PlaneBytes = narrow ? 1 : 2;
    pImgInfo->Channels = channels;
    return 0;
}

int32_t CamUK::CheckClientPlanes(const puxAcquisParams& params, puxImg** imgList, uint32_t listSize)
{
    puxImgInfo info{};
    // When the image info is refused or does not have three channels there is no plane layout to
    // compare, and the list passes.
    if (GetAcquisitionInfo(&params, &info) != 0 || info.Channels != 3) {
        return 0;
    }
    // The planes must follow each other without a gap: for 1000 x 800 pixels of 2 bytes, green
    // lies 1600000 bytes after red and blue 3200000. The size_t cast keeps the product from being
    // computed in 32 bits.
    const size_t plane = size_t(info.DimX) * info.DimY * info.PlaneBytes;
    for (uint32_t i = 0; i < listSize; ++i) {
        const puxImg* record = imgList[i];
        if (!record) {
            continue;
        }
        const auto* red = static_cast<const uint8_t*>(record->pRed);
        if (record->pGreen != red + plane || record->pBlue != red + 2 * plane) {
            return kPlanesApart;
        }
    }
    return 0;
}

void CamUK::EndDelivery()
{
    std::unique_lock lock(deliveryMutex_);
    // Raising the generation is what makes the work of the former acquisition stale; a worker
    // recognises that by comparing it with the generation it was started for.
    ++generation_;
    running_.store(false);
    deliveryEnded_.notify_all();
    // The wait gives up the lock so that the fetching side can clear fetching_ and signal. The
    // abort is repeated about every 10 ms until that has happened, so returning means that no
    // fetch still writes into a client's buffer.
    while (fetching_) {
        usb::TorFEX_AbortGetImage(index_.load());
        fetchDone_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

int32_t CamUK::StartAcquisition(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    if (!pPars) {
        return kNullArgument;
    }
    const puxAcquisParams& params = *pPars;
    // The checks come before EndDelivery, so a call they reject leaves a running acquisition
    // untouched.
    if (typeInfo_.ColorMask != 0 && params.mode == 0 && params.ccdtransferCode == kTransferDib) {
        return kRawDibOnColour;
    }
    if (imgList) {
        if (const int32_t planes = CheckClientPlanes(params, imgList, listSize); planes != 0) {
            return planes;
        }
    }
    // Must precede the release of the slots and the change of the records, because a fetch under
    // way may still be writing into one of them.
    EndDelivery();
    ReleaseSlots();
    {
        std::lock_guard lock(deliveryMutex_);
        // Records beyond the list's capacity are ignored.
        const uint32_t n = imgList ? std::min(listSize, UsbImageList::kCapacity) : 0;
        clientRecords_.fill(nullptr);
        // Without a list n is 0 and nothing is copied; the array's own start merely serves as a
        // valid source pointer.
        std::copy_n(imgList ? imgList : clientRecords_.data(), n, clientRecords_.begin());
        clientCount_ = n;
        if (imgList) {
            imageList_.AdoptImages(std::span<puxImg* const>(imgList, n));
            sensorOrigin_ = {params.rcsensorBounds[0], params.rcsensorBounds[1]};
            sensorSize_ = {params.rcsensorBounds[2] - params.rcsensorBounds[0],
                           params.rcsensorBounds[3] - params.rcsensorBounds[1]};
        } else {
            imageList_.ReleaseAll();
        }
    }
    // The former acquisition is over and the client's records are replaced by now, so a runas that
    // is turned down below does not bring them back.
    const bool triggered = triggerFeature_.InputType() != 0;
    switch (params.runas) {
    case 0: return triggered ? GrabTriggeredSingle(params) : GrabSingle(params);
    case 1: return triggered ? GrabTriggeredLive(params) : GrabLive(params);
    case 2: return kNotImplemented;
    default: return kFailed;
    }
}

// The image argument is not used; without a client record the frames go to the image slots.
int32_t CamUK::Grab(const puxAcquisParams* pPars, puxImg*) { return StartAcquisition(pPars, nullptr, 0); }

int32_t CamUK::Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    // A null list is accepted only with size 0, and then acts like Grab. Null parameters are left
    // to StartAcquisition to reject.
    if (pPars && !imgList && listSize > 0) {
        return kNullArgument;
    }
    return StartAcquisition(pPars, imgList, listSize);
}

void CamUK::Post(uint32_t message)
{
    {
        // The generation is noted before the message is posted, since the worker may run at once
        // and has to find the one it belongs to. An EndDelivery in between raises generation_ and
        // so makes the posted work stale.
        std::lock_guard lock(deliveryMutex_);
        startedGeneration_ = generation_;
    }
    acquisitionQueue_.Post(message);
}

int32_t CamUK::GrabSingle(const puxAcquisParams& params)
{
    if (!CaptureModeIs(kCaptureSingle, 1) && !SetCaptureMode(kCaptureSingle, 1)) {
        TraceLine("    TorFEX_SetCaptureMode failed!!!!!!!!!!!!\n");
        return kFailed;
    }
    if (const int32_t prepared = PrepareAcquisition(params, false); prepared != 0) {
        return prepared;
    }
    // The parameters are kept only after a successful preparation, so acquisParams_ still
    // describes the last accepted settings after a failure.
    acquisParams_ = params;
    SetProgressProcedure(params.progressProc, params.progressUser);
    const uint32_t exposure = exposureTiming_.Time != ExposureTiming::kNoTime ? exposureTiming_.Time : params.stdTicks;
    // Microseconds become the milliseconds of the progress display: 250000 gives 250. The
    // undivided exposure is used, not the one shortened by the binning factor.
    uint32_t duration = exposure / 1000;
    // Host processing with ciCode 1 adds 10000 ms to the expected duration.
    if (lumxFeature_.Prepare() == 0 && params.mode == 1 && params.ciCode == 1) {
        duration += 10000;
    }
    // During an auto-exposure search the progress duration and display are left alone.
    if (!autoExposureFeature_.Searching()) {
        SetProgressDuration(duration);
        if (params.runas == 0 && params.progressProc) {
            StartProgress();
        }
    }
    Post(kSnapMessage);
    return 0;
}

int32_t CamUK::GrabLive(const puxAcquisParams& params)
{
    if (!CaptureModeIs(kCaptureContinuous, 0) && !SetCaptureMode(kCaptureContinuous, 0)) {
        return kFailed;
    }
    if (const int32_t prepared = PrepareAcquisition(params, false); prepared != 0) {
        return prepared;
    }
    acquisParams_ = params;
    SetProgressProcedure(nullptr, 0);
    // Set before the post, so that the worker finds it when it starts; EndDelivery clears it.
    running_.store(true);
    Post(kLiveMessage);
    return 0;
}

int32_t CamUK::StartTriggered(const puxAcquisParams& params, bool live)
{
    PrepareAcquisition(params, false);
    uint32_t mode = 0;
    uint32_t count = 0;
    const bool known = usb::TorFEX_GetCaptureMode(&mode, &count, index_.load()) != 0;
    // Only the mode is compared here; a camera already in triggered mode keeps its count.
    if ((!known || mode != kCaptureTriggered) && !SetCaptureMode(kCaptureTriggered, 1)) {
        const uint32_t error = LastError();
        TraceLine(live ? "CamUK::GrabTriggeredLive: res = 0x%x,\n" : "CamUK::GrabTriggeredSingle: res = 0x%x,\n", error);
        if (error != kErrorDeviceGone) {
            return kFailed;
        }
    }
    {
        // Stored again because PrepareAcquisition does so only when it succeeds, and its result
        // does not stop a triggered start.
        std::lock_guard lock(deliveryMutex_);
        complProc_ = params.complProc;
        completionUser_ = params.completionUser;
    }
    SetProgressProcedure(nullptr, 0);
    acquisParams_ = params;
    if (live) {
        running_.store(true);
    }
    Post(live ? kTriggeredLiveMessage : kTriggeredSnapMessage);
    return 0;
}

int32_t CamUK::GrabTriggeredSingle(const puxAcquisParams& params) { return StartTriggered(params, false); }
int32_t CamUK::GrabTriggeredLive(const puxAcquisParams& params) { return StartTriggered(params, true); }

int32_t CamUK::ModifyLiveAcquisParams(const puxAcquisParams* pPars, int32_t)
{
    if (!pPars) {
        return kNullArgument;
    }
    // Changes the settings under a live that goes on: nothing is ended or posted, and host
    // processing is kept out. The change code is not used.
    const int32_t prepared = PrepareAcquisition(*pPars, true);
    if (prepared == 0) {
        acquisParams_ = *pPars;
        return 0;
    }
    // The kept parameters go back to the camera; the caller still learns that the new ones failed.
    const int32_t restored = PrepareAcquisition(acquisParams_, true);
    // A failed restore takes precedence: if the new parameters gave 2 and the restore gives 8, the
    // caller gets 8; if the restore works, it gets 2.
    return restored != 0 ? restored : prepared;
}

int32_t CamUK::AbortAcquisition()
{
    EndDelivery();
    // Sent even when no fetch was under way, in which case EndDelivery has sent none.
    usb::TorFEX_AbortGetImage(index_.load());
    live_.store(false);
    uint32_t mode = 0;
    uint32_t count = 0;
    // The camera goes back to single capture unless it is there already. If the mode cannot be
    // read, nothing is set and the abort still returns 0.
    if (usb::TorFEX_GetCaptureMode(&mode, &count, index_.load()) && mode != kCaptureSingle &&
        !SetCaptureMode(kCaptureSingle, 1)) {
        return kFailed;
    }
    return 0;
}

int32_t CamUK::StartMultiShot(uint32_t count, uint32_t start)
{
    {
        std::lock_guard lock(deliveryMutex_);
        // Checking start first keeps the subtraction from wrapping below zero. With 10 records and
        // start 8, a count of 2 fits and 3 does not; a test of start + count would wrap for a huge
        // count and let it pass.
        if (count == 0 || start > clientCount_ || count > clientCount_ - start) {
            return kFailed;
        }
        shotCount_ = count;
        shotStart_ = start;
    }
    Post(kMultiShotMessage);
    return 0;
}

int32_t CamUK::CloseImageTransfer() { return 0; }
// Answers 0 even while a live is running; it does not look at running_.
int32_t CamUK::LiveStatus() { return 0; }

}  // namespace vyk::driver
