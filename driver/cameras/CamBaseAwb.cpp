// The camera message worker and the white-balance (AWB) calibration of the camera base class.

#include "driver/api/AwbTestImage.h"
#include "driver/api/CallbackTrace.h"
#include "driver/api/CameraServices.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/PuxImpl.h"
#include "driver/api/timing.h"
#include "driver/cameras/AwbAnswerRoute.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace vyk::driver {

namespace {

constexpr int32_t kNotAvailable = 3;
constexpr int32_t kNoMeasurement = 4;
constexpr int32_t kNullArgument = 8;
constexpr int32_t kRefusedDuringAcquisition = 10;
constexpr int32_t kGrabUnderWay = 11;
constexpr int32_t kBusy = 22;
constexpr int32_t kGaveUp = 31;
constexpr int32_t kTooDark = 51;
constexpr int32_t kTooBright = 52;
constexpr int32_t kShorter = '-';
constexpr int32_t kLonger = '.';

constexpr uint32_t kCalibrationSteps = 25;
constexpr int kAttempts = 3;
constexpr double kShortestSeconds = 0.000001;
constexpr double kLongestSeconds = 3.0;
constexpr uint32_t kWorkerRunning = 2;
constexpr uint32_t kMeasuredQuality = 100;
constexpr uint32_t kColorMaskUnknown = 0x7FFFFFFF;
constexpr uint32_t kColorMaskOfUnknown = 6;

constexpr unsigned kTraceAwbImage = 125;
constexpr unsigned kTraceAwbCallback = 126;

constexpr const char* kStepNames[] = {"BrightCalib", "DarkCalib", "Values"};

}  // namespace

bool TraceExitEnabled(unsigned bit)
{
    const PuxImpl* pux = PuxImpl::Instance();
    return pux && pux->TraceExit(bit);
}

bool TraceEntryEnabled(unsigned bit)
{
    const PuxImpl* pux = PuxImpl::Instance();
    return pux && pux->TraceEnter(bit);
}

void MakeAwbLumxImage(const puxImg& image, uint32_t bits, LUMX_IMAGE& out)
{
    out = LUMX_IMAGE{};
    ConvertPuxImgToLumxImage(image, out);
    out.BitsPerSample = bits;
    out.CameraClass = uint32_t(image.colorMask) == kColorMaskUnknown ? kColorMaskOfUnknown : uint32_t(image.colorMask);
    out.Attribute2 = 1;
    out.ColourFlag = 1;
}

template <uint32_t Step>
int32_t PUX_STDCALL AwbGrabCompletionProc(int32_t status, puxImg* image, intptr_t user)
{
    auto* camera = reinterpret_cast<CamBase*>(user);
    return camera ? camera->OnAwbGrabComplete(status, image, Step) : 1;
}

template int32_t PUX_STDCALL AwbGrabCompletionProc<kAwbBrightStep>(int32_t, puxImg*, intptr_t);
template int32_t PUX_STDCALL AwbGrabCompletionProc<kAwbDarkStep>(int32_t, puxImg*, intptr_t);
template int32_t PUX_STDCALL AwbGrabCompletionProc<kAwbValuesStep>(int32_t, puxImg*, intptr_t);

void AwbValuesCallback(int32_t code, const double* values, double quality, intptr_t user)
{
    awb_answer_route::Deliver(user, code, values, uint32_t(std::clamp(quality, 0.0, double(UINT32_MAX))));
}

int32_t CameraMessageHandler(int32_t code, void* user)
{
    return user ? static_cast<CamBase*>(user)->OnMessage(uint32_t(code)) : 0;
}

int32_t CamBase::StartMessageWorker()
{
    if (messageQueue_.Start(&CameraMessageHandler, this) != 0) {
        return 2;
    }
    const intptr_t ticket = awb_answer_route::Open(this);
    intptr_t previous = 0;
    {
        std::lock_guard lock(awbMutex_);
        previous = std::exchange(awbTicket_, ticket);
    }
    awb_answer_route::Close(previous);
    return 0;
}

int32_t CamBase::StopMessageWorker()
{
    // A calibration waiting for its measurement ends first, so the worker can stop in time.
    {
        std::lock_guard lock(awbMutex_);
        awb_.stopping = true;
    }
    awbWake_.notify_all();
    const int stopped = messageQueue_.Stop(true);
    // An estimate still out is never answered to this camera: its ticket goes, and with it
    // every measurement the worker waited for.
    intptr_t ticket = 0;
    {
        std::lock_guard lock(awbMutex_);
        ticket = std::exchange(awbTicket_, 0);
    }
    awb_answer_route::Close(ticket);
    {
        std::lock_guard lock(awbMutex_);
        awb_.measurements.clear();
        awb_.stopping = false;
    }
    return stopped == 0 ? 0 : kRefusedDuringAcquisition;
}

