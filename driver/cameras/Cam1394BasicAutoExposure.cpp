/*
 * Derives exposure times from measured image brightness, in two ways. During a live acquisition
 * OnFrame measures each frame in the client's region, scales the frame's ticks towards the target,
 * and passes the result to the client's callback and, if the camera holds an exposure time, to the
 * camera as a pending change. For a single image, GetOptimalExposureTime plans trial exposures,
 * takes them in pairs through the camera's Grab and waits for AEFinalCallback to deliver each
 * level. mutex_ guards the continuous control and searchMutex_ the values exchanged between
 * callback and search. Where both are needed, mutex_ is taken before the camera's parameter lock.
 */
#include "driver/cameras/Cam1394BasicAutoExposure.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/api/timing.h"
#include "driver/cameras/Cam1394Basic.h"
#include "driver/cameras/FireWireExposureWords.h"
#include "driver/cameras/IntegerHelpers.h"
#include "driver/cameras/SignalSets.h"
#include "driver/cameras/UsbExposureSearch.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace vyk::driver {

namespace {

constexpr int32_t kArgumentError = 8;
constexpr int32_t kNotPossible = 19;
constexpr int32_t kNoImage = 31;
constexpr int32_t kTimedOut = 50;
constexpr unsigned kTraceSearch = 65;
constexpr unsigned kTraceExposureCallback = 124;
constexpr int kAttempts = 3;
constexpr size_t kSearchFlagByte = 2;  // byte 90 of the record
// With this bit set in bActive, the lower 31 bits are an exposure limit in microseconds:
// 0x800186A0 switches the control on with a limit of 100000, or 100 ms.
constexpr uint32_t kLimitBit = 0x80000000u;

void SearchTrace(const std::string& text)
{
    if (TraceExitEnabled(kTraceSearch)) {
        TraceLine("%s", text.c_str());
    }
}

// Right and bottom are exclusive, so a region with equal edges holds no pixel. Swapped edges count
// as empty too.
bool EmptyRegion(const int32_t roi[4]) { return roi[0] >= roi[2] || roi[1] >= roi[3]; }

void Progress(const puxAcquisParams& client, uint32_t current, uint32_t total)
{
    if (client.progressProc) {
        client.progressProc(current, total, client.progressUser);
    }
}

}  // namespace

Cam1394BasicAutoExposure::Cam1394BasicAutoExposure(Cam1394Basic& camera) : camera_(camera) { history_.Reset(); }

int32_t Cam1394BasicAutoExposure::EnableExposureReports(uint32_t a, uint32_t b)
{
    reportA_.store(a);
    reportB_.store(b);
    return 0;
}

// Leaves region untouched when the control is off. StartAcquisition uses the answer to check the
// region against the new image before it starts.
bool Cam1394BasicAutoExposure::ControlActive(puxRect& region)
{
    std::lock_guard lock(mutex_);
    if (control_.bActive == 0) {
        return false;
    }
    region = {control_.roi[0], control_.roi[1], control_.roi[2], control_.roi[3]};
    return true;
}

// ---- The continuous control ----------------------------------------------------------------

