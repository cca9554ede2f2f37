/*
 * Wraps the pux driver for one application-wide camera controller and tracks the image buffers the
 * driver fills. SetAcqParams prepares the shared acquisition record, CreateImages then allocates
 * snapshot or live buffers according to its run mode, and Acquire hands both to the driver. During
 * live runs, completion and processing indices move round the buffer ring to detect overwriting,
 * while a pending count under queueLock_ balances posted frames against frames taken from the
 * queue. Driver results are mostly passed through one helper that remembers the raw error.
 */
#include "app/camera/CPuxCtrl.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/PuxModeTable.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace pux = vyk::camera::pux;
using vyk::camera::IdHigh;
using vyk::camera::IdLow;

namespace {

constexpr uint32_t kVersionTag = 0x56303033u;  // "300V"
constexpr uint32_t kMaxGainQuery = 0x4D415847u;  // "MAXG"
constexpr uint32_t kFrameSkipSet = 0x53465330u;  // "SFS0"
constexpr uint32_t kFrameSkipGet = 0x53464730u;  // "SFG0"
constexpr int kUnknownDriverType = 1024;

// Atomic because other threads look the wrapper up while it may be published or withdrawn; null
// means there is none.
std::atomic<CPuxCtrl*> g_wrapper{nullptr};

template <class... Args>
void DebugLine(const char* format, Args... args)
{
    // Longer text is cut to 255 characters plus the terminator.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    vyk::platform::debugOutput(text);
}

// The attribute lets the compiler check the arguments from the fourth on against the format in the
// third.
[[gnu::format(printf, 3, 4)]] void LogLine(int level, uint32_t bits, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    C42Log::GetInstance().Write(text, level, bits);
}

// Three 12-byte entries {index, value1, value2} of the frame-skip commands.
struct FrameSkipEntry {
    int32_t index;
    int32_t value1;
    int32_t value2;
};
using FrameSkipRecord = std::array<FrameSkipEntry, 3>;
// The driver receives the entries as one raw block, so they must lie without padding: 3 times 12
// bytes.
static_assert(sizeof(FrameSkipRecord) == 36);

void ResetAcquisitionRecord(puxAcquisParams& acq)
{
    // Clearing comes first because it would also wipe the version tag and size stamped afterwards.
    acq = {};
    acq.Version = kVersionTag;
    acq.Bytes = sizeof(puxAcquisParams);
}

}  // namespace

CPuxCtrl::CPuxCtrl()
{
    ResetAcquisitionRecord(acq_);
}

CPuxCtrl::~CPuxCtrl()
{
    // The driver is shut down before the pixels go, since Acquire gave it pointers into them.
    Exit();
    for (int i = 0; i < kImageCount; ++i)
        FreeImage(i);
    // At process exit the command processor's worker outlives the wrapper: it must find none.
    CPuxCtrl* self = this;
    // Withdraws the pointer just when it still names this object; an instance put in its place by
    // SetInstance stays.
    g_wrapper.compare_exchange_strong(self, nullptr);
}

CPuxCtrl* CPuxCtrl::Create()
{
    static CPuxCtrl wrapper;
    CPuxCtrl* expected = nullptr;
    // An instance already set through SetInstance wins: the exchange fails, and the existing
    // pointer is returned instead of the static one.
    g_wrapper.compare_exchange_strong(expected, &wrapper);
    return g_wrapper.load();
}

CPuxCtrl* CPuxCtrl::GetInstance()
{
    return g_wrapper.load();
}

void CPuxCtrl::SetInstance(CPuxCtrl* wrapper)
{
    g_wrapper.store(wrapper);
}

// Counts the span from the lowest to the highest set bit, gaps included: mask 0xFFC0 has low 6 and
// high 15, which gives 10.
int CPuxCtrl::LowestHighestBit(const puxImg& image)
{
    const uint32_t mask = image.bitmask;
    // Without this exit the loops below would find no set bit and shift beyond the width of the
    // word.
    if (mask == 0)
        return 0;
    int low = 0;
    while (!(mask & (1u << low)))
        ++low;
    int high = 31;
    while (!(mask & (1u << high)))
        --high;
    return high - low + 1;
}

// Shifts driver errors by 1000 for callers while lastError_ keeps the raw code: 45 is stored as 45
// and returned as 1045. A success leaves an earlier error in place.
int CPuxCtrl::Driver(int32_t result)
{
    if (result == 0)
        return 0;
    lastError_ = result;
    return result + 1000;
}

VykCmdProcIF* CPuxCtrl::CmdProc() const
{
    return owner_ ? owner_->GetCmdProc() : GetVykCmdProc();
}

void CPuxCtrl::SetInitValues(uint32_t value1, uint32_t value2)
{
    initValues_[0].store(value1);
    initValues_[1].store(value2);
}

bool CPuxCtrl::IsInitialized()
{
    return initialised_;
}