TKThreadedMessageQueue* CamBase::GetMessageQueue(uint32_t) { return &messageQueue_; }

int32_t CamBase::OnMessage(uint32_t code)
{
    uint32_t step = 0;
    switch (code) {
    case kAwbBrightMessage: step = kAwbBrightStep; break;
    case kAwbDarkMessage: step = kAwbDarkStep; break;
    case kAwbValuesMessage: step = kAwbValuesStep; break;
    default: return 0;
    }
    const int32_t result = RunAwbCalibration(step);
    std::lock_guard lock(awbMutex_);
    awb_.outcome = result;
    if (step != kAwbValuesStep) {
        ++awb_.calibrationsHandled;
    }
    return result;
}

int32_t CamBase::SendCalibration(uint32_t message, uint32_t step, double* out)
{
    if (!out) {
        return kNullArgument;
    }
    if (acquisitionState_.load() != 0) {
        return kRefusedDuringAcquisition;
    }
    // Without a worker nobody would answer; a worker stopped meanwhile releases the sender.
    if (uint32_t(messageQueue_.GetStatus()) != kWorkerRunning) {
        return kNotAvailable;
    }
    uint32_t handled = 0;
    {
        std::lock_guard lock(awbMutex_);
        awb_.callback = nullptr;
        awb_.context = nullptr;
        awb_.maxSteps = kCalibrationSteps;
        handled = awb_.calibrationsHandled;
    }
    GetMessageQueue(message)->PostAndWait(message);
    std::lock_guard lock(awbMutex_);
    if (awb_.calibrationsHandled == handled) {
        return kNotAvailable;
    }
    std::memcpy(out, awbSets_[step].data(), sizeof(AwbValues));
    return awb_.outcome;
}

int32_t CamBase::AWBCalibrationBright(double* awbValues)
{
    return SendCalibration(kAwbBrightMessage, kAwbBrightStep, awbValues);
}

int32_t CamBase::AWBCalibrationDark(double* awbValues)
{
    return SendCalibration(kAwbDarkMessage, kAwbDarkStep, awbValues);
}

int32_t CamBase::SetAWBCalibration(const double* awbBright, const double* awbDark)
{
    std::lock_guard lock(awbMutex_);
    if (awbBright) {
        std::memcpy(awbSets_[kAwbBrightStep].data(), awbBright, sizeof(AwbValues));
    }
    if (awbDark) {
        std::memcpy(awbSets_[kAwbDarkStep].data(), awbDark, sizeof(AwbValues));
    }
    return 0;
}

int32_t CamBase::StartAWB(uint32_t maxSteps, puxAwbCB pCB, void* pContext)
{
    if (!pCB) {
        return kNullArgument;
    }
    if (acquisitionState_.load() != 0) {
        return kRefusedDuringAcquisition;
    }
    {
        std::lock_guard lock(awbMutex_);
        awb_.callback = pCB;
        awb_.context = pContext;
        awb_.maxSteps = maxSteps;
    }
    GetMessageQueue(kAwbValuesMessage)->Post(kAwbValuesMessage);
    return 0;
}

int32_t CamBase::AwbOutcome() const
{
    std::lock_guard lock(awbMutex_);
    return awb_.outcome;
}

CamBase::AwbValues CamBase::AwbValueSet(uint32_t step) const
{
    std::lock_guard lock(awbMutex_);
    return awbSets_[std::min(step, uint32_t(kAwbValuesStep))];
}

template <class Predicate>
bool CamBase::WaitAwb(std::unique_lock<std::mutex>& lock, uint32_t ms, Predicate predicate)
{
    return awbWake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return awb_.stopping || predicate(); });
}

void CamBase::WakeAwb()
{
    {
        std::lock_guard lock(awbMutex_);
        awb_.woken = true;
    }
    awbWake_.notify_all();
}

int32_t CamBase::CallAwbClient(uint32_t step, uint32_t maxSteps, double* values, uint32_t quality, int32_t outcome)
{
    puxAwbCB callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(awbMutex_);
        callback = awb_.callback;
        context = awb_.context;
    }
    if (!callback) {
        return 0;
    }
    if (TraceEntryEnabled(kTraceAwbCallback)) {
        TraceAwbEntry(step, maxSteps, values, quality, outcome, context);
    }
    const int32_t result = callback(step, maxSteps, values, quality, outcome, context);
    if (TraceExitEnabled(kTraceAwbCallback)) {
        TraceAwbExit(int32_t(step), result);
    }
    return result;
}