int32_t Cam1394BasicAutoExposure::ActivateExposureControl(const puxExpCtrl* pExpCtrl, intptr_t user)
{
    if (!pExpCtrl) {
        return kArgumentError;
    }
    if (pExpCtrl->bActive != 0) {
        if (EmptyRegion(pExpCtrl->roi)) {
            return kArgumentError;
        }
        // The image size is known while a live acquisition runs, so the region is checked against
        // it here. Otherwise the check falls to the next start, which answers 35.
        if (camera_.LiveRunning()) {
            const puxAcquisParams record = camera_.AcquisitionRecord();
            puxImgInfo info{};
            const auto& r = pExpCtrl->roi;
            if (camera_.GetAcquisitionInfo(&record, &info) != 0 || r[0] < 0 || r[1] < 0 || r[2] < r[0] ||
                r[3] < r[1] || uint32_t(r[2]) > info.DimX || uint32_t(r[3]) > info.DimY) {
                return kArgumentError;
            }
        }
    }
    // Under the lock the frames are evaluated under, so that no frame sees half a record.
    std::lock_guard lock(mutex_);
    const bool wasOn = control_.bActive != 0;
    control_ = *pExpCtrl;
    controlUser_ = user;
    if (control_.bActive != 0) {
        // Ticks and brightness from before the activation must not influence the new control.
        history_.Reset();
        spikeFilter_.Reset();
    } else if (wasOn && changed_) {
        const int32_t type = camera_.type_.load();
        // Read before the parameter lock is taken, because AcquisitionRecord locks the same mutex.
        const puxAcquisParams record = camera_.AcquisitionRecord();
        std::lock_guard parameters(camera_.parameterMutex_);
        ExposureTiming& timing = camera_.exposureTiming_;
        // If the control had altered the exposure, switching it off recalculates the timing from
        // the tick count it holds. Without a held time there is nothing to recalculate, and the
        // flag is cleared all the same.
        if (timing.Time != ExposureTiming::kNoTime) {
            const int32_t speed = ReadoutSpeedIndex(type, record.ccdtransferCode != 0);
            timing.Refresh(timing.TicksForMode(ModeRowIndex(type, record.mode), speed, timing.Ticks, true));
        }
        changed_ = false;
    }
    return 0;
}

// The caller holds mutex_, under which control_ is read. A brightness of 0 is a valid reading, so
// failure is told through measured, and lastBrightness_ then keeps its previous value.
uint32_t Cam1394BasicAutoExposure::MeasureBrightness(const LUMX_IMAGE& frame, bool& measured)
{
    const puxAcquisParams record = camera_.AcquisitionRecord();
    const HistogramRegion region{control_.roi[0], control_.roi[1], control_.roi[2], control_.roi[3]};
    const auto brightness = MeasureFrameBrightness(frame, region, camera_.type_.load(), record.ccdtransferCode);
    measured = brightness.has_value();
    if (measured) {
        lastBrightness_ = *brightness;
    }
    return brightness.value_or(0);
}

