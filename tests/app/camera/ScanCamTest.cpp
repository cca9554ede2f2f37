// The scanner cameras over a scripted driver wrapper, with the camera library's command, data
// block and calibration step scripted through their binding rows.
#include "app/camera/CamCommand.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/ScanFamilyCams.h"
#include "app/shell/AppMessages.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/app/camera/SimulatedBusFixture.h"

#include <sys/stat.h>

#include <bit>
#include <ctime>
#include <filesystem>
#include <tuple>

namespace {

namespace lumx = vyk::camera::lumx;

// A scanner's id: model code 24, unit 2, the scanner bit 0x8000 of the low half.
constexpr uint64_t kScannerId = (uint64_t(1100u << 8) << 32) | (24u << 16) | 0x8000u | 2u;

struct Step {
    double dx, dy;
    int code;
};

struct LibraryScript {
    std::vector<Step> steps;
    int calls = 0;
    std::vector<int> commands;
    int operateValue = 0;
    int readResult = 0;
    uint8_t blockByte = 0;
    int readArea = -1;
    int readTimeout = -1;
    std::vector<int> sendsAtStep;
    int sends = 0;
};
LibraryScript g_script;

void PutWord(uint8_t* at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(word >> (8 * i));
}

int32_t Command(uint32_t, uint32_t, void* block)
{
    auto* command = static_cast<vyk::camera::CamCommand*>(block);
    g_script.commands.push_back(command->code * 256 + command->sub[0]);
    command->reply[6] = static_cast<uint8_t>(g_script.operateValue);
    return 0;
}

int32_t ReadData(uint32_t, uint32_t, uint32_t size, void* buffer, int32_t area, int32_t, uint64_t*, int32_t timeoutMs)
{
    g_script.readArea = area;
    g_script.readTimeout = timeoutMs;
    std::memset(buffer, g_script.blockByte, size);
    return g_script.readResult;
}

// Each step's result: the scripted deviations, x positions 10 + i and y positions 100 + i with
// bits above the low byte that a reader must drop.
int32_t CalibrationStep(uint32_t, uint32_t, const LumxScanParameters*, const LumxProcessingParameters*, void* result,
                        LumxProgressCallback, intptr_t)
{
    g_script.sendsAtStep.push_back(g_script.sends);
    const Step step = g_script.steps.at(std::min<std::size_t>(g_script.calls, g_script.steps.size() - 1));
    ++g_script.calls;
    auto* bytes = static_cast<uint8_t*>(result);
    const uint64_t x = std::bit_cast<uint64_t>(step.dx);
    const uint64_t y = std::bit_cast<uint64_t>(step.dy);
    PutWord(bytes, uint32_t(x));
    PutWord(bytes + 4, uint32_t(x >> 32));
    PutWord(bytes + 8, uint32_t(y));
    PutWord(bytes + 12, uint32_t(y >> 32));
    for (int i = 0; i < 36; ++i) {
        PutWord(bytes + 20 + 4 * i, 0x300u + 10 + i);
        PutWord(bytes + 164 + 4 * i, 0x700u + 100 + i);
    }
    return step.code;
}

class ScanCamTest : public CamFixture {
protected:
    void SetUp() override
    {
        CamFixture::SetUp();
        C42Log::GetInstance().SetDetailMask(C42Log::kAllDetailBits);
        g_script = {};
        lumx::pLUMX_OperateCommand.store(&Command);
        lumx::pLUMX_ReadDataFromCamera.store(&ReadData);
        lumx::pLUMX_PiezoCalibrationStep.store(&CalibrationStep);
        cmdProc.onSend = [this](int target, unsigned msg, intptr_t wParam, intptr_t lParam) {
            ++g_script.sends;
            sent.push_back({target, msg, wParam});
            if (lParam) {
                double dx = 0;
                std::memcpy(&dx, reinterpret_cast<const void*>(lParam), sizeof dx);
                sentDeviations.push_back(dx);
            }
            return intptr_t(0);
        };
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request);
            const int answer = answers.empty() ? kPromptAbort : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        SetPromptHandler({});
        lumx::pLUMX_OperateCommand.store(lumx::kDefault<decltype(&::LUMX_OperateCommand)>);
        lumx::pLUMX_ReadDataFromCamera.store(lumx::kDefault<decltype(&::LUMX_ReadDataFromCamera)>);
        lumx::pLUMX_PiezoCalibrationStep.store(lumx::kDefault<decltype(&::LUMX_PiezoCalibrationStep)>);
        CamFixture::TearDown();
    }
    std::unique_ptr<VykCam> Scanner(int type = 5)
    {
        auto camera = Camera(type, kScannerId);
        controller.activeCam = camera.get();
        return camera;
    }
    void TearDownActive() { controller.activeCam = nullptr; }