void CamBase::EndAwbSearch(uint32_t maxSteps)
{
    double ones[3] = {1.0, 1.0, 1.0};
    CallAwbClient(maxSteps, maxSteps, ones, 0, kGaveUp);
}

int32_t CamBase::RunAwbCalibration(uint32_t step)
{
    if (grabPending_.load() || acquisitionState_.load() != 0) {
        return kBusy;
    }
    AwbValues bright{};
    AwbValues dark{};
    uint32_t maxSteps = 0;
    int32_t outcome = 0;
    {
        std::lock_guard lock(awbMutex_);
        bright = awbSets_[kAwbBrightStep];
        dark = awbSets_[kAwbDarkStep];
        maxSteps = awb_.maxSteps;
        outcome = awb_.outcome;
    }
    if (LUMX_SetAwbBitDepth(int32_t(typeInfo_.BitDepth)) != 0 || LUMX_SetAwbMatrix(colorMatrix_.data()) != 0 ||
        (step == kAwbValuesStep && LUMX_SetAwbCalibrationValues(bright.data(), dark.data()) != 0)) {
        return kNullArgument;
    }
    const uint32_t savedExposure = GetExposureTime();
    const int32_t savedGamma = GetGammaIF()->GetGammaState();
    {
        std::lock_guard lock(awbMutex_);
        awb_.savedExposure = savedExposure;
        awb_.savedGamma = savedGamma;
    }
    double t = std::clamp(double(savedExposure) / 1000000, kShortestSeconds, kLongestSeconds);
    double factor = 2.0;
    int32_t previous = 0;
    ResetAwbAcquisParams();
    puxImgInfo geometry{};
    GetAcquisitionInfo(&awbParams_, &geometry);

    auto zeroValueSet = [&] {
        std::lock_guard lock(awbMutex_);
        awbSets_[step] = AwbValues{};
    };
    // A search at its exposure limit would only repeat the same grab: it ends the run.
    bool atLimit = false;
    for (int attempt = 0; attempt < kAttempts && !atLimit; ++attempt) {
        {
            std::lock_guard lock(awbMutex_);
            awb_.stepCounter = 0;
        }
        for (uint32_t counter = 0; counter < maxSteps;) {
            if (const int32_t started = StartAwbGrab(t, step); started != 0) {
                if (TraceExitEnabled(kTraceAwbCallback)) {
                    TraceAwbStartFailed(started);
                }
                zeroValueSet();
                return started;
            }
            const AcqModeProps& mode = type_info::FindMode(typeInfo_, awbParams_.mode);
            const uint32_t timeout = ImageWaitTimeout(geometry, uint32_t(t) * 1000, mode.CCDReadOutType);
            std::unique_lock lock(awbMutex_);
            WaitAwb(lock, timeout, [&] { return awb_.woken; });
            const bool arrived = awb_.arrived;
            const bool stopping = awb_.stopping;
            outcome = awb_.outcome;
            if (!arrived) {
                // This attempt is given up: whatever still arrives for it is dropped. Its grab
                // and measurement may still use the image buffer, which the next grab reuses.
                awb_.live = false;
                lock.unlock();
                AbortAcquisition();
                lock.lock();
                WaitAwb(lock, timeout, [&] { return !awb_.grabOutstanding && awb_.measurements.empty(); });
                lock.unlock();
                if (attempt == kAttempts - 1 || stopping) {
                    zeroValueSet();
                    EndAwbSearch(maxSteps);
                    return kNoMeasurement;
                }
                break;
            }
            awb_.live = false;
            lock.unlock();
            if (outcome == 0) {
                break;
            }
            if ((outcome == kShorter && t <= kShortestSeconds) || (outcome == kLonger && t >= kLongestSeconds)) {
                atLimit = true;
                break;
            }
            if (outcome == kShorter) {
                if (previous == kLonger) {
                    factor = (factor - 1) * 0.5 + 1;
                }
                t = std::max(t / factor, kShortestSeconds);
            } else {
                if (previous == kShorter) {
                    factor = (factor - 1) * 0.5 + 1;
                }
                t = std::min(t * factor, kLongestSeconds);
            }
            ++counter;
            previous = outcome;
            std::lock_guard counterLock(awbMutex_);
            awb_.stepCounter = counter;
        }
        if (outcome == 0) {
            break;
        }
    }
    if (step == kAwbValuesStep) {
        NextAwbRunNumber();
    }
    if (outcome != 0) {
        zeroValueSet();
    }
    // Every step before was reported as a direction to go on in: the client learns here that
    // the search is over without a balanced exposure.
    if ((outcome == kShorter || outcome == kLonger) && maxSteps > 0) {
        EndAwbSearch(maxSteps);
    }
    return outcome;
}

