// The auto exposure's arithmetic without a camera: the single mode's split, levels and factors,
// the continuous step's targets, choices, gain rules and oscillation detector.
#include "app/shell/AutoExposureControl.h"
#include "app/shell/AutoExposureSingle.h"
#include "app/util/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(AutoExposureSplitTest, TheFactorIsSplitIntoWholeGainStepsAndAnExposure)
{
    struct Case {
        const char* name;
        double total;
        double maxExposure;
        int maxGain;
        int gain;
        double exposure;
        bool limited;
    };
    const Case cases[] = {
        {"400 ms at gain 1, maximum 3", 400, 150, 3, 3, 400.0 / 3, false},
        {"1000 ms: gain 3 and the 150 ms cap", 1000, 150, 3, 3, 150, true},
        {"5000 with a = 1000", 5000, 1000, 10, 5, 1000, false},
        {"5000 with a camera maximum of 4: 1250 > 1100", 5000, 1000, 4, 4, 1000, true},
        {"a small total keeps gain 1", 20, 150, 3, 1, 20, false},
        {"no controller: no limit", 1000, 150, 0, 7, 1000.0 / 7, false},
    };
    for (const Case& c : cases) {
        const AeSplit split = SplitExposureGainValues(c.total, c.maxExposure, c.maxGain);
        EXPECT_EQ(split.gain, c.gain) << c.name;
        EXPECT_DOUBLE_EQ(split.exposure, c.exposure) << c.name;
        EXPECT_EQ(split.gainLimited, c.limited) << c.name;
    }
}

// `count` samples of `value` appended to `samples`.
void Add(std::vector<std::uint16_t>& samples, int count, std::uint16_t value)
{
    samples.insert(samples.end(), static_cast<std::size_t>(count), value);
}

