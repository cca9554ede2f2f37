// A piezo calibration pass through the interface on a simulated camera: the scan's shots are
// taken, and a scripted pass stands for the calibration itself, whose measurements belong to
// the imaging library.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CalibrationShotParams.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::HeaderFrame;
using testing::Id;
using testing::MakeId;
using testing::OnceStarted;
using testing::Processing;

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;

// What the scripted pass saw, and what it answers.
struct PassScript {
    std::int32_t answer = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<std::pair<double, double>> nominal;
    std::uint16_t firstSample = 0;
    bool called = false;
};
PassScript g_pass;

std::int32_t scriptedPass(CBildverarbeitung&, CalibrationShotParams& record)
{
    g_pass.called = true;
    g_pass.columns = record.columns;
    g_pass.rows = record.rows;
    g_pass.firstSample = record.shots[0][0];
    for (std::int64_t i = 0; i < record.ShotCount(); ++i) {
        g_pass.nominal.emplace_back(record.e[i], record.f[i]);
        record.c[i] = static_cast<std::int32_t>(10 + i);
        record.d[i] = static_cast<std::int32_t>(20 + i);
        record.g[i] = record.e[i] + 0.25;
        record.h[i] = record.f[i] - 0.5 * static_cast<double>(i);
    }
    record.channelMeans[0] = 1.5;
    return g_pass.answer;
}

class PiezoStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pass = {};
        CKamera::SetPiezoPass(&scriptedPass);
        AmbrSim_Reset();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        open(id);
    }
    void TearDown() override
    {
        LUMX_Exit();
        AmbrSim_Reset();
        CKamera::SetPiezoPass(nullptr);
    }
    static void open(const Id& camera)
    {
        ASSERT_EQ(AmbrSim_AddCamera(camera.lo, camera.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(camera.lo, camera.hi, nullptr, 0, nullptr, 0), 0);
        const std::vector<uint8_t> frame = HeaderFrame(kWidth, kHeight);
        ASSERT_EQ(AmbrSim_SetFrameContent(camera.lo, camera.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    }
    // A pass over `shots` shots in the scan direction `direction`.
    std::int32_t run(std::int32_t shots, std::int32_t direction = 6, const Id* camera = nullptr,
                     void* into = nullptr)
    {
        const Id& on = camera ? *camera : id;
        const std::int32_t perSide = shots == 16 ? 4 : 2;
        EXPECT_EQ(AmbrSim_SetFrameCount(on.lo, on.hi, perSide * perSide), 0);
        LumxScanParameters scan{};
        scan.ScanMode = perSide == 4 ? 3 : 1;
        scan.ShotCount = shots;
        scan.stdTicks = 100;
        scan.StartIndex = direction;
        scan.Assemble = 1;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        return LUMX_PiezoCalibrationStep(on.lo, on.hi, &scan, &proc, into ? into : &result, nullptr, 0);
    }

    Id id = MakeId(1100, 17);
    LumxPiezoResult result{};
};

TEST_F(PiezoStep, ShotsPerSideFollowTheShotCount)
{
    for (const auto& [shots, side] : {std::pair{16, 4}, std::pair{12, 2}, std::pair{4, 2}}) {
        g_pass = {};
        ASSERT_EQ(run(shots), 0) << shots;
        EXPECT_EQ(g_pass.columns, side) << shots;
        EXPECT_EQ(g_pass.rows, side) << shots;
    }
    EXPECT_EQ(g_pass.firstSample, 700u) << "the pass reads the shots as they came";
}

TEST_F(PiezoStep, NominalPositionsAndTheResultRecord)
{
    ASSERT_EQ(run(4, 6), 0);
    EXPECT_EQ(g_pass.nominal, (std::vector<std::pair<double, double>>{{0, 0}, {0, -1}, {-1, 0}, {-1, -1}}));
    EXPECT_EQ(result.Direction, 6);
    EXPECT_EQ(result.FirstMeasured[3], 13);
    EXPECT_EQ(result.SecondMeasured[0], 20);
    EXPECT_DOUBLE_EQ(result.MaxDeviation[0], 0.25);
    EXPECT_DOUBLE_EQ(result.MaxDeviation[1], 1.5);
    EXPECT_DOUBLE_EQ(result.PassResults[0], 1.5);

    g_pass = {};
    ASSERT_EQ(run(4, 2), 0);
    EXPECT_EQ(g_pass.nominal, (std::vector<std::pair<double, double>>{{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}))
        << "codes 1 to 4 run along the rows first";
    EXPECT_EQ(CKameraManager::Instance().Kamera(id.lo, id.hi)->ShotParameters().ShotCount(), 0)
        << "the shot parameters are given back";
}

// Clients hand in byte buffers of the record's size (the driver does): any alignment.
TEST_F(PiezoStep, AResultBufferAtAnOddAddress)
{
    alignas(8) std::uint8_t bytes[sizeof(LumxPiezoResult) + 1] = {};
    ASSERT_EQ(run(4, 7, nullptr, bytes + 1), 0);
    std::int32_t direction = 0;
    double deviation = 0;
    std::memcpy(&direction, bytes + 1 + 16, 4);
    std::memcpy(&deviation, bytes + 1, 8);
    EXPECT_EQ(direction, 7);
    EXPECT_DOUBLE_EQ(deviation, 0.25);
}

TEST_F(PiezoStep, AMonochromeCameraMovesByHalfSteps)
{
    const Id mono = MakeId(1100, 23);
    open(mono);
    ASSERT_EQ(run(4, 6, &mono), 0);
    EXPECT_EQ(g_pass.nominal, (std::vector<std::pair<double, double>>{{0, 0}, {0, -0.5}, {-0.5, 0}, {-0.5, -0.5}}));
}

TEST_F(PiezoStep, PassResultsMapToTheStepsResults)
{
    for (const auto& [answer, expected] : {std::pair{5, 43}, std::pair{9, 44}, std::pair{7, 1}}) {
        g_pass = {};
        g_pass.answer = answer;
        EXPECT_EQ(run(4), expected) << answer;
    }
}

TEST_F(PiezoStep, AnAbortDuringTheShotWaitStopsTheScan)
{
    ASSERT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);  // the shots never come
    auto aborter = OnceStarted([this] { return LUMX_AbortAcquisition(id.lo, id.hi); });
    EXPECT_EQ(run(4), 43);
    EXPECT_EQ(aborter.get(), 0);
    EXPECT_FALSE(g_pass.called);
    EXPECT_EQ(CKameraManager::Instance().Kamera(id.lo, id.hi)->AcquisitionState(), 0);
}

TEST_F(PiezoStep, NullRecordsAndUnknownCameras)
{
    LumxScanParameters scan{};
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    EXPECT_EQ(LUMX_PiezoCalibrationStep(id.lo, id.hi, nullptr, &proc, &result, nullptr, 0), 2);
    EXPECT_EQ(LUMX_PiezoCalibrationStep(id.lo, id.hi, &scan, nullptr, &result, nullptr, 0), 2);
    EXPECT_EQ(LUMX_PiezoCalibrationStep(id.lo, id.hi, &scan, &proc, nullptr, nullptr, 0), 2);
    EXPECT_EQ(LUMX_PiezoCalibrationStep(1, 2, &scan, &proc, &result, nullptr, 0), 9);
}

}  // namespace
}  // namespace vyk::lumbrix