void CamBase::ResetAwbAcquisParams()
{
    ApplyTypeDefaults(awbParams_, awbUseDefaults_, type_.load());
    awbParams_.runas = 0;
    awbParams_.buseblackref = 0;
    awbParams_.busewhiteref = 0;
    awbParams_.bwhitebalance = 0;
    awbParams_.correctColors = 0;
    awbParams_.ciCode = 0;
    awbParams_.ccdtransferCode = 0;
    awbParams_.notifymask = 0;
    awbParams_.stdTicks = 0;
    awbParams_.addTicks = 0;
    awbParams_.complProc = nullptr;
    awbParams_.completionUser = 0;
    awbParams_.progressProc = nullptr;
    awbParams_.progressUser = 0;
    awbParams_.rcsensorBounds[0] = 0;
    awbParams_.rcsensorBounds[1] = 0;
    awbParams_.rcsensorBounds[2] = int32_t(typeInfo_.SensorX);
    awbParams_.rcsensorBounds[3] = int32_t(typeInfo_.SensorY);
}

int32_t CamBase::StartAwbGrab(double seconds, uint32_t step)
{
    static constexpr puxCompletionProc kCompletions[] = {&AwbGrabCompletionProc<kAwbBrightStep>,
                                                         &AwbGrabCompletionProc<kAwbDarkStep>,
                                                         &AwbGrabCompletionProc<kAwbValuesStep>};
    ResetAwbAcquisParams();
    {
        std::lock_guard lock(awbMutex_);
        exposureTiming_.Refresh(uint32_t(seconds * 1000000));
    }
    GetGammaIF()->SetGammaState(0);
    awbParams_.complProc = kCompletions[std::min(step, uint32_t(kAwbValuesStep))];
    awbParams_.completionUser = reinterpret_cast<intptr_t>(this);
    {
        std::lock_guard lock(awbMutex_);
        ++awb_.attempt;
        awb_.live = true;
        awb_.arrived = false;
        awb_.woken = false;
        awb_.outcome = kGrabUnderWay;
        awb_.grabOutstanding = true;
    }
    const int32_t result = Grab(&awbParams_, nullptr);
    if (result != 0) {
        std::lock_guard lock(awbMutex_);
        awb_.grabOutstanding = false;
        awb_.live = false;
    }
    return result;
}

int32_t CamBase::OnAwbGrabComplete(int32_t status, puxImg* image, uint32_t step)
{
    if (status != 0 && status != 1 && status != 2) {
        return 0;
    }
    grabPending_.store(false);
    bool live = false;
    uint32_t counter = 0;
    uint32_t maxSteps = 0;
    {
        std::lock_guard lock(awbMutex_);
        live = awb_.grabOutstanding && awb_.live;
        awb_.grabOutstanding = false;
        counter = awb_.stepCounter;
        maxSteps = awb_.maxSteps;
    }
    if (!live) {
        awbWake_.notify_all();
        return 0;
    }
    if (status == 0) {
        return MeasureAwbFromImage(image, step);
    }
    if (step == kAwbValuesStep) {
        double ones[3] = {1.0, 1.0, 1.0};
        CallAwbClient(counter + 1, maxSteps, ones, 0, kGaveUp);
    }
    return AbortAwbStep(status);
}

int32_t CamBase::AbortAwbStep(int32_t)
{
    {
        std::lock_guard lock(awbMutex_);
        awb_.outcome = kGaveUp;
    }
    WakeAwb();
    return 1;
}

