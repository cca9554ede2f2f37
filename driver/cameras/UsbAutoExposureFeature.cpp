/*
 * Turns a client's exposure request into the camera's control record, and finds an exposure by
 * measuring a series of six test images in the request's region. Both paths keep the request in
 * one member under the mutex, and Conclude reads region and callback back from there. A search
 * prepares the acquisition, marks itself running, takes the series as single snaps or as two shots
 * of three, and ends in Conclude, which sets and reports the result. While the running flag is
 * set, a further search call returns at once.
 */
#include "driver/cameras/UsbAutoExposureFeature.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbMultiShotRun.h"

#include <cmath>
#include <new>

namespace vyk::driver {

namespace {

constexpr int32_t kFailed = 8;
constexpr int32_t kSearchFailed = 31;
constexpr unsigned kTraceExposureCallback = 124;
constexpr uint32_t kLimitFlag = 0x80000000;
constexpr uint32_t kLimitBits = 0x0FFFFFFF;
constexpr uint32_t kShotImages = 3;
constexpr uint32_t kSnapWaitMs = 10000;

// Compares the switch, the target and the region only; callback and user value play no part in
// what counts as the same request.
bool SameRequest(const puxExpCtrl& a, const puxExpCtrl& b)
{
    return a.bActive == b.bActive && a.targetbrightness == b.targetbrightness && a.roi[0] == b.roi[0] &&
           a.roi[1] == b.roi[1] && a.roi[2] == b.roi[2] && a.roi[3] == b.roi[3];
}

// Milliseconds to wait for a frame of an exposure.
uint32_t WaitFor(uint32_t microseconds)
{
    // The exposure in whole milliseconds plus a fixed ten seconds: 2500000 µs gives 2500 + 10000 =
    // 12500 ms.
    return microseconds / 1000 + kSnapWaitMs;
}

}  // namespace

UsbAutoExposureFeature::Request UsbAutoExposureFeature::Current() const
{
    std::lock_guard lock(mutex_);
    return request_;
}

bool UsbAutoExposureFeature::ControlActive() const
{
    std::lock_guard lock(mutex_);
    return request_.control.bActive != 0;
}

void UsbAutoExposureFeature::ReportExposure(uint32_t exposure)
{
    // Taking a copy frees the non-recursive mutex before the callback runs, so a callback that
    // itself replaces the request does not deadlock.
    const Request request = Current();
    if (request.control.bActive != 0 && request.control.pExpCallback) {
        request.control.pExpCallback(exposure, request.user);
    }
}

// Answers the request as it was before switching off, limit bits included, so that Resume can
// activate it unchanged. With no control active it answers nothing, and Resume then does nothing.
std::optional<UsbAutoExposureFeature::Request> UsbAutoExposureFeature::Suspend()
{
    Request request = Current();
    if (request.control.bActive == 0) {
        return std::nullopt;
    }
    puxExpCtrl off = request.control;
    off.bActive = 0;
    ActivateExposureControl(&off, request.user);
    return request;
}

void UsbAutoExposureFeature::Resume(const std::optional<Request>& suspended)
{
    if (suspended) {
        ActivateExposureControl(&suspended->control, suspended->user);
    }
}

int32_t UsbAutoExposureFeature::ActivateExposureControl(const puxExpCtrl* request, intptr_t user)
{
    if (!request) {
        return kFailed;
    }
    const bool capability = camera_.Functions().Has(usbfn::kAutoExposure);
    // A repeated request is answered without writing to the camera. The mutex must not be held
    // here, as Current and Apply each take it themselves.
    if (SameRequest(Current().control, *request)) {
        return capability ? 0 : kFailed;
    }
    return capability ? Apply(*request, user) : kFailed;
}

int32_t UsbAutoExposureFeature::Apply(const puxExpCtrl& control, intptr_t user)
{
    const bool colour = camera_.Colour();
    UsbGainFeature::GainRecord gains{};
    // Read before the request is stored, so that a failed read leaves the former request in place.
    if (!camera_.gainFeature_.ReadRecord(colour ? UsbGainFeature::kColourChannels : UsbGainFeature::kCommonGain,
                                         gains)) {
        return kFailed;
    }
    bool wasActive;
    {
        // The old state is read and the new one stored under one lock, so wasActive belongs to
        // exactly the request being replaced.
        std::lock_guard lock(mutex_);
        wasActive = request_.control.bActive != 0;
        request_ = {control, user};
    }
    const uint16_t largestLevel = UsbLargestExposureLevel(camera_.Functions().Caps(usbfn::kAutoExposure)).value_or(0);
    std::array<uint8_t, 48> record{};
    record[0] = control.bActive != 0 ? 1 : 0;
    record[3] = 99;
    // The target brightness is a fraction of the largest level, rounded to the nearest whole:
    // level 255 and target 0.5 give 127.5, stored as 128.
    le::Put16(record.data() + 4, uint16_t(std::floor(largestLevel * control.targetbrightness + 0.5)));
    le::Put16(record.data() + 8, uint16_t(control.roi[0]));
    le::Put16(record.data() + 10, uint16_t(control.roi[1]));
    // The request holds two corners, the record a corner and a size: columns 100 to 740 become
    // start 100 and width 640.
    le::Put16(record.data() + 12, uint16_t(control.roi[2] - control.roi[0]));
    le::Put16(record.data() + 14, uint16_t(control.roi[3] - control.roi[1]));
    le::Put32(record.data() + 16, camera_.Resolution().firstCode);
    le::Put32(record.data() + 24, camera_.smallestExposure_);
    const auto active = uint32_t(control.bActive);
    // With its top bit set, bActive also carries the longest exposure in its low 28 bits:
    // 0x80004E20 switches the control on with a limit of 20000. Otherwise the camera's own largest
    // exposure is the limit.
    le::Put32(record.data() + 28, (active & kLimitFlag) != 0 ? active & kLimitBits : camera_.largestExposure_);
    const uint32_t gain = le::Get32(gains.data() + (colour ? 8 : 4));
    le::Put32(record.data() + 32, gain);
    le::Put32(record.data() + 36, gain);
    if (!camera_.WriteFunction(usbfn::kAutoExposure, record.data(), uint32_t(record.size()))) {
        return kFailed;
    }
    if (wasActive && control.bActive == 0) {
        // The camera chose the exposure while the control ran: take it over.
        uint8_t exposure[4] = {};
        if (camera_.ReadFunction(usbfn::kExposure, exposure, sizeof exposure)) {
            const uint32_t value = le::Get32(exposure);
            camera_.currentExposure_.store(value);
            auto& timing = camera_.exposureTiming_;
            // The stored time includes the binning factor, so the camera's value is multiplied by
            // it: 5000 at factor 4 is kept as 20000. A factor of 0 counts as 1, and a time marked
            // as not set stays so.
            if (timing.Time != ExposureTiming::kNoTime) {
                const uint32_t factor =
                    type_info::FindMode(camera_.typeInfo_, camera_.acquisParams_.mode).BinningFactor;
                timing.Time = value * (factor == 0 ? 1 : factor);
            }
        }
        UsbGainFeature::GainRecord reread{};
        camera_.gainFeature_.ReadRecord(colour ? UsbGainFeature::kColourChannels : UsbGainFeature::kCommonGain, reread);
    }
    return 0;
}

void UsbAutoExposureFeature::BeginSearch(const puxAcquisParams& params)
{
    searching_.store(true);
    progress_ = params.progressProc;
    progressUser_ = params.progressUser;
    Progress(0);
}

void UsbAutoExposureFeature::Progress(uint32_t percent)
{
    if (progress_) {
        progress_(percent, 100, progressUser_);
    }
}

uint32_t UsbAutoExposureFeature::ApplyExposure(uint32_t microseconds)
{
    // The setter takes its argument by reference and leaves the applied value in it, hence the
    // local copy.
    uint32_t value = microseconds;
    camera_.ApplyExposure(value);
    return value;
}

// An image without a measurable level counts as level 0. The selected exposure is multiplied by
// the factor for the camera's setter, but the callback and the return value get it unmultiplied:
// 8000 at factor 4 sets 32000 and reports 8000.
uint32_t UsbAutoExposureFeature::Conclude(std::span<puxImg* const> images,
                                          const std::array<uint32_t, kSearchImages>& exposures, uint32_t factor)
{
    const Request request = Current();
    const HistogramRegion region{request.control.roi[0], request.control.roi[1], request.control.roi[2],
                                 request.control.roi[3]};
    std::array<uint32_t, kSearchImages> levels{};
    for (size_t i = 0; i < kSearchImages; ++i) {
        levels[i] = MeasureSearchImage(*images[i], region).value_or(0);
    }
    const uint32_t result = SelectSearchExposure(levels, exposures, SearchFullScale(images[0]->bitmask),
                                                 camera_.smallestExposure_, camera_.largestExposure_);
    camera_.SetExposureTime(result * factor);
    Progress(100);
    if (request.control.pExpCallback) {
        const bool trace = TraceEntryEnabled(kTraceExposureCallback);
        if (trace) {
            TraceLine("(*pExpCallback)(%u,%u)\n", result, unsigned(request.user));
        }
        request.control.pExpCallback(result, request.user);
        if (trace) {
            TraceLine("(*pExpCallback)(%u,%u) : void\n", result, unsigned(request.user));
        }
    }
    return result;
}

int32_t UsbAutoExposureFeature::GetOptimalExposureTime(puxExpCtrl* region, puxAcquisParams* params, intptr_t user)
{
    if (searching_.load()) {
        return 0;
    }
    if (!params || !region) {
        return kFailed;
    }
    {
        // Stored before either search starts, because Conclude takes the region, the callback and
        // the user value from the member and not from parameters.
        std::lock_guard lock(mutex_);
        request_ = {*region, user};
    }
    return multiShot_.load() ? SearchMultiShot(*params) : SearchSingleShot(*params);
}

int32_t UsbAutoExposureFeature::SearchSingleShot(const puxAcquisParams& params)
{
    puxAcquisParams search = params;
    search.runas = 0;
    search.ciCode = 0;
    if (const int32_t result = camera_.PrepareAcquisition(search, true); result != 0) {
        return result;
    }
    // Only now is the search marked as running, so the return above has no flag to clear; from
    // here on each exit must clear it.
    BeginSearch(search);
    auto& timing = camera_.exposureTiming_;
    // The client's time is set aside during the snaps; both the failure path and the successful
    // end put it back.
    const uint32_t saved = timing.Time;
    timing.Time = ExposureTiming::kNoTime;
    const auto fail = [&] {
        camera_.internalSnap_ = false;
        timing.Time = saved;
        searching_.store(false);
        return kSearchFailed;
    };
    puxImgInfo info{};
    if (camera_.GetAcquisitionInfo(&search, &info) != 0) {
        return fail();
    }
    const size_t planeBytes = size_t{info.DimX} * info.DimY * (info.BitDeepth > 8 ? 2 : 1);
    // A DIB row has three bytes per pixel, padded to a multiple of four: 1001 pixels need 3003
    // bytes and take 3004. Three-channel images are three whole planes in one buffer, other
    // layouts a single plane.
    const size_t bytes = info.Channels == PUX_CHANNELS_DIB
                             ? size_t{info.DimY} * ((3 * size_t{info.DimX} + 3) & ~size_t{3})
                             : planeBytes * (info.Channels == 3 ? 3 : 1);
    std::array<puxImg*, kSearchImages> list{};
    // The buffers are members, so the image pointers stay valid until Conclude has measured them.
    // Running out of memory becomes an ordinary search failure instead of an exception reaching
    // the caller.
    try {
        for (size_t i = 0; i < kSearchImages; ++i) {
            buffers_[i].assign(bytes, 0);
            puxImg& image = images_[i];
            image = puxImg{};
            image.Version = 0x56303033;
            image.Bytes = sizeof(puxImg);
            image.dimX = int32_t(info.DimX);
            image.dimY = int32_t(info.DimY);
            image.channels = int32_t(info.Channels);
            image.bytesperPixel = info.BitDeepth > 8 ? 2 : 1;
            image.channelBytes = uint32_t(info.Channels == 3 ? planeBytes : bytes);
            if (info.Channels == 3) {
                image.pRed = buffers_[i].data();
                image.pGreen = buffers_[i].data() + planeBytes;
                image.pBlue = buffers_[i].data() + 2 * planeBytes;
            } else {
                image.pBw = buffers_[i].data();
            }
            list[i] = &image;
        }
    } catch (const std::bad_alloc&) {
        return fail();
    }
    camera_.internalSnap_ = true;
    const auto exposures = SearchExposures(camera_.smallestExposure_, 1);
    for (size_t i = 0; i < kSearchImages; ++i) {
        camera_.SetExposureTime2(exposures[i], 0);
        puxImg* one[1] = {list[i]};
        // The order matters: the snap is started, its event awaited, and only then is the result
        // flag read. Each image is thus finished before the next exposure is set.
        if (camera_.Acquire(&search, one, 1) != 0 || camera_.Event().WaitTimeout(WaitFor(exposures[i])) != 0 ||
            !camera_.ResultFlag()) {
            return fail();
        }
        // Six images report 16, 32 and so on up to 96, which leaves 100 to Conclude.
        Progress(16 * uint32_t(i + 1));
    }
    camera_.internalSnap_ = false;
    const uint32_t factor =
        timing.BinningCorrection ? type_info::FindMode(camera_.typeInfo_, search.mode).BinningFactor : 1;
    // Put back before Conclude sets the found exposure; done afterwards, it would overwrite any
    // time the setter stores.
    timing.Time = saved;
    Conclude(list, exposures, factor == 0 ? 1 : factor);
    // Cleared after Conclude, so a callback that asks for another search while it runs gets 0 at
    // once.
    searching_.store(false);
    return 0;
}

int32_t UsbAutoExposureFeature::SearchMultiShot(const puxAcquisParams& params)
{
    camera_.ReleaseSlots();
    puxAcquisParams search = params;
    if (const int32_t result = camera_.PrepareAcquisition(search, true); result != 0) {
        return result;
    }
    // Six images in the camera's multi-shot are the minimum; with fewer, no search runs, no
    // callback is made and the answer is 0.
    if (UsbMultiShotImages(camera_.Functions().Caps(usbfn::kMultiShot)) <= kSearchImages - 1) {
        return 0;
    }
    BeginSearch(search);
    auto& timing = camera_.exposureTiming_;
    const uint32_t saved = timing.Time;
    const auto fail = [&] {
        timing.Time = saved;
        searching_.store(false);
        return kSearchFailed;
    };
    const uint32_t modeFactor = type_info::FindMode(camera_.typeInfo_, search.mode).BinningFactor;
    const uint32_t factor = modeFactor == 0 ? 1 : modeFactor;
    const auto exposures = SearchExposures(camera_.smallestExposure_, factor);
    std::array<uint32_t, kSearchImages> applied{};
    for (size_t i = 0; i < kSearchImages; ++i) {
        // The shots use the values the setter applied, while Conclude selects from the requested
        // series.
        applied[i] = ApplyExposure(exposures[i]);
    }
    if (!UsbMultiShotRun::PrepareList(camera_, kSearchImages, search)) {
        return fail();
    }
    Progress(20);
    for (uint32_t shot = 0; shot < 2; ++shot) {
        // Shot 0 takes exposures 0 to 2 and shot 1 exposures 3 to 5, with 3 as its offset into the
        // series.
        const std::span<const uint32_t> shotExposures(applied.data() + kShotImages * shot, kShotImages);
        if (!UsbMultiShotRun::Run(camera_, shotExposures, kShotImages * shot)) {
            return fail();
        }
        Progress(shot == 0 ? 60 : 95);
    }
    Conclude(std::span(camera_.ImageList().Records(), kSearchImages), exposures, factor);
    searching_.store(false);
    return 0;
}

}  // namespace vyk::driver
