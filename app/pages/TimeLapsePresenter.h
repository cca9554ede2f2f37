#pragma once

#include <cstdint>
#include <string>

class VykCmdProcIF;

// The values of an image series as the Time-lapse page holds them (times in ms).
struct TimeLapseValues {
    std::int32_t count = 10;
    std::int32_t maxCount = 1000;
    std::uint32_t totalTime = 10000;
    std::uint32_t startDelay = 10000;
    std::uint32_t interval = 1000;
    // 1 fixed interval (capture resolution), 2 as fast as possible (live resolution).
    std::int32_t speedMode = 2;
    // 0x100 video, 0x200 single files.
    std::int32_t output = 0x100;
    // The quantity held fixed: 0 image count, 1 total time, 2 interval.
    std::int32_t fixedQuantity = 0;
    bool logFile = false;
    std::int32_t replayRate = 2;
    bool replaySynchronised = false;
};

// What the Time-lapse page shows beside the values.
struct TimeLapseView {
    // Fields that show their placeholders instead of a value.
    bool countPlaceholder = false;
    bool totalPlaceholder = false;
    bool intervalPlaceholder = false;
    bool countEnabled = true;
    bool totalEnabled = true;
    // The interval group with its "fixed" radio.
    bool intervalEnabled = true;
    bool videoEnabled = true;
    bool fastestEnabled = true;
    bool tooLargeShown = false;
    // The replay label, its two radios and the rate list.
    bool replayEnabled = true;
    bool rateListEnabled = true;
    int rateIndex = 2;
};

// The Time-lapse page's rules without its window: the times recomputed from the value the user
// changed, the controls that follow the resolution, TWAIN and speed mode, the recording flag
// word of the two start buttons and the replay-rate list. Every change goes into the
// preferences' time-lapse settings at once; values the TWAIN mode forces stay in the page.
class TimeLapsePresenter {
public:
    enum Group { kTotalTime = 1, kInterval = 2, kStartDelay = 3, kCount = 4, kMaxCount = 5 };
    static constexpr std::uint32_t kMinimumInterval = 20;

    explicit TimeLapsePresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    const TimeLapseValues& Values() const { return values_; }
    const TimeLapseView& View() const { return view_; }

    void OnInitDialog();
    void UpdateControls();
    // A validated field of `group` changed to `value` (ms for the times).
    void OnTimeChanged(int group, std::uint32_t value);
    void RecomputeTimes(int group);

    void OnSpeedMode(int mode);
    void OnFixedQuantity(int quantity);
    void OnOutput(int output);
    void OnLogFile(bool on);
    void OnSynchronised(bool on);
    void OnRate(int index);

    // The flag word "Delay" (true) or "Immediately" hands to the recording.
    unsigned FlagWord(bool delay) const;
    // Starts a series unless the save format cannot take it; false when nothing started.
    bool Start(bool delay);

    static int RateOfIndex(int index);
    static int IndexOfRate(int rate);

private:
    void Store();
    std::uint32_t ExposureLimit() const;

    VykCmdProcIF* cmdProc_;
    TimeLapseValues values_;
    TimeLapseView view_;
};