void Cam1394BasicAutoExposure::OnFrame(const LUMX_IMAGE* frame)
{
    uint32_t n = 0;
    {
        std::lock_guard lock(mutex_);
        // Tested under the lock, so the control cannot be switched off or replaced halfway through
        // a frame.
        if (camera_.acquisition_.aborting.load() || control_.bActive == 0 || EmptyRegion(control_.roi) || !frame) {
            return;
        }
        bool measured = false;
        const uint32_t brightness = MeasureBrightness(*frame, measured);
        if (!measured) {
            return;
        }
        const int32_t type = camera_.type_.load();
        double x = brightness / 255.0;
        uint32_t t = frame->Ticks;
        double f = 1.0;
        // Darkness counts only above 100 ticks: a black frame after a shorter exposure may just
        // need more light. Type 4 has the higher threshold, 0.05 against 0.001.
        const auto dark = [type](double brightness, uint32_t ticks) {
            return ticks > 100 && brightness < (type == 4 ? 0.05 : 0.001);
        };
        if (type == 4) {
            spikeFilter_.Stabilise(x, t, dark(x, t));
        }
        const double target = control_.targetbrightness;
        const double offset = ExposureOffset(type);
        if (frame->Channels == uint32_t(LUMX_CHANNELS_DIB) && camera_.DibDescending()) {
            if (target <= 0) {
                n = history_.Min();
            } else {
                // In descending display data a brighter reading means less exposure, so the ratio
                // is turned round: a reading of 0.6 against a target of 0.5 gives 1.2 and
                // lengthens the exposure.
                f = x / target;
                n = uint32_t(std::floor((t + offset) * f + 0.5));
                history_.Push(t);
            }
        } else if (dark(x, t)) {
            n = std::max<uint32_t>(history_.Min(), 1);
        } else {
            // One frame may raise the exposure by half at most, while a reduction has no such
            // bound. With a target of 0.5, a reading of 0.2 asks for 2.5 and gets 1.5, so 1000
            // ticks with no offset become 1500. The floor of 0.001 keeps a black reading from
            // dividing by zero.
            f = std::min(target / std::max(x, 0.001), 1.5);
            n = uint32_t(std::floor((t + offset) * f));
            history_.Push(t);
        }
        // Small corrections are ignored, so the exposure does not swing around the target: a
        // factor of 1.01 gives 2.55 and ends here, 1.02 gives 5.1 and goes on.
        if (std::abs(1.0 - f) * 255.0 < 4.0) {
            return;
        }
        const puxAcquisParams record = camera_.AcquisitionRecord();
        const int32_t speed = ReadoutSpeedIndex(type, record.ccdtransferCode != 0);
        // The largest exposure depends on the readout speed, which follows from the record's
        // transfer code.
        n = std::min(n, camera_.LargestExposures()[size_t(speed)]);
        changed_ = true;
        const uint32_t w1 = camera_.TimingWords()[0];
        if (type != 4) {
            const uint32_t us = TicksToMicroSecondsWithOffset(n, type, record.mode, speed, w1);
            const uint32_t raised = ClampExposureFloor(us, type, guidLow(camera_.Guid()), record);
            // Converted back only when the floor really raised the time; otherwise the ticks would
            // pick up rounding errors from the trip through microseconds.
            if (raised > us) {
                n = MicroSecondsToTicksWithOffset(raised, type, record.mode, speed, w1);
            }
        }
        if (control_.pExpCallback) {
            // Applied after the floor, so the client's limit wins where the two conflict. It takes
            // effect only for a client with a callback. Type 4 converts with the frame's width,
            // the other types with the first timing word.
            if (control_.bActive & kLimitBit) {
                const uint32_t limit = control_.bActive & ~kLimitBit;
                const uint32_t lineParam = type == 4 ? frame->Width : w1;
                if (TicksToMicroSecondsWithOffset(n, type, record.mode, speed, lineParam) > limit) {
                    n = MicroSecondsToTicksWithOffset(limit, type, record.mode, speed, lineParam);
                }
            }
            // Runs with mutex_ held, so a slow callback holds up the next frame's evaluation. When
            // the camera holds no exposure time, this call is the one way the new ticks leave the
            // method.
            control_.pExpCallback(n, controlUser_);
        }
    }
    bool timed = false;
    {
        std::lock_guard parameters(camera_.parameterMutex_);
        if (camera_.exposureTiming_.Time != ExposureTiming::kNoTime) {
            camera_.nextExposure_ = camera_.exposureTiming_.ComputeLimits(n);
            timed = true;
        }
    }
    // The message is posted after nextExposure_ has been written, so whoever acts on it finds the
    // new value. Outside a continuous state no further frame would use it.
    if (timed && IsContinuousState(camera_.acquisitionState_.load())) {
        camera_.acquisition_.pendingMessage.store(kAutoExposureMessage);
    }
}

// ---- The search ----------------------------------------------------------------------------

int32_t PUX_STDCALL AEFinalCallback_wrap(int32_t status, puxImg* image, intptr_t user)
{
    // The user value is the feature itself, as SearchGrab put it into the record.
    auto* feature = reinterpret_cast<Cam1394BasicAutoExposure*>(user);
    return feature ? feature->AEFinalCallback(status, image) : 0;
}

