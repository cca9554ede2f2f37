// The Time-lapse page's rules headless over the command processor: the times recomputed from
// the changed value, the controls by resolution, TWAIN and speed, and the start flag word.
#include "app/pages/TimeLapsePresenter.h"
#include "app/shell/VykPreferences.h"
#include "tests/app/pages/PagePresenterFixture.h"

namespace {

class TimeLapseCmdProc : public PageCmdProc {
public:
    int GetCaptureRes() override { return captureRes; }
    int GetLiveRes() override { return liveRes; }

    int captureRes = 21;
    int liveRes = 21;
};

class TimeLapsePresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<TimeLapseCmdProc>();
    }
    TimeLapseCmdProc& cmd() { return static_cast<TimeLapseCmdProc&>(*cmdProc); }
    auto& settings() { return cmdProc->GetPreferences().timeLapse; }
    // Count, max count, total time, start delay, interval, speed mode, output, fixed quantity.
    TimeLapsePresenter open(std::array<std::int32_t, 8> stored)
    {
        settings() = stored;
        TimeLapsePresenter presenter(cmdProc.get());
        presenter.OnInitDialog();
        return presenter;
    }
};

TEST_F(TimeLapsePresenterTest, TimesFollowTheChangedValueAndTheFixedQuantity)
{
    constexpr const char* kBelow = "Interval time below limit";
    constexpr const char* kExceeded = "Max. image count exceeded.";
    const struct {
        const char* what;
        int fixed;
        std::int32_t count, maxCount;
        std::uint32_t total, interval;
        double exposure;
        int group;
        std::uint32_t typed;
        std::int32_t wantCount;
        std::uint32_t wantTotal, wantInterval;
        const char* prompt;
    } cases[] = {
        {"total time, count fixed", 0, 10, 1000, 10000, 1000, 10, 1, 60000, 10, 60000, 6000, nullptr},
        {"a computed interval below 20 ms", 0, 1000, 1000, 10000, 1000, 10, 1, 5000, 1000, 20000, 20, kBelow},
        {"count, total time fixed", 1, 10, 1000, 60000, 1000, 10, 4, 100, 100, 60000, 600, nullptr},
        {"count, total time fixed, raised silently", 1, 10, 2000, 10000, 1000, 10, 4, 1000, 1000, 10000, 20, nullptr},
        {"total time, interval fixed, up to the maximum", 2, 10, 30, 10000, 500, 10, 1, 20000, 30, 15000, 500, nullptr},
        {"interval below the exposure", 0, 10, 1000, 10000, 300, 400, 3, 5000, 10, 10000, 550, kBelow},
        {"no active camera: 1000 ms", 0, 10, 1000, 10000, 500, -1, 3, 5000, 10, 10000, 1150, kBelow},
        {"count above the maximum", 0, 10, 50, 10000, 1000, 10, 4, 60, 50, 50000, 1000, kExceeded},
        {"a typed interval below 20 ms", 0, 10, 1000, 10000, 1000, 0, 2, 5, 10, 200, 20, kBelow},
        {"max count below the count", 0, 100, 1000, 10000, 100, 10, 5, 40, 40, 10000, 100, nullptr},
        {"a stored count of 0, total time fixed", 1, 0, 1000, 10000, 1000, 10, 1, 4000, 0, 4000, 4000, nullptr},
        {"a stored interval of 0, interval fixed", 2, 10, 1000, 10000, 0, 0.5, 1, 1000, 50, 1000, 20, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        camCtrl->exposureTime = c.exposure;
        TimeLapsePresenter presenter = open({c.count, c.maxCount, static_cast<std::int32_t>(c.total), 5000,
                                             static_cast<std::int32_t>(c.interval), 1, 0x200, c.fixed});
        presenter.OnTimeChanged(c.group, c.typed);
        EXPECT_EQ(presenter.Values().count, c.wantCount);
        EXPECT_EQ(presenter.Values().totalTime, c.wantTotal);
        EXPECT_EQ(presenter.Values().interval, c.wantInterval);
        EXPECT_EQ(prompts, c.prompt ? std::vector<std::string>{c.prompt} : std::vector<std::string>{});
        EXPECT_EQ(settings()[0], c.wantCount) << "stored at once";
        EXPECT_EQ(settings()[4], static_cast<std::int32_t>(c.wantInterval));
    }
}

TEST_F(TimeLapsePresenterTest, WithoutACameraControllerTheLimitIsOneSecond)
{
    cmdProc->camCtrl = nullptr;
    TimeLapsePresenter presenter = open({10, 1000, 10000, 5000, 999, 1, 0x200, 0});
    presenter.RecomputeTimes(TimeLapsePresenter::kStartDelay);
    EXPECT_EQ(presenter.Values().interval, 1150u);
}

TEST_F(TimeLapsePresenterTest, ControlsFollowResolutionTwainAndSpeed)
{
    cmd().captureRes = 25;
    TimeLapsePresenter tooLarge = open({10, 1000, 10000, 5000, 1000, 1, 0x100, 0});
    EXPECT_EQ(tooLarge.Values().output, 0x200) << "single files forced";
    EXPECT_TRUE(tooLarge.View().tooLargeShown);
    EXPECT_FALSE(tooLarge.View().videoEnabled);
    EXPECT_FALSE(tooLarge.View().replayEnabled);

    cmd().captureRes = 21;
    cmdProc->twain = true;
    TimeLapsePresenter twain = open({10, 1000, 10000, 5000, 1000, 2, 0x100, 0});
    EXPECT_EQ(twain.Values().output, 0x200);
    EXPECT_EQ(twain.Values().speedMode, 1);
    EXPECT_FALSE(twain.View().videoEnabled);
    EXPECT_FALSE(twain.View().fastestEnabled);
    EXPECT_EQ(settings()[5], 2) << "forced values stay in the page";
    cmdProc->twain = false;

    TimeLapsePresenter fastest = open({10, 1000, 10000, 5000, 1000, 2, 0x100, 2});
    EXPECT_EQ(fastest.Values().fixedQuantity, 0);
    EXPECT_TRUE(fastest.View().totalPlaceholder);
    EXPECT_TRUE(fastest.View().intervalPlaceholder);
    EXPECT_FALSE(fastest.View().intervalEnabled);
    EXPECT_TRUE(fastest.View().countEnabled);
    fastest.OnFixedQuantity(1);
    EXPECT_TRUE(fastest.View().countPlaceholder);
    EXPECT_FALSE(fastest.View().countEnabled);
    EXPECT_TRUE(fastest.View().totalEnabled);
}

TEST_F(TimeLapsePresenterTest, TheReplayRateListAndItsSynchronisation)
{
    const struct {
        int stored, index;
    } rates[] = {{-3, 0}, {1, 1}, {2, 2}, {5, 2}, {20, 5}};
    for (const auto& rate : rates) {
        cmdProc->GetPreferences().videoRate = rate.stored;
        EXPECT_EQ(open({10, 1000, 10000, 5000, 1000, 1, 0x100, 0}).View().rateIndex, rate.index) << rate.stored;
    }
    TimeLapsePresenter presenter = open({10, 1000, 10000, 5000, 1000, 1, 0x100, 0});
    presenter.OnRate(4);
    EXPECT_EQ(cmdProc->GetPreferences().videoRate, 10);
    presenter.OnRate(9);
    EXPECT_EQ(cmdProc->GetPreferences().videoRate, 2) << "an invalid selection stores 2";
    presenter.OnSynchronised(true);
    EXPECT_FALSE(presenter.View().rateListEnabled);
    EXPECT_TRUE(cmdProc->GetPreferences().videoSyncToRecording);
}

TEST_F(TimeLapsePresenterTest, TheStartButtonsHandTheirFlagWordToTheRecording)
{
    const struct {
        int speed, output, fixed;
        bool log, delay;
        unsigned flags;
    } cases[] = {{2, 0x100, 0, false, false, 0x102}, {2, 0x200, 1, true, true, 0x1232},
                 {1, 0x200, 1, false, false, 0x221}, {1, 0x200, 1, false, true, 0x211},
                 {1, 0x100, 0, true, true, 0x1111}};
    for (const auto& c : cases) {
        cmdProc->GetPreferences().timeLapseLog = c.log;
        TimeLapsePresenter presenter = open({10, 1000, 10000, 5000, 1000, c.speed, c.output, c.fixed});
        EXPECT_EQ(presenter.FlagWord(c.delay), c.flags);
        cmdProc->calls.clear();
        EXPECT_TRUE(presenter.Start(c.delay));
        EXPECT_EQ(cmdProc->recordMode, c.flags);
        EXPECT_TRUE(called("StartRecord"));
    }
}

TEST_F(TimeLapsePresenterTest, SixteenBitTiffStartsNeitherAVideoNorTheFastestSeries)
{
    cmdProc->saveFormat = 2;
    const struct {
        int speed, output;
        bool starts;
    } cases[] = {{2, 0x200, false}, {1, 0x100, false}, {1, 0x200, true}};
    for (const auto& c : cases) {
        prompts.clear();
        cmdProc->calls.clear();
        TimeLapsePresenter presenter = open({10, 1000, 10000, 5000, 1000, c.speed, c.output, 0});
        EXPECT_EQ(presenter.Start(false), c.starts);
        EXPECT_EQ(called("StartRecord"), c.starts);
        EXPECT_EQ(prompts, c.starts ? std::vector<std::string>{} : std::vector<std::string>{"-- Wrong saving format --"});
    }
}

} // namespace