    struct Sent {
        int target;
        unsigned msg;
        intptr_t wParam;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    std::vector<double> sentDeviations;
    std::vector<PromptRequest> prompts;
    std::vector<int> answers;
};

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday);
}

std::string DateOf(const ScanPosRecord& record, int set)
{
    return std::to_string(record.DateWord(0, set)) + "-" + std::to_string(record.DateWord(1, set)) + "-" +
           std::to_string(record.DateWord(2, set));
}

}  // namespace

TEST_F(ScanCamTest, ScanModeQueries)
{
    auto camera = Scanner();
    int shots = 0;
    for (const auto& [key, count] : std::initializer_list<std::pair<int, int>>{
             {24, 4}, {33, 4}, {26, 9}, {27, 9}, {34, 9}, {25, 16}, {28, 36}}) {
        EXPECT_TRUE(camera->GetScanModeInfo(key, &shots)) << key;
        EXPECT_EQ(shots, count) << key;
    }
    EXPECT_FALSE(camera->GetScanModeInfo(3, &shots));
    EXPECT_EQ(shots, 1);
    ASSERT_EQ(camera->SetAcquisitionParams({}, {}, 27), 0);
    EXPECT_TRUE(camera->GetScanModeInfo(0, &shots)) << "key 0 is the current mode";
    EXPECT_EQ(shots, 9);

    EXPECT_TRUE(camera->IsScanMode());
    EXPECT_TRUE(camera->SetScanShotMode(2));
    EXPECT_EQ(camera->GetScanShotMode(), 2);
    EXPECT_FALSE(camera->SetScanShotMode(3));
    auto plain = Camera(5, kScannerId & ~0x8000ull);
    EXPECT_FALSE(plain->IsScanMode());
    EXPECT_FALSE(plain->SetScanShotMode(1));
    EXPECT_EQ(plain->GetScanShotMode(), -1);

    EXPECT_EQ(camera->GetTriggerCaps(), 5);
    ASSERT_TRUE(camera->SetTriggerIn(1));
    EXPECT_EQ(camera->GetTriggerCaps(), 1);
    TearDownActive();
}

TEST_F(ScanCamTest, TimeScalingOfTheBinnedModes)
{
    auto camera = Scanner(6);
    ASSERT_TRUE(camera->Connect());
    g_script.operateValue = 16;
    VykResModeInfo binned;
    binned.binningKind = 2;
    binned.binningX = 2;
    EXPECT_DOUBLE_EQ(camera->ScaleTimeUp(10.0, binned), 45.0) << "12 bits: 10 x (4096 + 128 x 4) / 4096 x 2 x 2";
    binned.binningKind = 1;
    EXPECT_DOUBLE_EQ(camera->ScaleTimeUp(10.0, binned), 20.0);
    LumxAcquisitionParameters acq{};
    acq.BinningMode = 2;
    acq.BinningX = 2;
    acq.BinningY = 2;
    // An M24 scanner takes m = 1: v' = round(2 x 16) = 32, 10 / ((4096 + 32) / 4096 x 4).
    EXPECT_DOUBLE_EQ(camera->ScaleTimeDown(10.0, acq), 10.0 / ((4096.0 + 32.0) / 4096.0 * 4.0));
    acq.BinningY = 0;
    EXPECT_DOUBLE_EQ(camera->ScaleTimeDown(10.0, acq), 10.0) << "no factor, no scaling";
    TearDownActive();
}

