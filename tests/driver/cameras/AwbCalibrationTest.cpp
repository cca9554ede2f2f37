// The white-balance calibration of the camera base class on its message worker: a test camera
// whose grabs complete on their own threads, and the camera access library's white-balance
// functions scripted (they are the only stand-ins; the library does not compute them yet).
#include "driver/cameras/CamBase.h"
#include "driver/cameras/LumxBinding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vyk::driver {
namespace {

using namespace std::chrono_literals;
using Values = CamBase::AwbValues;

// What the scripted library functions answer and saw.
struct AwbScript {
    std::mutex mutex;
    std::deque<int32_t> lightCodes;  // one per light measurement; 0 once used up
    Values lightValues{0.5, 0.6, 0.7};
    LUMX_IMAGE lastImage{};
    int32_t setupAnswer = 0;
    // The values measurement; by default it answers code 0 with valuesAnswer on its own thread.
    std::function<int32_t(LumxAwbCallback, intptr_t)> fromImage;
    Values valuesAnswer{0.9, 1.0, 1.1};
    std::vector<std::thread> threads;

    void answerLater(LumxAwbCallback callback, intptr_t user, int32_t code, Values values,
                     std::chrono::milliseconds delay)
    {
        threads.emplace_back([=] {
            std::this_thread::sleep_for(delay);
            callback(code, values.data(), 100.0, user);
        });
    }
};

AwbScript* script = nullptr;

int32_t scriptedBitDepth(int32_t) { return script->setupAnswer; }
int32_t scriptedMatrix(const double*) { return script->setupAnswer; }
int32_t scriptedCalibrationValues(const double*, const double*) { return script->setupAnswer; }

int32_t scriptedLight(const LUMX_IMAGE* image, double* values)
{
    std::lock_guard lock(script->mutex);
    script->lastImage = *image;
    std::copy(script->lightValues.begin(), script->lightValues.end(), values);
    if (script->lightCodes.empty()) {
        return 0;
    }
    const int32_t code = script->lightCodes.front();
    script->lightCodes.pop_front();
    return code;
}

int32_t scriptedFromImage(const LUMX_IMAGE*, LumxAwbCallback callback, intptr_t user)
{
    std::lock_guard lock(script->mutex);
    if (script->fromImage) {
        return script->fromImage(callback, user);
    }
    script->answerLater(callback, user, 0, script->valuesAnswer, 5ms);
    return 0;
}

// A family stand-in whose grabs deliver a small colour image from another thread.
class AwbCamera : public CamBase {
public:
    AwbCamera() : CamBase(0, 0, 25)
    {
        typeInfo_.BitDepth = 12;
        image_.Version = PUX_VERSION_300V;
        image_.dimX = 4;
        image_.dimY = 4;
        image_.channels = 3;
        image_.pRed = red_.data();
        image_.pGreen = green_.data();
        image_.pBlue = blue_.data();
        image_.colorMask = 0x7FFFFFFF;
        image_.bitmask = 0xFFF;
    }
    ~AwbCamera() override
    {
        StopThreads();
        JoinGrabs();
    }
    void JoinGrabs()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    uint32_t GetExposureTime() override { return exposureTiming_.Time; }
    int32_t SetExposureTime(uint32_t us) override
    {
        exposureTiming_.Refresh(us);
        return 0;
    }
    int32_t GetAcquisitionInfo(const puxAcquisParams*, puxImgInfo* info) override
    {
        // A geometry whose image wait is about 600 ms for exposures below a second.
        *info = puxImgInfo{1000, 100, 12, 1, 3};
        return 0;
    }
    int32_t Grab(const puxAcquisParams* pPars, puxImg*) override
    {
        std::lock_guard lock(mutex_);
        grabs_.push_back(exposureTiming_.Time);
        const puxCompletionProc proc = pPars->complProc;
        const intptr_t user = pPars->completionUser;
        threads_.emplace_back([this, proc, user] {
            std::this_thread::sleep_for(2ms);
            proc(0, &image_, user);
        });
        return 0;
    }
    int32_t AbortAcquisition() override
    {
        ++aborts;
        return 0;
    }
    std::vector<uint32_t> Grabs()
    {
        std::lock_guard lock(mutex_);
        return grabs_;
    }
    void SetAcquisitionState(int32_t state) { acquisitionState_.store(state); }
    // Waits until the worker has handled everything posted before.
    void Barrier() { GetMessageQueue(0)->PostAndWait(0x1234); }

