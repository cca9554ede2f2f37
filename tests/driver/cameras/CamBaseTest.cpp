// The camera base class: default colour matrices, the progress timer and its end before the
// camera goes.
#include "driver/cameras/CamBase.h"
#include "driver/cameras/DefaultColorMatrices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace vyk::driver {
namespace {

using namespace std::chrono_literals;

// Waits up to a minute for a condition that a timer thread brings about (a met one returns at
// once; a loaded machine can hold the timer thread back for seconds).
template <class Condition>
bool eventually(Condition condition)
{
    for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

// A family stand-in: counts the aborts the progress timer asks for, and stops the camera's
// threads first when it goes, as every family does.
class TestCamera : public CamBase {
public:
    explicit TestCamera(int32_t modelIndex = 25) : CamBase(0, 0, modelIndex) {}
    ~TestCamera() override
    {
        StopThreads();
        destroyed.store(true);
    }
    int32_t AbortAcquisition() override
    {
        ++aborts;
        return 0;
    }
    std::atomic<int> aborts{0};
    static inline std::atomic<bool> destroyed{false};
};

struct ProgressLog {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> lastPercent{0};
    std::atomic<int> callsAfterDestruction{0};
    int32_t answer = 0;
    uint32_t answerFrom = 0;  // the procedure answers `answer` from this percent on
};

int32_t PUX_STDCALL logProgress(uint32_t current, uint32_t total, intptr_t user)
{
    auto* log = reinterpret_cast<ProgressLog*>(user);
    ++log->calls;
    log->lastPercent.store(current);
    if (TestCamera::destroyed.load()) {
        ++log->callsAfterDestruction;
    }
    EXPECT_EQ(total, 100u);
    return current >= log->answerFrom ? log->answer : 0;
}

TEST(CamBaseMatrices, DefaultMatricesByModelAndType)
{
    std::array<double, 9> out{};
    EXPECT_EQ(TestCamera(25).GetDefaultColorMatrix(out.data()), 3);
    EXPECT_EQ(TestCamera(5).GetDefaultColorMatrix(nullptr), 8);
    ASSERT_EQ(TestCamera(24).GetDefaultColorMatrix(out.data()), 0);
    EXPECT_EQ(out, DefaultColorMatrixTable()[5].matrix);
    ASSERT_EQ(TestCamera(13).GetDefaultColorMatrix(out.data()), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.865639734);

    EXPECT_EQ(TestCamera(24).CameraColorMatrix(), kIdentityMatrix);
    EXPECT_EQ(TestCamera(25).CameraColorMatrix(), kIdentityMatrix);
    EXPECT_DOUBLE_EQ(TestCamera(22).CameraColorMatrix()[8], 1.2258066);

    // Type 2 (model code 24) takes row 5, type 3 (code 23) the identity of row 2, type 21 none.
    ASSERT_EQ(DefaultColorMatrixForGuid(0x00180000, 0x00044C00, out.data()), 0);
    EXPECT_EQ(out, DefaultColorMatrixTable()[5].matrix);
    ASSERT_EQ(DefaultColorMatrixForGuid(0x00170000, 0x00044C00, out.data()), 0);
    EXPECT_EQ(out, kIdentityMatrix);
    // USB type 16 takes row 21.
    ASSERT_EQ(DefaultColorMatrixForGuid(0, 16, out.data()), 0);
    EXPECT_EQ(out, DefaultColorMatrixTable()[21].matrix);
    EXPECT_EQ(DefaultColorMatrixForGuid(0, 0x12345678, out.data()), 3);
    EXPECT_EQ(DefaultColorMatrixForGuid(0x00180000, 0x00044C00, nullptr), 3);
}

TEST(CamBaseDefaults, RecordsAndSignalRows)
{
    TestCamera camera;
    puxAcquisParams params{};
    ASSERT_EQ(camera.GetAcquisParams(&params), 0);
    EXPECT_EQ(params.Version, PUX_VERSION_300V);
    EXPECT_EQ(params.bwhitebalance, 1);
    for (const CamBase::SignalRow& row : camera.SignalRows()) {
        EXPECT_EQ(row, (CamBase::SignalRow{2, 14, 6, 48, 6, 1, 6, 10}));
    }
    for (const auto& [type, mode] : {std::pair{0, 3}, {1, 3}, {5, 2}, {2, 1}, {17, 1}}) {
        puxAcquisParams record = CamBase::DriverAcquisParams();
        CamBase::ApplyTypeDefaults(record, true, type);
        EXPECT_EQ(record.mode, mode) << type;
        EXPECT_EQ(record.ccdtransferCode, 219);
    }
    puxAcquisParams kept = CamBase::DriverAcquisParams();
    kept.mode = 7;
    CamBase::ApplyTypeDefaults(kept, false, 0);
    EXPECT_EQ(kept.mode, 7);
}

TEST(CamBaseProgress, PeriodIsATenthOfTheDurationAtLeast20ms)
{
    TestCamera camera;
    for (const auto& [duration, period] : {std::pair{0u, 20u}, {199u, 20u}, {1000u, 100u}, {2000u, 200u}}) {
        camera.SetProgressDuration(duration);
        EXPECT_EQ(camera.ProgressPeriod(), period) << duration;
    }
}

TEST(CamBaseProgress, ADurationOfZeroStaysAtZeroPercent)
{
    TestCamera camera;
    ProgressLog log;
    log.answer = 1;
    camera.SetProgressDuration(0);
    camera.SetProgressProcedure(&logProgress, reinterpret_cast<intptr_t>(&log));
    camera.StartProgress();
    ASSERT_TRUE(eventually([&] { return log.calls.load() >= 2; }));
    EXPECT_EQ(log.lastPercent.load(), 0u);
    EXPECT_EQ(camera.StopProgress(), 0);
    // A non-zero answer below 100 % asks for the abort.
    EXPECT_TRUE(camera.AbortRequested());
    EXPECT_GE(camera.aborts.load(), 1);
}

TEST(CamBaseProgress, AnAnswerAtFullProgressDoesNotAbort)
{
    TestCamera camera;
    ProgressLog log;
    log.answer = 1;
    log.answerFrom = 100;
    camera.SetProgressDuration(1);  // at 100 % from the first tick on
    camera.SetProgressProcedure(&logProgress, reinterpret_cast<intptr_t>(&log));
    camera.StartProgress();
    ASSERT_TRUE(eventually([&] { return log.calls.load() >= 3; }));
    camera.StopProgress();
    EXPECT_EQ(log.lastPercent.load(), 100u);
    EXPECT_FALSE(camera.AbortRequested());
    EXPECT_EQ(camera.aborts.load(), 0);
    EXPECT_EQ(camera.ProgressPercent(), 0u);
}

TEST(CamBaseProgress, AnAnswerHalfWayAborts)
{
    TestCamera camera;
    ProgressLog log;
    log.answer = 1;
    log.answerFrom = 50;
    camera.SetProgressDuration(200);
    camera.SetProgressProcedure(&logProgress, reinterpret_cast<intptr_t>(&log));
    camera.StartProgress();
    ASSERT_TRUE(eventually([&] { return camera.aborts.load() >= 1; }));
    camera.StopProgress();
    EXPECT_TRUE(camera.AbortRequested());
    EXPECT_GE(log.lastPercent.load(), 50u);
}

TEST(CamBaseProgress, NoCallOnceDeletionBegan)
{
    ProgressLog log;
    TestCamera::destroyed.store(false);
    auto camera = std::make_unique<TestCamera>();
    camera->SetProgressDuration(0);  // a 20 ms period
    camera->SetProgressProcedure(&logProgress, reinterpret_cast<intptr_t>(&log));
    camera->StartProgress();
    ASSERT_TRUE(eventually([&] { return log.calls.load() >= 2; }));
    camera.reset();
    const int calls = log.calls.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(log.calls.load(), calls);
    EXPECT_EQ(log.callsAfterDestruction.load(), 0);
    TestCamera::destroyed.store(false);

    // The base class alone stops its timer before its members go.
    auto bare = std::make_unique<CamBase>(0, 0, 25);
    bare->SetProgressDuration(0);
    bare->SetProgressProcedure(&logProgress, reinterpret_cast<intptr_t>(&log));
    bare->StartProgress();
    ASSERT_TRUE(eventually([&] { return log.calls.load() >= calls + 2; }));
    bare.reset();
    const int after = log.calls.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(log.calls.load(), after);
}

// A family stand-in that answers the subtype the registry found.
class SummaryCamera : public CamBase {
public:
    using CamBase::CamBase;
    int32_t GetSubtype() override { return subtype; }
    int32_t subtype = 0;
};

TEST(CamBaseTypeSummary, NegativeSubtypeLeavesTheRecordUntouched)
{
    SummaryCamera camera(0x00180000, 0x00044C00, 2);
    camera.SetType(2);
    camera.subtype = -1;
    CameraTypeInfo out{};
    std::memset(&out, 0x5A, sizeof(out));
    const CameraTypeInfo before = out;
    EXPECT_EQ(camera.GetTypeSummary(&out), 18);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof(out)), 0);
}

}  // namespace
}  // namespace vyk::driver