bool CPuxCtrl::Init()
{
    // Repeated calls after a success do nothing, while a failed start leaves the flag false so
    // that the next call tries again.
    if (!initialised_) {
        uint32_t success = 0;
        const int32_t result =
            pux::puxInit2(&VykCamCB::callback_pux, reinterpret_cast<intptr_t>(this), kInitOptions, &success);
        if (result == 0)
            initialised_ = true;
        else
            lastError_ = result;
    }
    return initialised_;
}

void CPuxCtrl::Exit()
{
    // Runs whether or not Init succeeded. The reset below covers the driver-side state; image
    // buffers and owner_ are left as they are.
    pux::puxExit();
    initialised_ = false;
    cameraCount_ = 0;
    ids_ = {};
    ResetAcquisitionRecord(acq_);
    acqProps_ = {};
    lastError_ = 0;
}

// *count is the capacity of ids on entry and the number copied on return. Success returns that
// same number, whereas a driver error comes back shifted by 1000 with *count set to 0.
int CPuxCtrl::FindCameras(int* count, uint64_t* ids, bool busy)
{
    if (!count || !ids)
        return kPuxBadArgument;
    if (busy)
        return kPuxNotAvailable;
    // The driver takes the capacity of ids_ through this variable and replaces it with the number
    // found.
    cameraCount_ = static_cast<uint32_t>(ids_.size());
    const int result = Driver(pux::puxFindCameras(&cameraCount_, ids_.data()));
    if (result != 0) {
        cameraCount_ = 0;
        *count = 0;
        return result;
    }
    // Bounded by the caller's room as well as by ids_: three cameras found with room for two
    // copies two. A negative capacity copies nothing and is reported as 0.
    const int copied = std::min(*count, static_cast<int>(std::min<uint32_t>(cameraCount_, ids_.size())));
    for (int i = 0; i < copied; ++i)
        ids[i] = ids_[i];
    *count = std::max(copied, 0);
    return *count;
}

int CPuxCtrl::OpenCamera(uint64_t id, CameraTypeInfo* summary)
{
    const int32_t opened = pux::puxOpenCamera(IdLow(id), IdHigh(id));
    // The result -1000 is accepted like 0, so the summary is still read; other non-zero results
    // end the call.
    if (opened != 0 && opened != -1000)
        return Driver(opened);
    return Driver(pux::puxGetCameraTypeSummary(IdLow(id), IdHigh(id), summary));
}

int CPuxCtrl::CloseCamera(uint64_t id)
{
    return Driver(pux::puxCloseCamera(IdLow(id), IdHigh(id)));
}

int CPuxCtrl::GetSerialNumberString(uint64_t id, char* text)
{
    return Driver(pux::puxGetSerialNumberString(IdLow(id), IdHigh(id), text));
}

int CPuxCtrl::SetAcqParams(const CPuxCamRequest& camera, const CPuxImageInfo& info, int appMode, int camType,
                           uint32_t exposureTicks)
{
    const int mode = vyk::camera::DriverModeCode(appMode, camType);
    const int right = info.left + info.width;
    const int bottom = info.top + info.height;
    // Left, top and right must be multiples of 4, but bottom need only be even: left 0 with width
    // 1390 is refused, while top 0 with height 1038 passes. The refusal comes before acq_ is
    // touched, so the previous settings stay intact.
    if (mode < 0 || info.left % 4 != 0 || info.top % 4 != 0 || right % 4 != 0 || bottom % 2 != 0) {
        lastError_ = 8;
        return kPuxBadRegion;
    }
    const int shading = owner_ ? owner_->GetShadingFlags() : 0;
    acq_.runas = camera.live ? 1 : 0;
    acq_.mode = mode;
    acq_.rcsensorBounds[0] = info.left;
    acq_.rcsensorBounds[1] = info.top;
    acq_.rcsensorBounds[2] = right;
    acq_.rcsensorBounds[3] = bottom;
    // Bit 0 of the flags selects the black reference and bit 1 the white one, so a value of 2
    // enables white alone.
    acq_.buseblackref = shading & 1;
    acq_.busewhiteref = (shading >> 1) & 1;
    acq_.bwhitebalance = 1;
    // Reads the runas value assigned above, so this line must stay after it.
    acq_.ciCode = vyk::camera::CiCode(camType, acq_.runas, appMode);
    // Without an owner the camera is treated like a USB one: a requested transfer code becomes
    // 219, or 1 for an owner whose camera is not USB.
    acq_.ccdtransferCode = !camera.transferCode ? 0 : (!owner_ || owner_->IsUsbCam()) ? 219 : 1;
    acq_.notifymask = 0;
    acq_.stdTicks = exposureTicks;
    // The driver keeps this callback together with the wrapper's address, so the wrapper must
    // outlive the acquisition.
    acq_.complProc = &VykCamCB::callback_pux_image;
    acq_.completionUser = reinterpret_cast<intptr_t>(this);
    acq_.progressProc = nullptr;
    acq_.progressUser = 0;
    acq_.frequencyCode = 0;
    return 0;
}