int32_t Cam1394BasicAutoExposure::AEFinalCallback(int32_t status, puxImg* image)
{
    platform::debugOutput("AEFinalCallback: _Status=" + std::to_string(status) + "\n");
    // Other statuses (the direct ones of a frame on its way, errors) leave the search waiting.
    if (status != 0) {
        return 1;
    }
    {
        std::lock_guard lock(searchMutex_);
        // Without an image the search is still woken, but upperLimit_ stays at -1, which
        // SearchGrab reports as no level. An image that cannot be measured counts as level 0
        // instead.
        if (image) {
            const HistogramRegion region{searchRegion_.left, searchRegion_.top, searchRegion_.right,
                                         searchRegion_.bottom};
            const uint32_t level = MeasureSearchImage(*image, region).value_or(0);
            upperLimit_ = level;
            lastBitmask_ = image->bitmask;
            platform::debugOutput("aeupperlimit=" + std::to_string(level) + "\n");
        }
        searchSignalled_ = true;
    }
    searchDone_.notify_all();
    return 1;
}

// Lays out five steps of growing trial exposure: a very short one, then 1, 10, 100 and 1000 ms in
// ticks. Each type has its own conversion, and some of them read the camera's timing under the
// parameter lock.
Cam1394BasicAutoExposure::SearchPlan Cam1394BasicAutoExposure::PlanSearch(const puxAcquisParams& search, int32_t type,
                                                                          bool binning, uint32_t maxTicks)
{
    SearchPlan plan;
    const int32_t mode = search.mode;
    const int32_t speed = binning ? 1 : 0;
    const std::array<uint32_t, 2> words = camera_.TimingWords();
    constexpr uint32_t kTrialMs[] = {1, 10, 100, 1000};
    plan.trials[0] = 2;
    if (type == 5) {
        plan.trials[0] = TimeToTicksType5({500, 5, mode, speed, words[0], words[1]});
    }
    for (size_t k = 0; k < 4; ++k) {
        const uint32_t ms = kTrialMs[k];
        uint32_t ticks = 0;
        if (type == 4) {
            const auto lineParam = [this] {
                std::lock_guard parameters(camera_.parameterMutex_);
                return uint32_t(camera_.exposureTiming_.LineParam);
            }();
            ticks = MSecToTicksType4ForGuid(camera_.Guid(), ms, mode, speed, lineParam);
        } else if (type == 17 || type == 18) {
            std::lock_guard parameters(camera_.parameterMutex_);
            ticks = camera_.exposureTiming_.ToTicks(ms * 1000, speed, mode);
        } else {
            ticks = MSecToTicksByType(type, ms, mode, speed, words[0], words[1]);
        }
        plan.trials[k + 1] = ticks;
    }
    for (size_t k = 0; k < 4; ++k) {
        // A step may answer up to a tenth beyond the next step's trial: if that is 1000 ticks,
        // results up to 1100 are accepted here. The last step has no successor and is bounded by
        // the largest exposure.
        plan.limits[k] = plan.trials[k + 1] + plan.trials[k + 1] / 10;
    }
    plan.limits[4] = maxTicks;
    puxImgInfo info{};
    camera_.GetAcquisitionInfo(&search, &info);
    const uint32_t readout = type_info::FindMode(camera_.typeInfo_, mode).CCDReadOutType;
    plan.firstWaitMs = ImageWaitTimeout(info, 5, readout);
    // Matches the trials by index. The two shortest trials both wait as for 5 ms, the value also
    // used for the one-tick shot.
    constexpr uint32_t kSecondMs[] = {5, 5, 10, 100, 1000};
    for (size_t k = 0; k < 5; ++k) {
        plan.secondWaitMs[k] = ImageWaitTimeout(info, kSecondMs[k], readout);
    }
    return plan;
}