    std::atomic<int> aborts{0};

private:
    std::array<uint16_t, 16> red_{};
    std::array<uint16_t, 16> green_{};
    std::array<uint16_t, 16> blue_{};
    puxImg image_{};
    std::mutex mutex_;
    std::vector<uint32_t> grabs_;
    std::vector<std::thread> threads_;
};

struct ClientCall {
    uint32_t step;
    uint32_t maxSteps;
    Values values;
    uint32_t quality;
    int32_t result;
    void* context;
};

struct ClientLog {
    std::mutex mutex;
    std::vector<ClientCall> calls;
};

int32_t PUX_STDCALL logClient(uint32_t step, uint32_t maxSteps, double* values, uint32_t quality, int32_t result,
                              void* context)
{
    auto* log = static_cast<ClientLog*>(context);
    std::lock_guard lock(log->mutex);
    log->calls.push_back({step, maxSteps, {values[0], values[1], values[2]}, quality, result, context});
    return 0;
}

class AwbCalibration : public testing::Test {
protected:
    void SetUp() override
    {
        script = &script_;
        replace(lumx::SetAwbBitDepth, &scriptedBitDepth);
        replace(lumx::SetAwbMatrix, &scriptedMatrix);
        replace(lumx::SetAwbCalibrationValues, &scriptedCalibrationValues);
        replace(lumx::GetAwbLightCalibrationBright, &scriptedLight);
        replace(lumx::GetAwbLightCalibrationDark, &scriptedLight);
        replace(lumx::GetAwbFromImage, &scriptedFromImage);
        camera_ = std::make_unique<AwbCamera>();
    }
    void TearDown() override
    {
        if (camera_) {
            camera_->StopThreads();
            camera_->JoinGrabs();
        }
        for (std::thread& thread : script_.threads) {
            thread.join();
        }
        camera_.reset();
        for (const auto& [row, entry] : saved_) {
            lumx::Rows()[row].entry.store(entry);
        }
        script = nullptr;
    }
    template <class Function>
    void replace(size_t row, Function function)
    {
        saved_.emplace_back(row, lumx::Rows()[row].entry.load());
        lumx::Rows()[row].entry.store(reinterpret_cast<void (*)()>(function));
    }
    AwbCamera& camera() { return *camera_; }

    AwbScript script_;
    std::vector<std::pair<size_t, void (*)()>> saved_;
    std::unique_ptr<AwbCamera> camera_;
};

TEST_F(AwbCalibration, RequestsThatCannotRun)
{
    double out[3] = {};
    ClientLog log;
    EXPECT_EQ(camera().AWBCalibrationBright(nullptr), 8);
    EXPECT_EQ(camera().StartAWB(5, nullptr, &log), 8);
    EXPECT_EQ(camera().GetMessageQueue(0)->GetCount(), 0) << "nothing posted";
    EXPECT_EQ(camera().AWBCalibrationDark(out), 3) << "no worker: answered at once";

    ASSERT_EQ(camera().StartMessageWorker(), 0);
    camera().SetAcquisitionState(1);
    EXPECT_EQ(camera().AWBCalibrationBright(out), 10);
    EXPECT_EQ(camera().StartAWB(5, &logClient, &log), 10);
    camera().SetAcquisitionState(0);
    EXPECT_TRUE(camera().Grabs().empty());

    ASSERT_EQ(camera().StopMessageWorker(), 0);
    EXPECT_EQ(camera().AWBCalibrationBright(out), 3) << "a closed camera does not block";
}

TEST_F(AwbCalibration, ExposureStartsClampedAndTheLibraryGetsTheImage)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    for (const auto& [exposure, first] :
         {std::pair{0u, uint32_t(0.000001 * 1000000)}, {5000000u, 3000000u}, {250000u, 250000u}}) {
        camera().SetExposureTime(exposure);
        double out[3] = {};
        ASSERT_EQ(camera().AWBCalibrationBright(out), 0);
        EXPECT_EQ(camera().Grabs().back(), first) << exposure;
        EXPECT_EQ((Values{out[0], out[1], out[2]}), script_.lightValues);
    }
    EXPECT_EQ(camera().Grabs().size(), 3u);
    EXPECT_EQ(script_.lastImage.Channels, 3u);
    EXPECT_EQ(script_.lastImage.Width, 4u);
    EXPECT_EQ(script_.lastImage.BitsPerSample, 12u);
    EXPECT_EQ(script_.lastImage.CameraClass, 6u) << "an unknown colour mask becomes 6";
    EXPECT_EQ(script_.lastImage.ColourFlag, 1u);
    EXPECT_EQ(script_.lastImage.BitMask, 0xFFFu);
}

