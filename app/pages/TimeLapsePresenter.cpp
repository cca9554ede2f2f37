#include "app/pages/TimeLapsePresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int IDS_TIMELAPSE_START_FAILED = 585;
constexpr int IDS_INTERVAL_COMPUTED_LOW = 625;
constexpr int IDS_INTERVAL_BELOW_LIMIT = 626;
constexpr int IDS_MAX_COUNT_EXCEEDED = 627;
constexpr int IDS_WRONG_SAVING_FORMAT = 872;
constexpr std::uint32_t kNoCameraExposureMs = 1000;
constexpr std::uint32_t kExposureMarginMs = 150;
constexpr int kTiff16 = 2;

constexpr unsigned kFastest = 0x02;
constexpr unsigned kDelay = 0x10;
constexpr unsigned kUntilTotalTime = 0x20;
constexpr unsigned kVideo = 0x100;
constexpr unsigned kSingleFiles = 0x200;
constexpr unsigned kLog = 0x1000;

// The replay rates of the rate list by index.
constexpr int kRates[] = {-3, 1, 2, 3, 10, 20};
constexpr int kDefaultRateIndex = 2;

// Resolution modes whose images are too large for a video.
constexpr int kTooLargeForVideo[] = {0, 1, 3, 11, 12, 25, 26, 28, 33, 34, 47, 48};

void Say(int id)
{
    ShowPrompt({LoadAppString(id), PromptButtons::Ok, PromptIcon::Warning});
}

} // namespace

int TimeLapsePresenter::RateOfIndex(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kRates)) ? kRates[index] : kRates[kDefaultRateIndex];
}

int TimeLapsePresenter::IndexOfRate(int rate)
{
    const auto* found = std::find(std::begin(kRates), std::end(kRates), rate);
    return found == std::end(kRates) ? kDefaultRateIndex : static_cast<int>(found - std::begin(kRates));
}

void TimeLapsePresenter::OnInitDialog()
{
    if (!cmdProc_)
        return;
    const VykPreferences& preferences = cmdProc_->GetPreferences();
    const auto& settings = preferences.timeLapse;
    values_.count = settings[0];
    values_.maxCount = settings[1];
    if (cmdProc_->IsTwainMode()) {
        // A TWAIN source hands single images over; the page holds this until the user changes it.
        values_.output = static_cast<std::int32_t>(kSingleFiles);
        values_.speedMode = 1;
    } else {
        values_.output = settings[6];
        values_.speedMode = settings[5];
    }
    values_.logFile = preferences.timeLapseLog;
    values_.fixedQuantity = settings[7];
    values_.totalTime = static_cast<std::uint32_t>(settings[2]);
    values_.startDelay = static_cast<std::uint32_t>(settings[3]);
    values_.interval = static_cast<std::uint32_t>(settings[4]);
    values_.replaySynchronised = preferences.videoSyncToRecording;
    values_.replayRate = preferences.videoRate;
    view_.rateIndex = IndexOfRate(values_.replayRate);
    UpdateControls();
}

std::uint32_t TimeLapsePresenter::ExposureLimit() const
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const double exposure = camCtrl ? camCtrl->GetExposureTime(false) : -1.0;
    return exposure < 0 ? kNoCameraExposureMs : static_cast<std::uint32_t>(exposure);
}

void TimeLapsePresenter::Store()
{
    auto& settings = cmdProc_->GetPreferences().timeLapse;
    settings[0] = values_.count;
    settings[1] = values_.maxCount;
    settings[2] = static_cast<std::int32_t>(values_.totalTime);
    settings[3] = static_cast<std::int32_t>(values_.startDelay);
    settings[4] = static_cast<std::int32_t>(values_.interval);
}

void TimeLapsePresenter::OnTimeChanged(int group, std::uint32_t value)
{
    switch (group) {
    case kTotalTime:
        values_.totalTime = value;
        break;
    case kInterval:
        values_.interval = value;
        break;
    case kStartDelay:
        values_.startDelay = value;
        break;
    case kCount:
        values_.count = static_cast<std::int32_t>(value);
        break;
    case kMaxCount:
        values_.maxCount = static_cast<std::int32_t>(value);
        break;
    default:
        return;
    }
    RecomputeTimes(group);
    UpdateControls();
}