TEST(AutoExposureSingleTest, LevelsAndFactorsFollowTheStoredBrightness)
{
    struct Case {
        const char* name;
        int brightness;
        std::vector<std::pair<int, std::uint16_t>> samples;
        int goodLevel;
        double allowed;
        double factor;
        bool good;
    };
    const Case cases[] = {
        {"all samples at 100", 0, {{100, 100}}, 240, 0.05, 2.55, false},
        {"20 % clipped", 0, {{80, 100}, {20, 255}}, 240, 0.05, 0.5, false},
        {"brightness -2 counts clipping from 235", -2, {{80, 100}, {20, 235}}, 220, 0.05, 0.5, false},
        {"brightness -2 takes 234 as good", -2, {{80, 100}, {20, 234}}, 220, 0.05, 1.0, true},
        {"brightness 4 allows 0.3 clipped", 4, {{75, 120}, {25, 255}}, 240, 0.3, 255.0 / 120, false},
        {"a bright enough image", 0, {{90, 100}, {10, 245}}, 240, 0.05, 1.0, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> samples;
        for (const auto& [count, value] : c.samples)
            Add(samples, count, value);
        Histogram histogram;
        const AeSingleResult result = EvaluateAeSamples(samples, c.brightness, histogram, 1.0);
        EXPECT_EQ(result.goodLevel, c.goodLevel) << c.name;
        EXPECT_DOUBLE_EQ(result.allowed, c.allowed) << c.name;
        EXPECT_NEAR(result.factor, c.factor, 1e-12) << c.name;
        EXPECT_EQ(result.good, c.good) << c.name;
        EXPECT_FALSE(result.invalid) << c.name;
    }
}

TEST(AutoExposureSingleTest, ABlackImageEndsWithThePreviousFactor)
{
    std::vector<std::uint16_t> samples(100, 0);
    Histogram histogram;
    const AeSingleResult result = EvaluateAeSamples(samples, 0, histogram, 1.7);
    EXPECT_TRUE(result.invalid);
    EXPECT_EQ(result.level, 0);
    EXPECT_EQ(result.factor, 1.7);
}

TEST(AutoExposureSingleTest, TheGridCoversTheCentreOrTheRectangle)
{
    const AeGrid centre = MakeAeGrid(1000, 500, nullptr);
    EXPECT_EQ(centre.step, 10);
    EXPECT_EQ(centre.columns, 80);
    EXPECT_EQ(centre.rows, 40);
    EXPECT_EQ(centre.x0, 10);
    EXPECT_EQ(centre.y0, 5);
    const WinRect rect{100, 50, 300, 150};
    const AeGrid region = MakeAeGrid(1000, 500, &rect);
    EXPECT_EQ(region.x0, 10);
    EXPECT_EQ(region.y0, 5);
    EXPECT_EQ(region.columns, 20);
    EXPECT_EQ(region.rows, 10);
    const WinRect outside{900, 400, 2000, 2000};
    const AeGrid clipped = MakeAeGrid(1000, 500, &outside);
    EXPECT_EQ(clipped.columns, 10) << "the grid stays inside the image";
    EXPECT_EQ(clipped.rows, 10);
    EXPECT_EQ(MakeAeGrid(0, 0, nullptr).Count(), 0);
}

TEST(AutoExposureTargetTest, TargetLevelAndAllowedClippedShareByBrightness)
{
    struct Case {
        int brightness;
        double level;
        double ratio;
    };
    for (const Case& c : {Case{0, 0.68298, 0.09657}, Case{-10, 0.09791, 0.00596}, Case{10, 0.89980, 0.24972}}) {
        const double level = AeTargetLevel(c.brightness);
        EXPECT_NEAR(level, c.level, 5e-6) << c.brightness;
        EXPECT_NEAR(AeTargetRatio(level), c.ratio, 5e-6) << c.brightness;
    }
}

TEST(AutoExposureStepTest, DampingConstantsByCameraAndExposure)
{
    struct Case {
        int type;
        bool usb;
        double exposure;
        double k1;
        double k2;
    };
    const Case cases[] = {
        {25, true, 9.9, 10, 10}, {25, true, 10, 2, 1.5},   {13, false, 5, 3, 2},   {17, true, 19.9, 15, 10},
        {17, true, 20, 12, 8},   {17, true, 99, 10, 6},    {17, true, 299, 6, 4}, {17, true, 300, 4, 3},
        {5, false, 1000, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        const auto limits = GetExposureStepLimits(c.type, c.usb, c.exposure);
        EXPECT_EQ(limits[0], c.k1) << c.type << " at " << c.exposure;
        EXPECT_EQ(limits[1], c.k2) << c.type << " at " << c.exposure;
    }
}

// A frame of equal channels; the histograms come from `samples` (0..255) when given.
struct Frame {
    explicit Frame(double mean, double clipped = 0, const std::vector<std::pair<int, std::uint8_t>>& samples = {})
    {
        measurement.mean = {mean, mean, mean};
        measurement.clipped = {clipped, clipped, clipped};
        measurement.width = 640;
        measurement.height = 480;
        if (samples.empty())
            return;
        std::vector<std::uint8_t> values;
        for (const auto& [count, value] : samples)
            values.insert(values.end(), static_cast<std::size_t>(count), value);
        histogram.Init(256, Histogram::kSamples8);
        histogram.Compute(values.data(), static_cast<int>(values.size()));
        measurement.histogram = {&histogram, &histogram, &histogram};
    }
    Histogram histogram;
    AeMeasurement measurement;
};

AeCameraFacts Camera(int type, bool usb, double exposure, double gain, double maxGain)
{
    AeCameraFacts camera;
    camera.camType = type;
    camera.usb = usb;
    camera.exposure = exposure;
    camera.gain = gain;
    camera.maxGain = maxGain;
    return camera;
}

// First steps after a reset; the expected values are worked out from the formulas by hand.
TEST(AutoExposureStepTest, FirstStepChoosesExposureGainAndSkip)
{
    struct Case {
        const char* name;
        double mean;
        double clipped;
        std::vector<std::pair<int, std::uint8_t>> samples;
        AeCameraFacts camera;
        double exposure;
        double gain;
        int skip;
    };
    const Case cases[] = {
        {"dark, FireWire: the wanted factor damped by 1.5", 50, 0, {}, Camera(5, false, 20, 1, 4), 53.1094955968927, 0, 0},
        {"dark, USB with black level 8", 50, 0, {}, Camera(17, true, 20, 1, 4), 27.86670288621117, 0, 0},
        {"half clipped: the clip factor", 200, 0.5, {}, Camera(5, false, 20, 1, 4), 8.529655878191209, 0, 0},
        {"far too dark: the gain rises to the maximum", 20, 0, {}, Camera(5, false, 200, 1, 4), 306.93434748057933, 4,
         1},
        {"far too dark, USB: two frames skipped", 20, 0, {}, Camera(17, true, 200, 1, 4), 218.91730050869543, 4, 2},
        {"bright at the maximum gain: the gain halves", 250, 0.3, {}, Camera(5, false, 5, 4, 4), 6.440975517016966, 2, 1},
        {"bright samples near the top: the level search", (85 * 60 + 10 * 230 + 2 * 254) / 97.0, 0.03,
         {{85, 60}, {10, 230}, {2, 254}, {3, 255}}, Camera(5, false, 20, 1, 4), 21.449275362318843, 0, 0},
        {"few samples near the top: the wanted factor", (80 * 100 + 15 * 200 + 3 * 250) / 98.0, 0.02,
         {{80, 100}, {15, 200}, {3, 250}, {2, 255}}, Camera(17, true, 20, 1, 4), 21.32309497882188, 0, 0},
    };
    for (const Case& c : cases) {
        AeState state;
        ResetAeState(state, c.camera.exposure, c.camera.gain);
        const Frame frame(c.mean, c.clipped, c.samples);
        const AeStepResult result = AeControlStep(state, frame.measurement, c.camera);
        ASSERT_TRUE(result.exposure) << c.name;
        EXPECT_NEAR(*result.exposure, c.exposure, 1e-9) << c.name;
        EXPECT_EQ(result.gain.value_or(0), c.gain) << c.name;
        EXPECT_EQ(state.skip, c.skip) << c.name;
        EXPECT_TRUE(result.updatePage) << c.name;
        EXPECT_FALSE(result.askUser) << c.name;
        EXPECT_EQ(state.current, 1) << c.name;
    }
}

TEST(AutoExposureStepTest, SkippedFramesAreCountedOff)
{
    AeState state;
    state.skip = 2;
    EXPECT_TRUE(AeSkipFrame(state));
    EXPECT_TRUE(AeSkipFrame(state));
    EXPECT_FALSE(AeSkipFrame(state));
}

TEST(AutoExposureStepTest, AFrameInsideItsBandsSetsNothing)
{
    AeState state;
    ResetAeState(state, 20, 1);
    const Frame frame(50);
    const AeCameraFacts camera = Camera(5, false, 20, 1, 4);
    ASSERT_TRUE(AeControlStep(state, frame.measurement, camera).exposure);
    const AeStepResult second = AeControlStep(state, frame.measurement, camera);
    EXPECT_FALSE(second.exposure);
    EXPECT_FALSE(second.updatePage);
    EXPECT_EQ(state.correction, 1.0);
}

TEST(AutoExposureStepTest, AWellExposedFrameKeepsItsExposure)
{
    AeState state;
    ResetAeState(state, 20, 1);
    const double target = AeTargetLevel(0);
    const Frame frame(target * 255, AeTargetRatio(target));
    const AeStepResult result = AeControlStep(state, frame.measurement, Camera(15, true, 20, 1, 4));
    ASSERT_TRUE(result.exposure);
    EXPECT_EQ(*result.exposure, 20);
}

// At the maximum gain a dark scene asks for more than 135 ms: every second frame's excess sum
// passes 100 and counts a failure; the sixth asks the user.
TEST(AutoExposureStepTest, SixFailuresAtTheMaximumGainAskTheUser)
{
    AeState state;
    ResetAeState(state, 300, 2);
    const Frame frame(10);
    const AeCameraFacts camera = Camera(5, false, 300, 2, 2);
    int askedAt = 0;
    for (int i = 1; i <= 12 && askedAt == 0; ++i) {
        if (AeControlStep(state, frame.measurement, camera).askUser)
            askedAt = i;
        EXPECT_EQ(state.failures, i / 2) << i;
    }
    EXPECT_EQ(askedAt, 12);
    EXPECT_EQ(state.skip, 0) << "the gain stays";
}

std::optional<double> Feed(AeState& state, double exposure, double level, double clipped, double target = 0.683,
                           double ratio = 0.0966)
{
    return DetectExposureOscillation(state, level, clipped, exposure, target, ratio);
}

// Two exposures in turn: after the first sighting of each, three hits each and then four band
// hits each, the detector settles on one of them.
TEST(AutoExposureDetectorTest, AnAlternatingExposureSettlesOnTheCandidateNearerTheTarget)
{
    struct Case {
        const char* name;
        double lowLevel;
        double highLevel;
        double chosen;
    };
    const Case cases[] = {
        {"target nearer the band's lower edge", 0.65, 0.80, 10},
        {"target nearer the band's upper edge", 0.55, 0.70, 20},
    };
    for (const Case& c : cases) {
        AeState state;
        EXPECT_FALSE(Feed(state, 10, c.lowLevel, 0.05)) << "the first target is noted";
        std::optional<double> chosen;
        int calls = 0;
        while (!chosen && calls < 40) {
            chosen = Feed(state, calls % 2 == 0 ? 10 : 20, calls % 2 == 0 ? c.lowLevel : c.highLevel, 0.05);
            ++calls;
        }
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(*chosen, c.chosen) << c.name;
        EXPECT_EQ(calls, 2 + 6 + 8) << c.name;
        EXPECT_EQ(state.applyY.min, c.lowLevel) << c.name;
        EXPECT_EQ(state.applyY.max, c.highLevel) << c.name;
        EXPECT_EQ(state.applyK.min, 0) << c.name;
        EXPECT_EQ(state.applyK.max, 1.0) << c.name;
        EXPECT_EQ(state.detector.hits[0] + state.detector.hits[1], 0) << c.name;
    }
}

TEST(AutoExposureDetectorTest, TheClippedBandDecidesWhenTheLevelsMissTheTarget)
{
    AeState state;
    Feed(state, 10, 0.9, 0.08);
    std::optional<double> chosen;
    for (int i = 0; i < 16 && !chosen; ++i)
        chosen = Feed(state, i % 2 == 0 ? 10 : 20, 0.9, i % 2 == 0 ? 0.08 : 0.13);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, 10) << "0.0966 lies nearer 0.079 than 0.131";
    EXPECT_NEAR(state.applyK.min, 0.079, 1e-12);
    EXPECT_NEAR(state.applyK.max, 0.131, 1e-12);
    EXPECT_EQ(state.applyY.max, kAeEmptyLevelMin);
}

TEST(AutoExposureDetectorTest, AMovedTargetResetsTheDetector)
{
    AeState state;
    Feed(state, 10, 0.65, 0.05);
    for (int i = 0; i < 12; ++i)
        Feed(state, i % 2 == 0 ? 10 : 20, i % 2 == 0 ? 0.65 : 0.80, 0.05);
    EXPECT_GT(state.detector.bandHits[0], 0);
    EXPECT_FALSE(Feed(state, 10, 0.65, 0.05, 0.683 + 0.0011));
    EXPECT_EQ(state.detector.bandHits[0], 0);
    EXPECT_EQ(state.detector.candidate[0], 0);
    // The same small move again is no move: the detector counts from the new target.
    EXPECT_FALSE(Feed(state, 10, 0.65, 0.05, 0.683 + 0.0011));
    EXPECT_EQ(state.detector.candidate[0], 10);
}

} // namespace