TEST_F(ScanCamTest, AnUnknownShotFlagTouchesNoCamera)
{
    auto camera = Scanner();
    EXPECT_EQ(camera->ScanCalib(3), 13);
    EXPECT_TRUE(g_script.commands.empty());
    EXPECT_EQ(g_script.calls, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(LogText().find("ScanCalib():                  ## 'LUMX_RES_MODE_NOT_SUPPORTED' => return ##"),
              std::string::npos);
    TearDownActive();
}

TEST_F(ScanCamTest, ConvergingCalibrationStoresTheUserSet)
{
    auto camera = Scanner();
    g_script.steps = {{0.2, 0.1, 0}, {0.1, 0.08, 0}, {0.04, 0.05, 0}};
    ASSERT_EQ(camera->ScanCalib(1), 0);
    EXPECT_EQ(g_script.calls, 3);
    EXPECT_EQ(g_script.commands, (std::vector<int>{23 * 256 + 5, 23 * 256 + 5, 23 * 256 + 5}))
        << "each step resets the scan position first";
    const std::vector<Sent> expected{{5, WM_SCANCALIB_STEP, 5000000},
                                     {5, WM_SCANCALIB_STEP, 5000001},
                                     {5, WM_SCANCALIB_STEP, 5000002},
                                     {5, WM_SCANCALIB_STEP, 5000003}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(g_script.sendsAtStep, (std::vector<int>{1, 2, 3})) << "each step's message went before the next step";
    EXPECT_EQ(sentDeviations, (std::vector<double>{0.2, 0.1, 0.04}));

    const ScanPosRecord& user = camera->GetScanPositions()->user;
    EXPECT_EQ(user.State(0), ScanPosRecord::kCalibrated);
    const std::vector<uint8_t> pairs(user.Pairs(0).begin(), user.Pairs(0).end());
    EXPECT_EQ(pairs, (std::vector<uint8_t>{10, 100, 11, 101, 12, 102, 13, 103}));
    EXPECT_EQ(DateOf(user, 0), Today());
    EXPECT_EQ(user.State(1), ScanPosRecord::kNone);
    const std::string log = LogText();
    EXPECT_NE(log.find("next step (#1), new scanpos (deviation_x = 0.200000, deviation_y = 0.100000)"), std::string::npos);
    EXPECT_NE(log.find("next step (#2)"), std::string::npos);
    EXPECT_EQ(log.find("next step (#3)"), std::string::npos);
    EXPECT_NE(log.find("start calibration loop (thrsh=0.050000; maximum steps = 5)..."), std::string::npos);

    const LumxScanParameters& scan = static_cast<CScanCam&>(*camera).GetScanRecord();
    EXPECT_EQ(scan.ScanMode, 1);
    EXPECT_EQ(scan.ShotCount, 4);
    EXPECT_EQ(scan.EqualizerMode, 0) << "the command processor's correction is off";
    const double threshold = scan.EqualizerLimit;
    EXPECT_EQ(threshold, 1.0);
    EXPECT_TRUE(prompts.empty());
    TearDownActive();
}

TEST_F(ScanCamTest, AFailingStepEndsWithTheLibraryCode)
{
    auto camera = Scanner();
    g_script.steps = {{0.2, 0.1, 0}, {0.0, 0.0, 7}};
    EXPECT_EQ(camera->ScanCalib(4), 7);
    EXPECT_EQ(g_script.calls, 2);
    EXPECT_EQ(camera->GetScanPositions()->user.State(2), ScanPosRecord::kNone);
    EXPECT_NE(LogText().find("ScanCalib():                  ## error during '' => break loop, return ##"),
              std::string::npos);
    TearDownActive();
}

TEST_F(ScanCamTest, NeverConvergingAsksAbortRetryIgnore)
{
    struct Case {
        std::vector<int> answers;
        int result;
        int steps;
        bool stored;
    };
    for (const Case& c : {Case{{kPromptAbort}, 2002, 5, false},
                          Case{{kPromptIgnore}, 0, 5, true},
                          Case{{kPromptRetry, kPromptAbort}, 2002, 10, false}}) {
        auto camera = Scanner();
        g_script = {};
        g_script.steps = {{0.3, 0.3, 0}};
        prompts.clear();
        answers = c.answers;
        EXPECT_EQ(camera->ScanCalib(2), c.result);
        EXPECT_EQ(g_script.calls, c.steps);
        ASSERT_EQ(prompts.size(), c.answers.size());
        EXPECT_EQ(prompts[0].buttons, PromptButtons::AbortRetryIgnore);
        EXPECT_EQ(prompts[0].text.rfind("-- Cycle counter exceeds maximum --\n\nAbort      -  Cancel scanner calibration\n", 0),
                  0u);
        const ScanPosRecord& user = camera->GetScanPositions()->user;
        EXPECT_EQ(user.State(1), c.stored ? ScanPosRecord::kCalibrated : ScanPosRecord::kNone);
        if (c.stored) {
            EXPECT_EQ(user.Pairs(1)[16], 18) << "the last step's ninth x position";
        }
        TearDownActive();
    }
}

TEST_F(ScanCamTest, ConnectLoadsTheCameraSetAndTheNamedFile)
{
    controller.serialNumber = "A1234";
    auto camera = Scanner();
    g_script.blockByte = 0x21;
    ASSERT_TRUE(camera->Connect());
    const ScanPositions& positions = *camera->GetScanPositions();
    const std::filesystem::path file = temp / "shared" / ("scanpos_" + camera->GetCamTypeName() + "_A1234.scp");
    EXPECT_EQ(std::filesystem::path(positions.file).lexically_normal(), file.lexically_normal());
    EXPECT_EQ(g_script.readArea, 96);
    EXPECT_EQ(g_script.readTimeout, 3000);
    EXPECT_EQ(positions.camera.State(0), 0x21);
    EXPECT_EQ(positions.camera.State(3), 0x21) << "byte 116 lies in the block's first 189 bytes";
    EXPECT_EQ(positions.camera.DateWord(0, 0), 0) << "the dates are not the camera's";
    EXPECT_EQ(positions.inUse.State(0), 0x21);
    EXPECT_EQ(positions.user.State(0), ScanPosRecord::kNone);
    std::string log = LogText();
    EXPECT_NE(log.find("LoadScanPosData():            load scanner pos data failed => fabric calibration will be used"),
              std::string::npos);
    EXPECT_NE(log.find("Connect():                    'Vyk' scanner camera successful connected"), std::string::npos);

    // A calibrated file for this camera is the user set at the next connection.
    ScanPosRecord written;
    written.SetState(2, ScanPosRecord::kCalibrated);
    ASSERT_TRUE(WriteScanPosFile(written, positions.file));
    camera->Disconnect();
    ASSERT_TRUE(camera->Connect());
    EXPECT_EQ(camera->GetScanPositions()->user.State(2), ScanPosRecord::kCalibrated);
    EXPECT_NE(LogText().find("LoadScanPosData():            ...scanner pos data loaded"), std::string::npos);

    g_script.readResult = 9;
    EXPECT_FALSE(camera->LoadScanPosData());
    EXPECT_EQ(camera->GetLastError(), 9);
    TearDownActive();
}

TEST_F(ScanCamTest, ASerialNumberThatIsNoPlainNameUsesNoFile)
{
    controller.serialNumber = "../A1";
    auto camera = Scanner();
    ASSERT_TRUE(camera->Connect());
    EXPECT_TRUE(camera->GetScanPositions()->file.empty());
    EXPECT_EQ(camera->GetScanPositions()->inUse.State(0), 0) << "the camera's positions are in use";
    controller.serialNumber = "A/1";
    auto other = Scanner(9);
    ASSERT_TRUE(other->Connect());
    EXPECT_TRUE(other->GetScanPositions()->file.empty());
    TearDownActive();
}

TEST_F(ScanCamTest, PositioningDelayClearsThePositionTable)
{
    auto camera = Scanner();
    auto& scanner = static_cast<CScanCam&>(*camera);
    scanner.SetScanPosDelay(150);
    EXPECT_EQ(scanner.GetScanPosDelay(), 150);
    EXPECT_EQ(scanner.GetPositionTable().size(), 20960u);
    TearDownActive();
}

TEST_F(ScanCamTest, ScanPositionFile)
{
    const std::string path = (temp / "c.scp").string();
    ScanPosRecord record;
    record.SetIdWord(0, 0x1234);
    record.SetIdWord(1, 0xBEEF);
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set) {
        record.SetState(set, ScanPosRecord::kCalibrated);
        for (std::size_t i = 0; i < record.Pairs(set).size(); ++i)
            record.Pairs(set)[i] = static_cast<uint8_t>(set * 50 + i);
        for (int field = 0; field < ScanPosRecord::kDateFields; ++field)
            record.SetDateWord(field, set, 2000 + set * 10 + field);
    }
    ASSERT_TRUE(WriteScanPosFile(record, path));
    ASSERT_EQ(std::filesystem::file_size(path), 258u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IWOTH, 0u) << "not world-writable";
    EXPECT_EQ(info.st_mode & (S_IRGRP | S_IWGRP), S_IRGRP | S_IWGRP);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[3], 0xBE);
    EXPECT_EQ(bytes[65], ScanPosRecord::kCalibrated) << "the 36-shot state follows the 16 pairs";
    EXPECT_EQ(bytes[66], 150);
    EXPECT_EQ(bytes[138], 2000 & 0xFF) << "year of the 4-shot set";
    EXPECT_EQ(bytes[138 + 4 * 6 * 3], 0) << "the fourth date slot belongs to no set";
    EXPECT_EQ(bytes[138 + 4 * 6 * 4], (2030) & 0xFF) << "the 36-shot set's year";

    ScanPosRecord read;
    ASSERT_TRUE(ReadScanPos(path, read, -1));
    EXPECT_TRUE(std::ranges::equal(read.Bytes(), record.Bytes())) << "read back byte-equal";

    ScanPosRecord sixteen;
    sixteen.SetIdWord(0, 0x1234);
    sixteen.SetIdWord(1, 0xBEEF);
    ASSERT_TRUE(ReadScanPos(path, sixteen, 4));
    EXPECT_EQ(sixteen.State(2), ScanPosRecord::kCalibrated);
    EXPECT_EQ(sixteen.DateWord(0, 2), 2020);
    EXPECT_EQ(sixteen.State(0), ScanPosRecord::kNone);
    EXPECT_EQ(sixteen.DateWord(0, 0), 0);

    ScanPosRecord foreign;
    EXPECT_FALSE(ReadScanPos(path, foreign, 4)) << "other identification words";
    EXPECT_EQ(foreign.State(2), ScanPosRecord::kNone);

    std::filesystem::resize_file(path, 257);
    ScanPosRecord kept = record;
    EXPECT_FALSE(ReadScanPos(path, kept, -1));
    EXPECT_TRUE(std::ranges::equal(kept.Bytes(), record.Bytes())) << "a short file is refused whole";
}