// Divisions are of the unsigned values. A profile may carry an image count of 0 or an
// interval below the minimum, which the edits never give: the divisors are raised first.
void TimeLapsePresenter::RecomputeTimes(int group)
{
    if (!cmdProc_)
        return;
    std::int32_t count = values_.count;
    const auto maxCount = static_cast<std::uint32_t>(std::max(values_.maxCount, 0));
    std::uint32_t total = values_.totalTime;
    std::uint32_t interval = values_.interval;
    const int fixed = values_.fixedQuantity;
    const auto divisorCount = [&count] { return static_cast<std::uint32_t>(std::max(count, 1)); };
    const auto raiseComputed = [&interval](bool say) {
        if (interval < kMinimumInterval) {
            interval = kMinimumInterval;
            if (say)
                Say(IDS_INTERVAL_COMPUTED_LOW);
        }
    };

    if (group == kMaxCount && values_.maxCount < count)
        count = values_.maxCount;
    const std::uint32_t exposure = ExposureLimit();
    if (interval < exposure) {
        interval = exposure + kExposureMarginMs;
        Say(IDS_INTERVAL_BELOW_LIMIT);
    }
    switch (group) {
    case kTotalTime:
        if (fixed == 0) {
            if (count > 0) {
                interval = total / static_cast<std::uint32_t>(count);
                raiseComputed(true);
                total = interval * static_cast<std::uint32_t>(count);
            }
        } else if (fixed == 1) {
            interval = total / divisorCount();
            raiseComputed(true);
        } else if (fixed == 2) {
            interval = std::max(interval, kMinimumInterval);
            count = static_cast<std::int32_t>(std::min(total / interval, maxCount));
            total = interval * static_cast<std::uint32_t>(count);
        }
        break;
    case kInterval:
        if (interval < kMinimumInterval) {
            interval = kMinimumInterval;
            Say(IDS_INTERVAL_BELOW_LIMIT);
        }
        if (fixed == 0) {
            total = static_cast<std::uint32_t>(count) * interval;
        } else if (fixed == 1) {
            count = static_cast<std::int32_t>(std::min(total / interval, maxCount));
        } else if (fixed == 2) {
            raiseComputed(true);
            total = static_cast<std::uint32_t>(count) * interval;
        }
        break;
    case kCount:
        if (count <= 0)
            count = 1;
        if (static_cast<std::uint32_t>(count) > maxCount) {
            count = static_cast<std::int32_t>(maxCount);
            Say(IDS_MAX_COUNT_EXCEEDED);
        }
        if (fixed == 0 || fixed == 2) {
            total = interval * static_cast<std::uint32_t>(count);
        } else if (fixed == 1) {
            interval = total / divisorCount();
            raiseComputed(false);
        }
        break;
    default:
        break;
    }
    values_.count = count;
    values_.totalTime = total;
    values_.interval = interval;
    Store();
}

void TimeLapsePresenter::UpdateControls()
{
    if (!cmdProc_)
        return;
    const int key = values_.speedMode == 2 ? cmdProc_->GetLiveRes() : cmdProc_->GetCaptureRes();
    if (cmdProc_->IsTwainMode()) {
        view_.videoEnabled = false;
        view_.fastestEnabled = false;
    } else {
        view_.videoEnabled = true;
    }
    view_.tooLargeShown = false;
    if (std::find(std::begin(kTooLargeForVideo), std::end(kTooLargeForVideo), key) != std::end(kTooLargeForVideo)) {
        values_.output = static_cast<std::int32_t>(kSingleFiles);
        view_.videoEnabled = false;
        view_.tooLargeShown = true;
    }
    if (values_.speedMode == 2) {
        if (values_.fixedQuantity == 2)
            values_.fixedQuantity = 0;
        const bool countFixed = values_.fixedQuantity == 0;
        view_.totalPlaceholder = countFixed;
        view_.countPlaceholder = !countFixed;
        view_.countEnabled = countFixed;
        view_.totalEnabled = !countFixed;
        view_.intervalPlaceholder = true;
        view_.intervalEnabled = false;
    } else if (values_.speedMode == 1) {
        view_.totalPlaceholder = view_.countPlaceholder = view_.intervalPlaceholder = false;
        view_.countEnabled = view_.totalEnabled = view_.intervalEnabled = true;
    } else {
        return;
    }
    const bool video = values_.output == static_cast<std::int32_t>(kVideo);
    view_.replayEnabled = video;
    view_.rateListEnabled = video && !values_.replaySynchronised;
}

void TimeLapsePresenter::OnSpeedMode(int mode)
{
    values_.speedMode = mode;
    cmdProc_->GetPreferences().timeLapse[5] = mode;
    UpdateControls();
}

void TimeLapsePresenter::OnFixedQuantity(int quantity)
{
    values_.fixedQuantity = quantity;
    cmdProc_->GetPreferences().timeLapse[7] = quantity;
    UpdateControls();
}

void TimeLapsePresenter::OnOutput(int output)
{
    values_.output = output;
    cmdProc_->GetPreferences().timeLapse[6] = output;
    UpdateControls();
}

void TimeLapsePresenter::OnLogFile(bool on)
{
    values_.logFile = on;
    cmdProc_->GetPreferences().timeLapseLog = on;
}

void TimeLapsePresenter::OnSynchronised(bool on)
{
    values_.replaySynchronised = on;
    cmdProc_->GetPreferences().videoSyncToRecording = on;
    view_.rateListEnabled = !on;
}

void TimeLapsePresenter::OnRate(int index)
{
    values_.replayRate = RateOfIndex(index);
    view_.rateIndex = IndexOfRate(values_.replayRate);
    cmdProc_->GetPreferences().videoRate = values_.replayRate;
}

unsigned TimeLapsePresenter::FlagWord(bool delay) const
{
    unsigned flags = static_cast<unsigned>(values_.speedMode) | static_cast<unsigned>(values_.output);
    if (values_.logFile)
        flags |= kLog;
    if (delay) {
        flags |= kDelay;
        if (values_.speedMode == 2 && values_.fixedQuantity == 1)
            flags |= kUntilTotalTime;
    } else if (values_.fixedQuantity == 1) {
        flags |= kUntilTotalTime;
    }
    return flags;
}

bool TimeLapsePresenter::Start(bool delay)
{
    if (!cmdProc_)
        return false;
    const unsigned flags = FlagWord(delay);
    if (cmdProc_->GetSaveFormat() == kTiff16 && (flags & (kVideo | kFastest))) {
        ShowPrompt({"-- " + LoadAppString(IDS_WRONG_SAVING_FORMAT) + " --", PromptButtons::Ok, PromptIcon::Warning});
        return false;
    }
    cmdProc_->SetRecordMode(flags);
    if (!cmdProc_->StartRecord()) {
        Say(IDS_TIMELAPSE_START_FAILED);
        return false;
    }
    return true;
}