int CPuxCtrl::SetGain(uint64_t id, double gain)
{
    return Driver(pux::puxSetGain(IdLow(id), IdHigh(id), gain));
}

int CPuxCtrl::GetGain(uint64_t id, double* gain)
{
    return Driver(pux::puxGetGain(IdLow(id), IdHigh(id), gain));
}

// A failure yields a usable gain of 1.0 and a code of its own; lastError_ is not updated because
// the call bypasses Driver.
int CPuxCtrl::GetMaxGain(uint64_t id, double* gain)
{
    double value = 1.0;
    if (pux::puxDispose(IdLow(id), IdHigh(id), &value, kMaxGainQuery) != 0) {
        *gain = 1.0;
        return kPuxMaxGainFailed;
    }
    *gain = value;
    return 0;
}

// The three factors go in as the wanted balance and come back as the one the driver reports after
// setting it. If setting fails they keep the caller's values.
int CPuxCtrl::UpdateWhiteBalance(uint64_t id, double* red, double* green, double* blue)
{
    LogLine(LOG_DETAIL, 6, "CPuxCtrl::UpdateWhiteBalance(): balance = %1.3lf, %1.3lf, %1.3lf", *red, *green, *blue);
    const int result = Driver(pux::puxSetImageWhiteBalance(IdLow(id), IdHigh(id), *red, *green, *blue));
    if (result != 0)
        return result;
    return Driver(pux::puxGetCurrentWhiteBalance(IdLow(id), IdHigh(id), red, green, blue));
}

int CPuxCtrl::SetWhiteBalanceFromRect(uint64_t id, const puxRect& rect)
{
    LogLine(LOG_DETAIL, 6, "CPuxCtrl::SetWhiteBalanceFromRect(): top = %d, left = %d, right = %d, bottom = %d",
            rect.top, rect.left, rect.right, rect.bottom);
    return Driver(pux::puxSetWhiteBalanceFromRect(IdLow(id), IdHigh(id), &rect));
}

int CPuxCtrl::SetWhiteBalance(uint64_t id, double red, double green, double blue)
{
    LogLine(LOG_DETAIL, 6, "CPuxCtrl::SetWhiteBalance(): balance = %1.3lf, %1.3lf, %1.3lf", red, green, blue);
    return Driver(pux::puxSetWhiteBalance(IdLow(id), IdHigh(id), red, green, blue));
}

int CPuxCtrl::GetCurrentWhiteBalance(uint64_t id, double* red, double* green, double* blue)
{
    return Driver(pux::puxGetCurrentWhiteBalance(IdLow(id), IdHigh(id), red, green, blue));
}

namespace {

// Translates a driver result into the code the command processor's callback expects; failures
// other than 45 and 46 share the code 1.
int AwbReport(int32_t result)
{
    if (result == 0)
        return 0;
    if (result == 45)
        return 52;
    if (result == 46)
        return 51;
    return 1;
}

}  // namespace

int CPuxCtrl::AwbCalibrationBright(uint64_t id, double* data)
{
    const int32_t result = pux::puxAWBCalibrationBright(IdLow(id), IdHigh(id), data);
    // The callback is told of failures too, before this method returns, so a failed calibration
    // reaches both the command processor and the caller.
    if (VykCmdProcIF* cmdProc = CmdProc())
        cmdProc->callback_awbFromImage(AwbReport(result), data, 0);
    return Driver(result);
}

int CPuxCtrl::AwbCalibrationDark(uint64_t id, double* data)
{
    const int32_t result = pux::puxAWBCalibrationDark(IdLow(id), IdHigh(id), data);
    if (VykCmdProcIF* cmdProc = CmdProc())
        cmdProc->callback_awbFromImage(AwbReport(result), data, 0);
    return Driver(result);
}

int CPuxCtrl::StartAwb(uint64_t id, const double* bright, const double* dark)
{
    // The run starts just when the driver has accepted the calibration data.
    const int result = Driver(pux::puxSetAWBCalibration(IdLow(id), IdHigh(id), bright, dark));
    if (result != 0)
        return result;
    return Driver(pux::puxStartAWB(IdLow(id), IdHigh(id), 15, &VykCamCB::callback_pux_progress, this));
}

int CPuxCtrl::SetExposureTime(uint64_t id, double* milliseconds, bool keepBrightness)
{
    // The answer is a time, not a status, and so cannot go through Driver directly. A request of
    // 12.3456 ms is sent as 12346 microseconds; an answer of 12350 writes 12.35 back, and an
    // answer of 0 is turned into error 3, returned as 1003.
    const auto micro = static_cast<uint32_t>(std::lround(*milliseconds * 1000.0));
    const int32_t answer = pux::puxSetExposureTime2(IdLow(id), IdHigh(id), micro, keepBrightness ? 1 : 0);
    // The driver answers the microseconds it set, 0 when it found no camera.
    if (answer == 0)
        return Driver(3);
    *milliseconds = answer / 1000.0;
    return 0;
}