namespace {

// The real driver and camera libraries over the simulated FireWire library with one scanner
// camera, which holds calibrated positions in its memory area 96.
class ScanCamRoadTest : public SimulatedBusFixture {
protected:
    void SetUp() override
    {
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        std::filesystem::create_directories(temp / "shared");
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        StartBus("[camera1]\nvendor = 1100\nmodel = 24\nunit = " + std::to_string(kUnit) +
                 "\ncolour = 1\nscanner = C\n\n[torfex]\nnocameras = 1\n");
        ASSERT_EQ(vyk::camera::LoadLumxLibrary(nullptr), vyk::camera::kLumxNameCount);
        lumx::LUMX_SetApiVersion(0);
        ASSERT_EQ(lumx::LUMX_Init(nullptr, 0), 0);
    }
    void TearDown() override
    {
        controller.DisconnectAll();
        lumx::LUMX_Exit();
        vyk::camera::UnloadLumxLibrary();
        SimulatedBusFixture::TearDown();
    }

    static constexpr uint32_t kUnit = 0x8001;
};

TEST_F(ScanCamRoadTest, ConnectNamesTheFileAndKeepsTheCamerasPositionsWithoutIt)
{
    const uint64_t id = (uint64_t(1100u << 8) << 32) | (24u << 16) | kUnit;
    cmdProc.GetPreferences().lastCameraLow = static_cast<int32_t>(id);
    cmdProc.GetPreferences().lastCameraHigh = static_cast<int32_t>(id >> 32);
    ASSERT_TRUE(controller.UpdateConnection()) << controller.GetLastError();
    ASSERT_TRUE(controller.IsScanCam()) << controller.GetCamTypeId();
    VykCam* camera = controller.GetActiveCam();
    ASSERT_TRUE(camera->Connect()) << camera->GetLastError() << ReadLogText(temp.path());
    const ScanPositions& positions = *camera->GetScanPositions();
    const std::string name = "scanpos_" + camera->GetCamTypeName() + "_" + camera->GetSerialNumber() + ".scp";
    EXPECT_EQ(std::filesystem::path(positions.file).lexically_normal(), (temp / "shared" / name).lexically_normal());
    const std::string log = ReadLogText(temp.path());
    EXPECT_NE(log.find("LoadScanPosData():            load scanner pos data failed => fabric calibration will be used"),
              std::string::npos);
    EXPECT_EQ(positions.inUse.State(0), ScanPosRecord::kCalibrated) << "the camera's own 4-shot set";
    EXPECT_TRUE(std::ranges::equal(positions.inUse.Pairs(1), positions.camera.Pairs(1)));
    EXPECT_NE(positions.camera.Pairs(0)[0], 0);
    EXPECT_EQ(positions.user.State(0), ScanPosRecord::kNone);
}

}  // namespace
