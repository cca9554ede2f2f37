// The scanning FireWire camera over the real camera access library and the simulated bus: its
// unit's positions and moves, the positions block and the calibration rounds.
#include "driver/cameras/Cam1394Scan.h"
#include "tests/driver/cameras/FireWireCameraFixture.h"
#include "tests/driver/cameras/FireWireFeatureFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace vyk::driver {
namespace {

// The colour scanning camera ('C': model index 5, type 2) and its 9-shot mode.
constexpr uint32_t kScanLow = LowOf(24, 3);
constexpr int32_t kNineShotMode = 8;
constexpr int32_t kSingleShotMode = 1;

class ScanningCamera : public FireWireCamera {
protected:
    Cam1394Scan* openScanner()
    {
        add(kScanLow, 'C');
        Positions block{};
        DefaultScanPositions(block);
        block[size_t(FindScanLayout(4)->pairsOffset)] = 7;  // a calibrated value of its own
        sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(kScanLow, kHigh, 96, 0, block.data(),
                                                                 uint32_t(block.size()));
        start();
        Cam1394Basic* camera = open(kScanLow);
        return dynamic_cast<Cam1394Scan*>(camera);
    }
    // The position writes {23, 5} sent since the call record was last cleared.
    int positionWrites()
    {
        int n = 0;
        for (int i = 0; i < commands(); ++i) {
            const AmbrSimCommand c = command(i);
            n += c.Code == 23 && c.SubCode == 5 ? 1 : 0;
        }
        return n;
    }
    void clearRecord() { sim<decltype(&::AmbrSim_ClearCalls)>("AmbrSim_ClearCalls")(); }
    puxAcquisParams scanRecord(int32_t mode = kNineShotMode)
    {
        puxAcquisParams record = CamBase::DriverAcquisParams();
        record.mode = mode;
        record.rcsensorBounds[2] = 64;
        record.rcsensorBounds[3] = 48;
        record.stdTicks = 100;
        return record;
    }