int CPuxCtrl::Acquire(uint64_t id, int count)
{
    const int runAs = acq_.runas;
    // snapshot_ was fixed by CreateImages, while runas can have changed since. A mismatch is
    // written to the debug output but does not stop the call.
    if (snapshot_) {
        list_[0] = &images_[kSnapshotRecord];
        count = 1;
        if (runAs != 0 && runAs != 4)
            DebugLine("ERROR 1: CPuxCtrl::Acquire(Cnt=%d), runas=%d,\n", count, runAs);
    } else {
        // The list refers to the wrapper's own records, so a larger request is cut to the number
        // of live records that exist.
        count = std::clamp(count, 0, kLiveCount);
        for (int i = 0; i < count; ++i)
            list_[i] = &images_[i];
        if (runAs == 0 || runAs == 4)
            DebugLine("ERROR 2: CPuxCtrl::Acquire(Cnt=%d), runas=%d,\n", count, runAs);
    }
    LogLine(LOG_DETAIL, 0x20, "Acquire():                    call 'puxAcquire(runas =%i, mode =%i, nCnt =%i)'...",
            runAs, acq_.mode, count);
    DebugLine("CPuxCtrl::Acquire(Cnt=%d)\n", count);
    // Both indices start at the last buffer, so buffer 0 is the next in the ring: with 8 buffers
    // they start at 7. This must precede puxAcquire, because frames may complete before that call
    // returns.
    completion_.store(count - 1);
    processing_.store(count - 1);
    bufferCount_.store(count);
    overwritten_.store(false);
    const int32_t result = pux::puxAcquire(IdLow(id), IdHigh(id), &acq_, list_.data(), static_cast<uint32_t>(count));
    if (result != 0)
        LogLine(LOG_WARNING, C42Log::kAllDetailBits,
                "Acquire():                    ## 'puxAcquire()' failed (puxSDK error =%i) ##", result);
    return Driver(result);
}

// The driver completes frames on its own threads while it holds its delivery lock, and the
// completion asks this queue: the abort, which waits for that delivery, runs outside the queue
// lock, with the queue stopped before and after it.
void CPuxCtrl::AbortAcquisition(uint64_t id)
{
    {
        const std::lock_guard lock(queueLock_);
        queueStopped_ = true;
    }
    const int32_t result = pux::puxAbortAcquisition(IdLow(id), IdHigh(id));
    const std::lock_guard lock(queueLock_);
    // Stores the raw result even when it is 0, so a successful abort erases an earlier error.
    lastError_ = result;
    // A completion arriving during the abort may have lifted the stop through IsQueueStopped, so
    // it is set again.
    queueStopped_ = true;
}

int CPuxCtrl::ModifyLiveAcquisParams(uint64_t id)
{
    return Driver(pux::puxModifyLiveAcquisParams(IdLow(id), IdHigh(id), &acq_));
}

int CPuxCtrl::SetFrameSkip(uint64_t id, int32_t value1, int32_t value2)
{
    // The same pair goes into all three indexed entries, which is why GetFrameSkip can answer from
    // entry 0.
    FrameSkipRecord record{{{0, value1, value2}, {1, value1, value2}, {2, value1, value2}}};
    return Driver(pux::puxDispose(IdLow(id), IdHigh(id), record.data(), kFrameSkipSet));
}