Cam1394BasicAutoExposure::GrabOutcome Cam1394BasicAutoExposure::SearchGrab(puxAcquisParams& search, uint32_t ticks,
                                                                           uint32_t waitMs, int which)
{
    const std::string name = "Grab_" + std::to_string(which);
    search.stdTicks = ticks;
    search.notifymask = 0;
    search.complProc = &AEFinalCallback_wrap;
    search.completionUser = reinterpret_cast<intptr_t>(this);
    SearchTrace("Before " + name + " - ");
    {
        // Reset before the shot is started, because the callback may come before Grab returns. A
        // later reset would wipe out its signal, and the wait would run into the timeout.
        std::lock_guard lock(searchMutex_);
        upperLimit_ = -1;
        searchSignalled_ = false;
    }
    GrabOutcome outcome;
    outcome.error = camera_.Grab(&search, nullptr);
    if (outcome.error != 0) {
        SearchTrace("Cam1394Basic::AutoExposure::GetOptimalExposureTime:: " + name + " failed\n");
        return outcome;
    }
    SearchTrace("After " + name + "\n");
    std::unique_lock lock(searchMutex_);
    // The condition covers an image that arrived before the wait began as well as a spurious
    // wake-up.
    if (!searchDone_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return searchSignalled_; })) {
        outcome.timedOut = true;
        return outcome;
    }
    if (upperLimit_ < 0) {
        outcome.noLevel = true;
        return outcome;
    }
    outcome.level = uint32_t(upperLimit_);
    return outcome;
}

// Makes up to three attempts of five steps. Each step takes two shots and estimates from their
// levels the ticks that would reach full scale. A failed start or a missing image ends the attempt
// and the next begins again at step 0; a timeout ends the whole search.
Cam1394BasicAutoExposure::Found Cam1394BasicAutoExposure::RunSearch(const SearchPlan& plan, puxAcquisParams& search,
                                                                    const puxAcquisParams& client)
{
    Found found;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        found.result = 0;
        for (size_t k = 0; k < 5; ++k) {
            SearchTrace("GetOptimalexposureTime step=" + std::to_string(k) + "\n");
            uint32_t levels[2] = {};
            for (int which = 1; which <= 2; ++which) {
                // The first shot of each pair lasts one tick and gives the base level, the second
                // the level at this step's trial.
                const GrabOutcome grab = SearchGrab(search, which == 1 ? 1 : plan.trials[k],
                                                    which == 1 ? plan.firstWaitMs : plan.secondWaitMs[k], which);
                if (grab.error != 0) {
                    found.result = grab.error;
                    break;
                }
                Progress(client, uint32_t(20 * (k + 1)), 100);
                if (grab.timedOut) {
                    SearchTrace("Timeout happens while waiting for image completion\n");
                    found.result = kTimedOut;
                    return found;
                }
                if (grab.noLevel) {
                    SearchTrace("Cam1394Basic::AutoExposure::GetOptimalExposureTime:: Grab_" + std::to_string(which) +
                                " no image\n");
                    // Ends the shot that brought no image, so that the next attempt does not meet
                    // a busy camera.
                    camera_.AbortAcquisition();
                    found.result = kNoImage;
                    break;
                }
                levels[which - 1] = grab.level;
            }
            if (found.result != 0) {
                break;
            }
            uint32_t full = 0;
            {
                std::lock_guard lock(searchMutex_);
                full = HighestBit(lastBitmask_).mask;
            }
            const uint32_t u1 = levels[0];
            const uint32_t u2 = levels[1];
            // Equal or falling levels give no usable slope, so the next, longer trial is tried. A
            // second shot at full scale is let through even then.
            if (u1 < u2 || u2 >= full) {
                const auto ticks = uint32_t(Interpolate({1, plan.trials[k]}, {u1, u2}, full));
                SearchTrace("step " + std::to_string(k) + ": ticks=" + std::to_string(ticks) + "\n");
                Progress(client, uint32_t(k + 1), 5);
                // An estimate too far beyond the trial is not trusted: with a limit of 1100, 1050
                // ticks end the search and 1200 move on to the next step.
                if (ticks <= plan.limits[k]) {
                    SearchTrace("===> optimal exposureticks=" + std::to_string(ticks) + "\n");
                    found.found = true;
                    found.ticks = ticks;
                    return found;
                }
            }
        }
        Progress(client, 0, 100);
    }
    // Reached when no attempt succeeded. The result is that of the last attempt: its error, or 0
    // with found unset when its steps all ran without an acceptable estimate.
    return found;
}