    using Positions = Cam1394Scan::Scanner::Positions;
};

TEST_F(ScanningCamera, OpensWithItsPositionsAndMovesOnlyWhereItIsNotStanding)
{
    Cam1394Scan* camera = openScanner();
    ASSERT_NE(camera, nullptr) << "the registry makes the scanning camera";
    EXPECT_EQ(registers(kScanLow).Control >> 2 & 3, 2) << "the unit is switched on when opened";
    EXPECT_EQ(registers(kScanLow).ScanX, 255);

    ScanIF& scanner = *camera->GetScanIF();
    EXPECT_TRUE(scanner.IsAvailable());
    puxScannerPositions positions{};
    ASSERT_EQ(scanner.GetScannerPositions(&positions), 0);
    EXPECT_EQ(positions.pos4[0].x, 7) << "the camera's own block";
    EXPECT_EQ(positions.flag4, 2);
    EXPECT_EQ(scanner.GetScannerPositions(nullptr), 8);
    EXPECT_EQ(scanner.SetScannerPositions(nullptr), 8);
    positions.pos4[0].x = 99;
    ASSERT_EQ(scanner.SetScannerPositions(&positions), 0);
    puxScannerPositions back{};
    scanner.GetScannerPositions(&back);
    EXPECT_EQ(back.pos4[0].x, 99);
    ASSERT_EQ(scanner.ResetScannerPositions(), 0);
    scanner.GetScannerPositions(&back);
    EXPECT_EQ(back.pos4[0].x, 7) << "read from the camera again";

    clearRecord();
    Cam1394Scan::Scanner& own = static_cast<Cam1394Scan::Scanner&>(scanner);
    own.MoveTo(10, 20);
    EXPECT_EQ(registers(kScanLow).ScanX, 10);
    EXPECT_EQ(registers(kScanLow).ScanY, 20);
    own.MoveTo(10, 20);
    EXPECT_EQ(positionWrites(), 1) << "no write where it already stands";
    EXPECT_EQ(camera->AbortAcquisition(), 0);
    EXPECT_EQ(registers(kScanLow).ScanX, 255) << "an abort sends it to rest";
    EXPECT_EQ(registers(kScanLow).ScanY, 255);

    Cam1394Scan closed(LowOf(24, 9), kHigh, 5);
    EXPECT_EQ(closed.GetScanIF()->ResetScannerPositions(), 3);
}

TEST_F(ScanningCamera, TheEqualizerKeepsItsValues)
{
    Cam1394Scan camera(kScanLow, kHigh, 5);
    EqualizerIF& equalizer = *camera.GetEqualizerIF();
    puxEqualizer values{};
    ASSERT_EQ(equalizer.GetEqualizer(&values), 0);
    EXPECT_EQ(values.bEnable, 0u);
    EXPECT_EQ(double{values.Limit}, 0.5);  // a packed field
    const puxEqualizer enabled{1, 0.2};
    ASSERT_EQ(equalizer.SetEqualizer(&enabled), 0);
    equalizer.GetEqualizer(&values);
    EXPECT_EQ(double{values.Limit}, 0.2);
    EXPECT_EQ(equalizer.SetEqualizer(nullptr), 8);
    EXPECT_EQ(equalizer.GetEqualizer(nullptr), 8);
}

TEST(Cam1394ScanProgress, ReportsPercentOfTheShotsAndTheAssembly)
{
    Cam1394Scan camera(kScanLow, kHigh, 5);
    static uint32_t reported = 0;
    camera.SetProgressProcedure(+[](uint32_t done, uint32_t, intptr_t) -> int32_t {
        reported = done;
        return 0;
    }, 0);
    Cam1394Scan::ScanProgressCallback(3, 9, reinterpret_cast<intptr_t>(&camera));
    EXPECT_EQ(reported, 23u) << "3 x 100 / (9 + 4)";
    reported = 0;
    Cam1394Scan::ScanProgressCallback(3, 9, 0);
    EXPECT_EQ(reported, 0u) << "nothing without a camera";
}

TEST_F(ScanningCamera, ScanRecordsNeedAUsableLayout)
{
    Cam1394Scan* camera = openScanner();
    ASSERT_NE(camera, nullptr);
    auto& scanner = static_cast<Cam1394Scan::Scanner&>(*camera->GetScanIF());
    alignas(8) LumxScanParameters scan{};
    alignas(8) LumxProcessingParameters proc{};
    Positions block{};
    DefaultScanPositions(block);
    ASSERT_EQ(scanner.BuildScanRecords(scanRecord(), scan, proc, block, 0), 0);
    EXPECT_EQ(scan.ScanMode, 2);
    EXPECT_EQ(scan.ShotCount, 9);
    EXPECT_EQ(scan.StartIndex, 2) << "the layout's flag byte";
    EXPECT_EQ(scan.Assemble, 1);
    EXPECT_TRUE(scan.ShotSequences != nullptr);
    block[size_t(FindScanLayout(9)->flagOffset)] = 0;
    EXPECT_EQ(scanner.BuildScanRecords(scanRecord(), scan, proc, block, 0), 8);
    EXPECT_EQ(scanner.BuildScanRecords(scanRecord(kSingleShotMode), scan, proc, block, 0x10), 8);
}

// The shading tables of a scan are made for the shots its raw-side steps correct, not for the
// assembled image.
struct SizeScript {
    static inline int32_t width = 0;
    static inline int32_t height = 0;
    static int32_t size(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t frameWidth, int32_t frameHeight,
                        int32_t, int32_t, int32_t* outWidth, int32_t* outHeight)
    {
        width = frameWidth;
        height = frameHeight;
        *outWidth = frameWidth;
        *outHeight = frameHeight;
        return 0;
    }
};

TEST_F(ScanningCamera, AScansShadingTablesTakeTheShotSize)
{
    Cam1394Scan* camera = openScanner();
    ASSERT_NE(camera, nullptr);
    ScriptedLumxRow scripted(lumx::GetShadingDataSizeEx4, &SizeScript::size);
    auto& scanner = static_cast<Cam1394Scan::Scanner&>(*camera->GetScanIF());
    alignas(8) LumxScanParameters scan{};
    alignas(8) LumxProcessingParameters proc{};
    Positions block{};
    DefaultScanPositions(block);
    puxCamInfo info{};
    ASSERT_EQ(camera->GetCameraInfo(&info), 0);
    puxAcquisParams record = scanRecord(9);  // 16 shots over the whole sensor
    record.rcsensorBounds[2] = int32_t(info.SensorX);
    record.rcsensorBounds[3] = int32_t(info.SensorY);
    record.buseblackref = 1;
    ASSERT_EQ(scanner.BuildScanRecords(record, scan, proc, block, 0), 0);
    EXPECT_EQ(scan.ShotCount, 16);
    EXPECT_EQ(SizeScript::width, int32_t(info.SensorX));
    EXPECT_EQ(SizeScript::height, int32_t(info.SensorY));
    EXPECT_EQ(scanner.ScanGeometry().Width, 2 * SizeScript::width) << "the assembled image is twice as wide";
}

// The calibration step of the camera access library, scripted: it reports its results and
// moves every shot's position by one.
struct StepScript {
    static inline int steps = 0;
    static inline double results[2] = {};
    static int32_t step(uint32_t, uint32_t, const LumxScanParameters* scan, const LumxProcessingParameters*,
                        void* output, LumxProgressCallback, intptr_t)
    {
        ++steps;
        auto* bytes = static_cast<uint8_t*>(output);
        std::memcpy(bytes, results, sizeof results);
        for (int32_t i = 0; i < scan->ShotCount; ++i) {
            const uint32_t x = 100 + uint32_t(i);
            const uint32_t y = 50 + uint32_t(i);
            std::memcpy(bytes + 20 + 4 * i, &x, 4);
            std::memcpy(bytes + 164 + 4 * i, &y, 4);
        }
        return 0;
    }
};

TEST_F(ScanningCamera, CalibrationRoundsEndOnTheTargetsOrTheCallback)
{
    Cam1394Scan* camera = openScanner();
    ASSERT_NE(camera, nullptr);
    ScriptedLumxRow scripted(lumx::PiezoCalibrationStep, &StepScript::step);
    struct Case {
        int32_t rounds;
        double results[2];
        int32_t answer;  // of the client's callback
        int steps;
    };
    const Case cases[] = {
        {0, {0.1, 0.1}, 0, 0},  // no round
        {5, {0.1, 0.1}, 0, 1},  // within both targets at once
        {3, {2.0, 0.1}, 0, 3},  // never within
        {3, {2.0, 2.0}, 1, 1},  // the callback ends it
    };
    struct Client {
        int32_t answer = 0;
        int rounds = 0;
    };
    auto callback = +[](int32_t, int32_t, double, double, intptr_t user) -> int32_t {
        auto* client = reinterpret_cast<Client*>(user);
        ++client->rounds;
        return client->answer;
    };
    for (const Case& c : cases) {
        StepScript::steps = 0;
        std::memcpy(StepScript::results, c.results, sizeof c.results);
        std::array<uint8_t, 128> record{};
        std::memcpy(record.data(), &c.rounds, 4);
        const double targets[2] = {0.5, 0.5};
        std::memcpy(record.data() + 8, targets, sizeof targets);
        Client client{c.answer};
        const puxAcquisParams acq = scanRecord();
        EXPECT_EQ(camera->GetScanIF()->CalibrateScanner(&acq, record.data(), callback,
                                                        reinterpret_cast<intptr_t>(&client)),
                  0)
            << c.rounds;
        EXPECT_EQ(StepScript::steps, c.steps) << c.rounds << " " << c.results[0];
        EXPECT_EQ(client.rounds, c.steps);
        if (c.steps > 0) {
            double written[2];
            std::memcpy(written, record.data() + 24, sizeof written);
            EXPECT_EQ(written[0], c.results[0]);
            EXPECT_EQ(record[44], 100) << "shot 0's x";
            EXPECT_EQ(record[44 + 17], 58) << "shot 8's y";
            EXPECT_EQ(record[44 + 18], 0) << "nothing beyond the layout's shots";
        }
    }
    EXPECT_EQ(camera->GetScanIF()->CalibrateScanner(nullptr, nullptr, nullptr, 0), 8);
    std::array<uint8_t, 128> single{};
    const puxAcquisParams one = scanRecord(kSingleShotMode);
    EXPECT_EQ(camera->GetScanIF()->CalibrateScanner(&one, single.data(), nullptr, 0), 8);
}

}  // namespace
}  // namespace vyk::driver