int32_t CamBase::MeasureAwbFromImage(const puxImg* image, uint32_t step)
{
    if (!image) {
        return AbortAwbStep(1);
    }
    double values[3] = {0, 0, 0};
    LUMX_IMAGE record{};
    MakeAwbLumxImage(*image, typeInfo_.BitDepth, record);
    if (TraceExitEnabled(kTraceAwbImage) && image->channels == 3) {
        uint32_t counter = 0;
        {
            std::lock_guard lock(awbMutex_);
            counter = awb_.stepCounter;
        }
        const std::string name = AwbTestImageName(type_.load(), AwbRunNumber(), kStepNames[std::min(step, 2u)],
                                                  int32_t(counter));
        WriteBiaFile(name, static_cast<const uint8_t*>(image->pRed), static_cast<const uint8_t*>(image->pGreen),
                     static_cast<const uint8_t*>(image->pBlue), uint32_t(image->dimX), uint32_t(image->dimY), 2,
                     image->exposuretime, image->orientation, image->bitmask);
    }
    if (step == kAwbBrightStep || step == kAwbDarkStep) {
        const int32_t code = step == kAwbBrightStep ? LUMX_GetAwbLightCalibrationBright(&record, values)
                                                    : LUMX_GetAwbLightCalibrationDark(&record, values);
        return OnAwbResult(code, values, kMeasuredQuality, step);
    }
    uint64_t attempt = 0;
    intptr_t ticket = 0;
    {
        // The library reads the record (and the image's planes) until its callback comes.
        std::lock_guard lock(awbMutex_);
        attempt = awb_.attempt;
        awb_.measurements.push_back(attempt);
        awbImage_ = record;
        ticket = awbTicket_;
    }
    if (LUMX_GetAwbFromImage(&awbImage_, &AwbValuesCallback, ticket) != 0) {
        {
            std::lock_guard lock(awbMutex_);
            const auto mine = std::find(awb_.measurements.rbegin(), awb_.measurements.rend(), attempt);
            awb_.measurements.erase(std::next(mine).base());
        }
        WakeAwb();
        return 1;
    }
    return 0;
}

void CamBase::OnAwbValues(int32_t code, const double* values, uint32_t quality)
{
    {
        // The library answers its measurements in the order they were asked for: the first
        // one out is this one; it counts only for the attempt the worker still waits for.
        std::unique_lock lock(awbMutex_);
        if (awb_.measurements.empty()) {
            return;
        }
        if (awb_.measurements.front() != awb_.attempt) {
            awb_.measurements.pop_front();
            lock.unlock();
            awbWake_.notify_all();
            return;
        }
    }
    OnAwbResult(code, values, quality, kAwbValuesStep);
}

int32_t CamBase::SetAwbDirection(int32_t code)
{
    std::lock_guard lock(awbMutex_);
    awb_.outcome = code;
    awb_.arrived = true;
    return 0;
}

int32_t CamBase::OnAwbResult(int32_t code, const double* values, uint32_t quality, uint32_t step)
{
    const uint32_t set = std::min(step, uint32_t(kAwbValuesStep));
    {
        std::unique_lock lock(awbMutex_);
        if (!awb_.live) {
            // The worker gave this attempt up meanwhile.
            if (step == kAwbValuesStep && !awb_.measurements.empty()) {
                awb_.measurements.pop_front();
            }
            lock.unlock();
            awbWake_.notify_all();
            return 0;
        }
    }
    double reported[3] = {0, 0, 0};
    if (values) {
        std::memcpy(reported, values, sizeof(reported));
    }
    const bool usable = code == 0 || code == kTooDark || code == kTooBright;
    if (code == 0) {
        std::lock_guard lock(awbMutex_);
        std::memcpy(awbSets_[set].data(), reported, sizeof(reported));
    }
    if (usable) {
        SetAwbDirection(code == 0 ? 0 : code == kTooDark ? kLonger : kShorter);
    }
    int32_t savedGamma = 0;
    uint32_t counter = 0;
    uint32_t maxSteps = 0;
    int32_t outcome = 0;
    {
        std::lock_guard lock(awbMutex_);
        savedGamma = awb_.savedGamma;
        counter = awb_.stepCounter;
        maxSteps = awb_.maxSteps;
        outcome = awb_.outcome;
        if (step == kAwbValuesStep) {
            exposureTiming_.Refresh(awb_.savedExposure);
        }
    }
    GetGammaIF()->SetGammaState(savedGamma);
    const int32_t result = CallAwbClient(counter + 1, maxSteps, reported, quality, outcome);
    bool hasCallback = false;
    {
        std::lock_guard lock(awbMutex_);
        hasCallback = awb_.callback != nullptr;
        awb_.woken = true;
        if (step == kAwbValuesStep && !awb_.measurements.empty()) {
            awb_.measurements.pop_front();
        }
    }
    if (!hasCallback && TraceExitEnabled(kTraceAwbCallback)) {
        TraceAwbExit(int32_t(counter + 1), 0);
    }
    awbWake_.notify_all();
    return result != 0 || !usable ? 1 : 0;
}

}  // namespace vyk::driver