TEST_F(AwbCalibration, AlternatingDirectionsHalveTheFactor)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    script_.lightCodes = {51, 52, 51, 52, 0};  // too dark, too bright, ...
    camera().SetExposureTime(100000);
    double t = 0.1;
    std::vector<uint32_t> expected{uint32_t(t * 1000000)};
    t *= 2.0;
    expected.push_back(uint32_t(t * 1000000));
    for (const double factor : {1.5, 1.25, 1.125}) {
        t = expected.size() % 2 == 0 ? t / factor : t * factor;
        expected.push_back(uint32_t(t * 1000000));
    }
    double out[3] = {};
    EXPECT_EQ(camera().AWBCalibrationDark(out), 0);
    EXPECT_EQ(camera().Grabs(), expected);
    EXPECT_EQ(camera().AwbValueSet(kAwbDarkStep), script_.lightValues);
}

TEST_F(AwbCalibration, AnUnusableCodeAbortsAndTheNextAttemptBegins)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    script_.lightCodes = {7, 0};
    double out[3] = {};
    EXPECT_EQ(camera().AWBCalibrationBright(out), 0);
    EXPECT_EQ(camera().aborts.load(), 1);
    EXPECT_EQ(camera().Grabs().size(), 2u);
}

TEST_F(AwbCalibration, SetUpRefusedByTheLibrary)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    script_.setupAnswer = 1;
    double out[3] = {};
    EXPECT_EQ(camera().AWBCalibrationBright(out), 8);
    EXPECT_TRUE(camera().Grabs().empty());
}

TEST_F(AwbCalibration, ThreeAttemptsWithoutMeasurementGiveUp)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    script_.fromImage = [](LumxAwbCallback, intptr_t) { return 1; };  // the library refuses
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(6, &logClient, &log), 0);
    camera().Barrier();
    EXPECT_EQ(camera().AwbOutcome(), 4);
    EXPECT_EQ(camera().Grabs().size(), 3u);
    EXPECT_EQ(camera().aborts.load(), 3);
    EXPECT_EQ(camera().AwbValueSet(kAwbValuesStep), Values{});
    {
        std::lock_guard lock(log.mutex);
        ASSERT_EQ(log.calls.size(), 1u);
        const ClientCall& call = log.calls.back();
        EXPECT_EQ(call.step, 6u);
        EXPECT_EQ(call.maxSteps, 6u);
        EXPECT_EQ(call.values, (Values{1.0, 1.0, 1.0}));
        EXPECT_EQ(call.quality, 0u);
        EXPECT_EQ(call.result, 31);
        EXPECT_EQ(call.context, &log);
    }

    // No steps: nothing is grabbed and the outcome stays; an unknown message changes nothing.
    ASSERT_EQ(camera().StartAWB(0, &logClient, &log), 0);
    camera().Barrier();
    EXPECT_EQ(camera().AwbOutcome(), 4);
    EXPECT_EQ(camera().Grabs().size(), 3u);
}

TEST_F(AwbCalibration, NoStepsAfterConstructionLeavesOutcomeZero)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(0, &logClient, &log), 0);
    camera().Barrier();
    EXPECT_EQ(camera().AwbOutcome(), 0);
    EXPECT_TRUE(camera().Grabs().empty());
    EXPECT_EQ(camera().AwbValueSet(kAwbValuesStep), (Values{1.0, 1.0, 1.0}));
}

TEST_F(AwbCalibration, ValuesRunReportsToTheClientAndRestoresExposure)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    camera().SetExposureTime(40000);
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(10, &logClient, &log), 0);
    camera().Barrier();
    EXPECT_EQ(camera().AwbOutcome(), 0);
    EXPECT_EQ(camera().AwbValueSet(kAwbValuesStep), script_.valuesAnswer);
    EXPECT_EQ(camera().GetExposureTime(), 40000u);
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].step, 1u);
    EXPECT_EQ(log.calls[0].values, script_.valuesAnswer);
    EXPECT_EQ(log.calls[0].quality, 100u);
    EXPECT_EQ(log.calls[0].result, 0);
}

// A values search that never balances tells its client the end once, after the directions of
// all its steps: when it reaches the exposure limit (where further attempts would only repeat
// the same grab) and when its attempts run out.
struct UnbalancedSearch {
    const char* name;
    uint32_t exposureUs;
    uint32_t maxSteps;
    std::vector<int32_t> codes;  // the library's answers, in turn
    size_t grabs;
};

class AwbUnbalancedSearch : public AwbCalibration, public testing::WithParamInterface<UnbalancedSearch> {};