int CPuxCtrl::GetFrameSkip(uint64_t id, int32_t* value1, int32_t* value2)
{
    FrameSkipRecord record{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
    const int result = Driver(pux::puxDispose(IdLow(id), IdHigh(id), record.data(), kFrameSkipGet));
    if (result != 0)
        return result;
    *value1 = record[0].value1;
    *value2 = record[0].value2;
    return 0;
}

// Joins four points with straight lines: 0 gives 5, 1/3 gives 1, 0.5 gives a, and 1 gives 0.2.
// With a = 0.512, an input of 0.75 lies halfway along the last line and gives 0.356. The pieces
// meet at their borders, and input outside 0 to 1 is extended along the nearest line, not clamped.
double CPuxCtrl::GammaToDriver(double x)
{
    const double a = (owner_ && owner_->IsUsbCam()) ? 0.512 : 0.42464;
    if (x < 1.0 / 3.0)
        return (x - 5.0 * (x - 1.0 / 3.0)) / (1.0 / 3.0);
    if (x < 0.5)
        return (a * (x - 1.0 / 3.0) - (x - 0.5)) / (1.0 / 6.0);
    return 2.0 * (0.2 * (x - 0.5) - a * (x - 1.0));
}

int CPuxCtrl::ActivateGammaProcessing(uint64_t id, double value)
{
    const puxGamma gamma{1, GammaToDriver(value)};
    return Driver(pux::puxActivateGammaProcessing(IdLow(id), IdHigh(id), &gamma));
}

int CPuxCtrl::SetColorBalance(uint64_t id, double red, double green, double blue)
{
    const double factors[3] = {red, green, blue};
    for (double factor : factors)
        if (!(factor >= -1.0 && factor <= 1.0))
            return kPuxBadArgument;
    return Driver(pux::puxSetColorBalance(IdLow(id), IdHigh(id), factors, 1));
}

int CPuxCtrl::ActivateSaturationControl(uint64_t id, double value)
{
    // Values within 0.00001 of zero switch the control off; larger ones are clamped rather than
    // refused, so 1.7 is sent as 1.0.
    const puxSaturation saturation{std::fabs(value) >= 0.00001 ? 1 : 0, std::clamp(value, -1.0, 1.0)};
    return Driver(pux::puxActivateSaturationControl(IdLow(id), IdHigh(id), &saturation));
}

int CPuxCtrl::GetFoundCount(int kind)
{
    return (kind == 0 || kind == 2) ? static_cast<int>(cameraCount_) : 0;
}

int CPuxCtrl::GetCameraTypeRaw(uint64_t id)
{
    return pux::puxGetCameraType(IdLow(id), IdHigh(id));
}

int CPuxCtrl::GetCameraType(uint64_t id)
{
    // A type the mapping does not know is returned as 0, with 1024 left in lastError_ to tell the
    // reason.
    const int type = vyk::camera::MapDriverType(GetCameraTypeRaw(id));
    if (type == 0)
        lastError_ = kUnknownDriverType;
    return type;
}

// Bit 0x20 of the selector reads the versions from the data and bit 0x10 from the camera; the low
// bits pick the part. On success, words must have room for five values: major, minor, year, month
// and day.
int CPuxCtrl::GetFirmwareVersions(uint64_t id, int selector, uint32_t* words, int camType)
{
    // A selector without a source defaults to the camera: 2 becomes 18, which reads the camera and
    // picks part 1.
    if (selector < 16)
        selector += 16;
    std::array<puxVersion, 3> parts{};
    if (selector & 0x20) {
        uint32_t mask[2] = {7, static_cast<uint32_t>(parts.size())};
        const int32_t result = pux::puxGetFirmwareVersionFromData2(IdLow(id), IdHigh(id), parts.data(), mask);
        if (result != 0) {
            lastError_ = result;
            return kPuxDataVersionFailed;
        }
    }
    // With both source bits set this second read goes into the same array, so the camera's
    // versions take precedence over those from the data.
    if (selector & 0x10) {
        uint32_t mask[2] = {7, static_cast<uint32_t>(parts.size())};
        const int32_t result = pux::puxGetFirmwareVersionFromCamera2(IdLow(id), IdHigh(id), parts.data(), mask);
        // Result 31 from a type 3 camera is tolerated; the call then reports what parts holds,
        // which is zero unless one of the reads filled it.
        if (result != 0 && !(result == 31 && camType == 3)) {
            lastError_ = result;
            return kPuxCameraVersionFailed;
        }
    }
    int part;
    // The highest low bit wins: 0x4 or 0x8 selects part 2 even when 0x1 or 0x2 is set too.
    if (selector & 0xC)
        part = 2;
    else if (selector & 0x2)
        part = 1;
    else if (selector & 0x1)
        part = 0;
    else {
        lastError_ = kPuxNotAvailable;
        return kPuxBadArgument;
    }
    if (!words)
        return kPuxBadArgument;
    const puxVersion& version = parts[part];
    words[0] = version.major;
    words[1] = version.minor;
    words[2] = version.year;
    words[3] = version.month;
    words[4] = version.day;
    return 0;
}

int CPuxCtrl::GetAcquisitionInfo(uint64_t id, uint32_t* words)
{
    puxImgInfo info{};
    const int result = Driver(pux::puxGetAcquisitionInfo(IdLow(id), IdHigh(id), &acq_, &info));
    if (result != 0)
        return result;
    const uint32_t copied[5] = {info.DimX, info.DimY, info.BitDeepth, info.PlaneBytes, info.Channels};
    if (words)
        std::copy(std::begin(copied), std::end(copied), words);
    // A mode without properties leaves acqProps_ zeroed but does not fail the call; the owner
    // receives the image dimensions either way.
    GetImgInfo(id, acq_.mode, &acqProps_);
    if (owner_)
        owner_->SetAcqParams(copied, &acqProps_);
    return 0;
}

// Searches the camera's type summary for the first entry with the given mode. A failed summary
// call ends like a missing mode, with a zeroed record.
int CPuxCtrl::GetImgInfo(uint64_t id, int modeKey, AcqModeProps* record)
{
    auto summary = std::make_unique<CameraTypeInfo>();
    const int result = Driver(pux::puxGetCameraTypeSummary(IdLow(id), IdHigh(id), summary.get()));
    if (result == 0)
        for (const AcqModeProps& props : summary->AcqProps)
            if (props.AcqModeId == modeKey) {
                *record = props;
                return 0;
            }
    LogLine(LOG_WARNING, C42Log::kAllDetailBits,
            "GetImgInfo():                 ## no acquistion properties for acq mode ##");
    *record = {};
    return kPuxNotAvailable;
}

puxImg* CPuxCtrl::GetLiveBuffers()
{
    return snapshot_ ? &images_[kSnapshotRecord] : &images_[0];
}

void CPuxCtrl::SetRunqMode(int mode)
{
    // A refused value leaves the previous mode in force. An accepted one just changes acq_, so the
    // driver learns of it when Acquire or ModifyLiveAcquisParams passes the record.
    if (mode == 0 || mode == 1 || mode == 5)
        acq_.runas = mode;
    else
        LogLine(LOG_WARNING, C42Log::kAllDetailBits, "SetRunqMode():                 ## 'nMode' invalid ##");
}

int CPuxCtrl::GetRunqMode()
{
    return acq_.runas;
}

int CPuxCtrl::SetColorMode(int mode)
{
    if (mode >= 0 && mode <= 3)
        acq_.correctColors = mode;
    return 0;
}

int CPuxCtrl::GetLastError(bool clear)
{
    // Answers the raw code, without the offset of 1000 that Driver adds to its return value.
    const int error = lastError_;
    if (clear)
        lastError_ = 0;
    return error;
}

void CPuxCtrl::FreeImage(int index)
{
    pixels_[index].reset();
    // The plane pointers refer into the released block, so they are cleared with it.
    images_[index].pBw = images_[index].pRed = images_[index].pGreen = images_[index].pBlue = nullptr;
}

bool CPuxCtrl::MakeImage(int index, const CPuxImageInfo& info)
{
    // Releasing first means that a failure below leaves the record without pixels instead of with
    // a buffer of the old geometry.
    FreeImage(index);
    puxImg& image = images_[index];
    image = {};
    image.Version = kVersionTag;
    image.Bytes = sizeof(puxImg);
    image.dimX = info.width;
    image.dimY = info.height;
    image.channels = info.channels;
    // Rounds up to whole bytes: 8 bits take one byte, 10 to 14 bits take two.
    const int bytesPerSample = (info.bits + 7) / 8;
    if (info.bits <= 8)
        image.bitmask = 255;
    else if (info.bits <= 10)
        image.bitmask = 1023;
    else if (info.bits <= 12)
        image.bitmask = 4095;
    else if (info.bits <= 14)
        image.bitmask = 0x3FFF;
    else
        return false;
    if (info.width <= 0 || info.height <= 0)
        return false;
    const auto height = static_cast<size_t>(info.height);
    const auto width = static_cast<size_t>(info.width);
    size_t plane = 0;
    int planes = 1;
    // Rows are padded in samples: to 4 for one channel, to 2 for separate colour planes and to 4
    // for interleaved colour. A width of 1390 gives 1392, 1390 and 4172 samples respectively; the
    // sample size is multiplied in afterwards.
    if (info.channels == 1)
        plane = height * ((width + 3) & ~size_t{3});
    else if (info.channels == 3) {
        plane = height * ((width + 1) & ~size_t{1});
        planes = 3;
    } else if (info.channels == PUX_CHANNELS_DIB)
        plane = height * ((3 * width + 3) & ~size_t{3});
    else {
        LogLine(LOG_WARNING, C42Log::kAllDetailBits, "CreateImage():             ## invalid channel specification ##");
        return false;
    }
    plane *= static_cast<size_t>(bytesPerSample);
    // channelBytes is a 32-bit field, so a plane it could not express is refused.
    if (plane > UINT32_MAX)
        return false;
    // The block is zero-filled, and exhausted memory shows up as null instead of an exception.
    pixels_[index].reset(new (std::nothrow) uint8_t[plane * planes]());
    uint8_t* data = pixels_[index].get();
    if (!data)
        return false;
    image.channelBytes = static_cast<uint32_t>(plane);
    if (planes == 3) {
        // The planes lie back to back in one allocation with red at its start, the address
        // BufferIndex compares for three-channel images.
        image.pRed = data;
        image.pGreen = data + plane;
        image.pBlue = data + 2 * plane;
    } else
        image.pBw = data;
    return true;
}

bool CPuxCtrl::CreateImages(const CPuxImageInfo& info)
{
    // Headers kept from an earlier run may name pixel planes that MakeImage is about to release.
    liveHeaders_.Forget();
    // The run mode must be set before this call: it decides between the live buffers and the
    // single snapshot record, and Acquire follows the choice stored in snapshot_.
    const int runAs = acq_.runas;
    if (runAs != 0 && runAs != 4) {
        vyk::platform::debugOutput("CPuxCtrl::CreateImages -> Memory for Live\n");
        snapshot_ = false;
        bool made = false;
        for (int i = 0; i < kLiveCount; ++i)
            if (!(made = MakeImage(i, info)))
                break;
        return made;
    }
    vyk::platform::debugOutput("CPuxCtrl::CreateImages -> Memory for Snap\n");
    snapshot_ = true;
    return MakeImage(kSnapshotRecord, info);
}

int CPuxCtrl::GetBlackRef(uint64_t id, puxProgressProc progress, intptr_t user)
{
    return Driver(pux::puxGetBlackRef(IdLow(id), IdHigh(id), progress, user));
}

int CPuxCtrl::GetWhiteRef(uint64_t id, int32_t exposureTicks, puxProgressProc progress, intptr_t user)
{
    return Driver(pux::puxGetWhiteRef(IdLow(id), IdHigh(id), exposureTicks, progress, user));
}

// Fetches a reference in two driver calls, first its length and then its bytes. Both outputs must
// be empty on entry so that no earlier buffer is lost, and they are assigned after both calls have
// succeeded.
int CPuxCtrl::SaveReference(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data, LengthQuery query,
                            SaveCall save)
{
    if (!length || !data || *length != 0 || *data)
        return kPuxBadArgument;
    uint32_t size = 0;
    const int result = Driver(static_cast<int32_t>(query(IdLow(id), IdHigh(id), &size)));
    if (result != 0)
        return result;
    // A reported length of 0 still allocates one byte, so the save call gets a valid pointer.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size : 1]());
    if (!buffer)
        return kPuxNoMemory;
    const int saved = Driver(save(IdLow(id), IdHigh(id), buffer.get()));
    if (saved != 0)
        return saved;
    *length = size;
    *data = std::move(buffer);
    return 0;
}

int CPuxCtrl::SaveBlackRef(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data)
{
    return SaveReference(id, length, data, pux::puxGetBlackRefLength, pux::puxSaveBlackRef);
}

int CPuxCtrl::GetWhiteTable(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data)
{
    return SaveReference(id, length, data, pux::puxGetWhiteRefLength, pux::puxGetWhiteTable);
}

int CPuxCtrl::RestoreBlackRef(uint64_t id, uint32_t length, const void* data)
{
    // The length is checked for zero but not passed on: the driver receives the pointer alone, so
    // the data must be a complete table.
    if (length == 0 || !data)
        return kPuxBadArgument;
    return Driver(pux::puxRestoreBlackRef(IdLow(id), IdHigh(id), data));
}

int CPuxCtrl::SetWhiteTable(uint64_t id, uint32_t length, const void* data)
{
    if (length == 0 || !data)
        return kPuxBadArgument;
    return Driver(pux::puxSetWhiteTable(IdLow(id), IdHigh(id), data));
}

int CPuxCtrl::ActivateTriggerIn(uint64_t id, int32_t settings)
{
    return Driver(pux::puxActivateTriggerIn(IdLow(id), IdHigh(id), settings));
}

int CPuxCtrl::ActivateTriggerOut(uint64_t id, const puxTriggerOut& settings)
{
    const puxTriggerOut copy = settings;
    return Driver(pux::puxActivateTriggerOut(IdLow(id), IdHigh(id), &copy));
}

int CPuxCtrl::SetTriggerOut(uint64_t id, const puxTriggerOut& settings)
{
    return Driver(pux::puxSetTriggerOut(IdLow(id), IdHigh(id), &settings));
}

int CPuxCtrl::GetTriggerOut(uint64_t id, bool* on)
{
    puxTriggerOut word{};
    const int result = Driver(pux::puxGetTriggerOut(IdLow(id), IdHigh(id), &word));
    if (result == 0 && on)
        *on = word.condition[0] != 0;
    return result;
}

int CPuxCtrl::UpdateFirmware(uint64_t id)
{
    uint32_t status[2] = {7, 0};
    return Driver(pux::puxUpdateFirmware2(IdLow(id), IdHigh(id), nullptr, 0, status));
}

int CPuxCtrl::SetPeltier(uint64_t id, uint32_t level, uint8_t on)
{
    return Driver(pux::puxSetPeltier(IdLow(id), IdHigh(id), level, on));
}

int CPuxCtrl::ActivatePeltier(uint64_t id, uint8_t on)
{
    return Driver(pux::puxActivatePeltier(IdLow(id), IdHigh(id), on));
}

// Finds the ring position of a record, first by address and then by pixel plane. A miss answers
// the number of buffers searched, which callers recognise as an index outside the ring.
int CPuxCtrl::BufferIndex(const puxImg* image, bool logMissing) const
{
    // The driver rewrites the fields of our records while it fills them, so one of ours is
    // known by its address and the others by their plane against the pixels we allocated,
    // never by the fields of our records.
    const int count = std::min(bufferCount_.load(), kImageCount);
    for (int i = 0; image && i < count; ++i) {
        if (image == &images_[i])
            return i;
    }
    const puxImg header = image ? liveHeaders_.Read(image) : puxImg{};
    // Matches the layout from MakeImage, where pRed or pBw is the start of the allocation.
    const void* plane = header.channels == 3 ? header.pRed : header.pBw;
    for (int i = 0; plane && i < count; ++i) {
        if (pixels_[i].get() == plane)
            return i;
    }
    if (logMissing)
        LogLine(LOG_DETAIL, 6, "PuxCtrl GetBufferIndex()\t\t\t*** no coresponding image found in buffer!!!");
    return count;
}

// Steps forward round the ring. With 8 buffers, 6 to 1 is 3 steps, and equal indices count as a
// full round of 8, not 0.
int CPuxCtrl::Distance(int from, int to) const
{
    return from < to ? to - from : to - from + bufferCount_.load();
}

bool CPuxCtrl::IsBufferIndexValid(const puxImg* image)
{
    return BufferIndex(image, false) < bufferCount_.load();
}

void CPuxCtrl::SetCompletionIndex(const puxImg* image)
{
    const int count = bufferCount_.load();
    if (count < 2)
        return;
    const int index = BufferIndex(image, true);
    if (index >= count) {
        DebugLine("FATAL: SetCompletionIndex: cbIdx=%d, BufCnt=%d,\n", index, count);
        overwritten_.store(true);
        return;
    }
    const int proc = processing_.load();
    // A normal step brings completion closer to the buffer being processed. With 8 buffers,
    // processing at 3 and completion at 1, moving to 2 shortens the distance from 2 to 1. Moving
    // on to 3 makes it 8, which means the driver has written over the buffer in use.
    if (Distance(index, proc) >= Distance(completion_.load(), proc))
        overwritten_.store(true);
    completion_.store(index);
}

// Answers true when the image is in danger of being overwritten or is not one of the buffers. With
// fewer than two buffers there is no ring to watch.
bool CPuxCtrl::SetProcessingIndex(const puxImg* image)
{
    const int count = bufferCount_.load();
    if (count < 2)
        return false;
    const int index = BufferIndex(image, true);
    if (index >= count) {
        DebugLine("FATAL: SetProcessingIndex: ProcIdx=%d, BufCnt=%d,\n", index, count);
        overwritten_.store(true);
        return true;
    }
    processing_.store(index);
    // At least four buffers of lead clear an earlier overwrite mark. With 8 buffers and completion
    // at 2, processing 7 leaves 5 and passes, while processing 5 leaves 3 and answers true.
    if (Distance(completion_.load(), index) >= 4) {
        overwritten_.store(false);
        return false;
    }
    return true;
}

bool CPuxCtrl::IsBufferOverwritten(const puxImg* image)
{
    const int count = bufferCount_.load();
    if (count < 2)
        return false;
    const int index = BufferIndex(image, true);
    if (index >= count) {
        DebugLine("FATAL: IsBufferOverwritten: cbIdx=%d, ProcIdx=%d, BufCnt=%d,\n", completion_.load(), index,
                  count);
        overwritten_.store(true);
        return false;
    }
    // The distance is measured from the stored processing index, not from the image passed in, so
    // SetProcessingIndex must have run for this image first. The stored mark also catches an
    // overwrite whose distance has since grown again.
    return Distance(completion_.load(), processing_.load()) < 4 || overwritten_.load();
}

// Answers true when a frame may be queued, and counts it as pending; false means the queue is
// stopped and the frame is to be dropped. HandleLiveImageFromQueue takes the count down again.
bool CPuxCtrl::IsQueueStopped()
{
    const std::lock_guard lock(queueLock_);
    if (queueStopped_) {
        // The stop is lifted once the pending frames have drained. If the count has risen above
        // the last one recorded, or had stalled there, the counters restart from zero. With 2
        // pending, 2 recorded and no stall, frames are refused until both have been taken out.
        if (pending_ == 0)
            queueStopped_ = false;
        else if (pending_ > lastPending_ || unchanged_ != 0) {
            pending_ = lastPending_ = unchanged_ = 0;
            queueStopped_ = false;
        }
        if (queueStopped_)
            return false;
    }
    ++pending_;
    return true;
}

puxImg* CPuxCtrl::KeepLiveHeader(const puxImg& record)
{
    return liveHeaders_.Keep(record);
}

puxImg CPuxCtrl::LiveHeader(const puxImg* posted) const
{
    return liveHeaders_.Read(posted);
}

bool CPuxCtrl::HandleLiveImageFromQueue(const puxImg* image)
{
    {
        const std::lock_guard lock(queueLock_);
        if (queueStopped_) {
            if (pending_ > 0) {
                // Skipped images are counted down as well; otherwise the stop could not be lifted
                // by draining.
                --pending_;
                DebugLine("CPuxCtrl::HandleLiveImageFromQueue: ##### SKIP image: stopped=%d, pending=%d,\n", 1,
                          pending_);
            } else
                vyk::platform::debugOutput("# case ALPHA in HandleLiveImageFromQueue()\n");
            return false;
        }
        if (pending_ > 0) {
            --pending_;
            // Watches for a backlog that stays at the same non-zero value. After 50 such calls in
            // a row the next one sets pending_ to 0, and any other value restarts the watch.
            if (pending_ != 0 && pending_ == lastPending_) {
                if (unchanged_ < 50)
                    ++unchanged_;
                else
                    unchanged_ = pending_ = 0;
            } else
                unchanged_ = 0;
            lastPending_ = pending_;
        }
    }
    // A frame that passes the queue check must still belong to the current buffers, since it may
    // have been posted before they were replaced.
    return IsBufferIndexValid(image);
}