int32_t Cam1394BasicAutoExposure::GetOptimalExposureTime(puxExpCtrl* pExpCtrl, puxAcquisParams* pPars, intptr_t user)
{
    if (!pPars) {
        return kArgumentError;
    }
    const int32_t type = camera_.type_.load();
    const bool binning = ReadoutSpeedIndex(type, pPars->ccdtransferCode != 0) != 0;
    const uint32_t maxTicks = camera_.LargestExposures()[binning ? 1 : 0];
    // The search takes single shots of its own, so it needs a single-shot mode and no live
    // acquisition. This is tested before the control structure, so 19 takes precedence over 8 for
    // a missing region.
    if (type_info::FindMode(camera_.typeInfo_, pPars->mode).ShotType != 1 || camera_.LiveRunning()) {
        return kNotPossible;
    }
    if (!pExpCtrl || EmptyRegion(pExpCtrl->roi)) {
        return kArgumentError;
    }
    ExposureTiming saved;
    {
        std::lock_guard parameters(camera_.parameterMutex_);
        saved = camera_.exposureTiming_;
        // A held exposure time would take precedence over the trial ticks in the record, so it is
        // removed for the search and put back afterwards.
        camera_.exposureTiming_.SetTime(ExposureTiming::kNoTime);
    }
    {
        std::lock_guard lock(searchMutex_);
        searchRegion_ = {pExpCtrl->roi[0], pExpCtrl->roi[1], pExpCtrl->roi[2], pExpCtrl->roi[3]};
        lastBitmask_ = 0;
    }
    // The trials change a copy: run mode, ticks and completion procedure of the client's record
    // stay as they are.
    puxAcquisParams search = *pPars;
    search.runas = 0;
    search.optionBytes[kSearchFlagByte] = 0;
    search.ciCode = 0;
    const SearchPlan plan = PlanSearch(search, type, binning, maxTicks);
    // Set before the first shot, so that StartAcquisition suppresses its progress display for the
    // trials.
    camera_.grabPending_.store(true);
    Found found = RunSearch(plan, search, *pPars);
    if (found.found) {
        // The limits of the first four steps come from trial times and may exceed what the camera
        // allows at this readout speed.
        found.ticks = std::min(found.ticks, maxTicks);
    }
    {
        std::lock_guard parameters(camera_.parameterMutex_);
        camera_.exposureTiming_ = saved;
        // A camera that worked with a held time gets the found one in its place. If none was
        // found, the old timing stands.
        if (saved.Time != ExposureTiming::kNoTime && found.found) {
            ExposureTiming& timing = camera_.exposureTiming_;
            timing.SetTime(timing.TicksForMode(ModeRowIndex(type, pPars->mode), binning ? 1 : 0, found.ticks,
                                               timing.BinningCorrection));
        }
    }
    // The flag is read again because clearing it during the search withholds the result from the
    // client.
    if (found.found && pExpCtrl->pExpCallback && camera_.grabPending_.load()) {
        Progress(*pPars, 5, 5);
        const bool traced = TraceEntryEnabled(kTraceExposureCallback);
        if (traced) {
            TraceLine("(*pExpCallback)(%lu,%lu)\n", static_cast<unsigned long>(found.ticks),
                      static_cast<unsigned long>(user));
        }
        pExpCtrl->pExpCallback(found.ticks, user);
        if (traced) {
            TraceLine("(*pExpCallback)(%lu,%lu) : void\n", static_cast<unsigned long>(found.ticks),
                      static_cast<unsigned long>(user));
        }
    }
    camera_.grabPending_.store(false);
    // A result of 0 does not prove that an exposure was found; the client learns of one through
    // the callback.
    return found.result;
}

}  // namespace vyk::driver