TEST_P(AwbUnbalancedSearch, TheClientHearsTheEndOnceAndLast)
{
    const UnbalancedSearch& c = GetParam();
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    camera().SetExposureTime(c.exposureUs);
    size_t answered = 0;
    script_.fromImage = [&](LumxAwbCallback callback, intptr_t user) {
        script_.answerLater(callback, user, c.codes[answered++ % c.codes.size()], script_.valuesAnswer, 1ms);
        return 0;
    };
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(c.maxSteps, &logClient, &log), 0);
    camera().Barrier();
    const int32_t outcome = camera().AwbOutcome();
    EXPECT_TRUE(outcome == '-' || outcome == '.') << outcome;
    EXPECT_EQ(camera().Grabs().size(), c.grabs);
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.calls.size(), c.grabs + 1);
    for (size_t i = 0; i < c.grabs; ++i) {
        EXPECT_TRUE(log.calls[i].result == '-' || log.calls[i].result == '.') << i << ": " << log.calls[i].result;
    }
    EXPECT_EQ(log.calls.back().result, 31);
    EXPECT_EQ(log.calls.back().step, c.maxSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, AwbUnbalancedSearch,
    testing::Values(UnbalancedSearch{"TooDarkUpToTheLongestExposure", 1000000, 10, {51}, 3},
                    UnbalancedSearch{"AttemptsRunOut", 100000, 2, {51, 52}, 6}),
    [](const testing::TestParamInfo<UnbalancedSearch>& info) { return std::string(info.param.name); });

// The first measurement answers only after its attempt was given up, while the second attempt
// waits for its own: the late answer is dropped and changes nothing.
TEST_F(AwbCalibration, ALateMeasurementDoesNotReachTheNextAttempt)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    camera().SetExposureTime(500000);
    LumxAwbCallback heldCallback = nullptr;
    intptr_t heldUser = 0;
    int calls = 0;
    script_.fromImage = [&](LumxAwbCallback callback, intptr_t user) {
        if (++calls == 1) {
            heldCallback = callback;
            heldUser = user;
            return 0;
        }
        script_.threads.emplace_back([this, callback, user, late = heldCallback, lateUser = heldUser] {
            const Values stale{9.0, 9.0, 9.0};
            late(52, stale.data(), 100.0, lateUser);
            std::this_thread::sleep_for(30ms);
            callback(0, script_.valuesAnswer.data(), 100.0, user);
        });
        return 0;
    };
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(10, &logClient, &log), 0);
    camera().Barrier();
    EXPECT_EQ(camera().AwbOutcome(), 0);
    EXPECT_EQ(camera().Grabs(), (std::vector<uint32_t>{500000, 500000}));
    EXPECT_EQ(camera().aborts.load(), 1);
    EXPECT_EQ(camera().AwbValueSet(kAwbValuesStep), script_.valuesAnswer);
    EXPECT_EQ(camera().GetExposureTime(), 500000u);
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.calls.size(), 1u) << "the late answer never reaches the client";
    EXPECT_EQ(log.calls[0].result, 0);
}

TEST_F(AwbCalibration, StoppingTheWorkerEndsAWaitingCalibration)
{
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    std::atomic<bool> asked{false};
    script_.fromImage = [&](LumxAwbCallback, intptr_t) {  // never answers
        asked.store(true);
        return 0;
    };
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(10, &logClient, &log), 0);
    // The worker waits for the measurement from here on.
    while (!asked.load()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(camera().StopMessageWorker(), 0);
    EXPECT_EQ(camera().AwbOutcome(), 4);
}

// The library cannot withdraw an estimate: one it answers after the camera is gone reaches
// neither the camera nor its client.
TEST_F(AwbCalibration, AnEstimateAnsweredAfterTheCameraIsGoneIsDropped)
{
    LumxAwbCallback heldCallback = nullptr;
    intptr_t heldUser = 0;
    std::atomic<bool> asked{false};
    script_.fromImage = [&](LumxAwbCallback callback, intptr_t user) {
        heldCallback = callback;
        heldUser = user;
        asked.store(true);
        return 0;
    };
    ASSERT_EQ(camera().StartMessageWorker(), 0);
    ClientLog log;
    ASSERT_EQ(camera().StartAWB(10, &logClient, &log), 0);
    while (!asked.load()) {
        std::this_thread::yield();
    }
    camera_.reset();
    const Values late{2.0, 2.0, 2.0};
    {
        std::lock_guard lock(script_.mutex);
        heldCallback(0, late.data(), 100.0, heldUser);
    }
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.calls.size(), 1u) << "only the search given up at the close";
    EXPECT_EQ(log.calls[0].result, 31);
}

TEST(AwbCalibrationStore, SetCalibrationReplacesTheGivenSets)
{
    AwbCamera camera;
    const double bright[3] = {2.0, 3.0, 4.0};
    EXPECT_EQ(camera.SetAWBCalibration(bright, nullptr), 0);
    EXPECT_EQ(camera.AwbValueSet(kAwbBrightStep), (Values{2.0, 3.0, 4.0}));
    EXPECT_EQ(camera.AwbValueSet(kAwbDarkStep), (Values{1.0, 1.0, 1.0}));
}

}  // namespace
}  // namespace vyk::driver
