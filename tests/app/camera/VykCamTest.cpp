// The camera base class and its families over the scripted driver wrapper: processing steps,
// colour factors, gain and exposure, texts, connecting, cooling and triggers.
#include "app/camera/C9Cam.h"
#include "app/camera/CamCommand.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/ScanFamilyCams.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykFwCam.h"
#include "app/camera/VykUsbCam.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/CamFixture.h"

#include <limits>

namespace {

constexpr int kColourMode = 1;  // a resolution mode with the interpolation step 7

class CamTest : public CamFixture {
protected:
    void SetUp() override
    {
        CamFixture::SetUp();
        cmdProc.resModes[kColourMode] = {kColourMode, 7, 0, 2080, 1542, 1, 1, 1, 0, 3351};
        cmdProc.resModes[4] = {4, 7, 0, 1040, 770, 1, 2, 2, 1, 3351};
    }
    std::vector<int32_t> Steps(const LumxProcessingParameters& steps)
    {
        std::vector<int32_t> list;
        for (int32_t step : steps.LumxStepList)
            if (step != 0)
                list.push_back(step);
            else
                break;
        return list;
    }
};

TEST_F(CamTest, ProcessingStepsFollowColourMatrixShadingDefectsLiveAndTrigger)
{
    struct Case {
        const char* name;
        bool colour;
        unsigned matrixFlags;
        unsigned shading;  // 0, 1..3 or 4
        bool defects;
        bool live;
        int liveInterpolation;
        bool busy;
        int triggerMode;
        std::vector<int32_t> steps;
        bool matrixPointer;
    };
    const Case cases[] = {
        {"colour, raw matrix", true, 0x100, 0, false, false, 0, false, 0, {1, 32, 7}, true},
        {"colour, matrix step", true, 0x200, 0, false, false, 0, false, 0, {1, 7, 15}, true},
        {"colour, white correction only", true, 0x001, 0, false, false, 0, false, 0, {1, 7}, false},
        {"colour with black shading", true, 0x200, 1, false, false, 0, false, 0, {3, 7, 10, 15}, true},
        {"colour with both references", true, 0x100, 3, false, false, 0, false, 0, {3, 32, 7}, true},
        {"colour, shading flag 4", true, 0x100, 4, false, false, 0, false, 0, {32, 7}, true},
        {"monochrome, raw matrix", false, 0x100, 3, false, false, 0, false, 0, {3}, false},
        {"monochrome, defects in use", false, 0x10, 0, true, false, 0, false, 0, {5}, false},
        {"live with the live interpolation", true, 0x10, 0, false, true, 1, false, 0, {30}, false},
        {"live, later steps still run", true, 0x200, 0, false, true, 1, true, 0, {1, 30, 15, 34}, true},
        {"live without the live interpolation", true, 0x10, 0, false, true, 0, false, 0, {7}, false},
        {"trigger mode 0 while busy", false, 0x10, 0, false, false, 0, true, 0, {34}, false},
        {"trigger mode 2 while busy", false, 0x10, 0, false, false, 0, true, 2, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.colorCam = c.colour;
        controller.colorMatrixFlags = c.matrixFlags;
        controller.liveInterpolation = c.liveInterpolation;
        cmdProc.busy = c.busy;
        cmdProc.SetTriggerMode(c.triggerMode);
        auto camera = Camera(3);
        controller.activeCam = camera.get();
        ASSERT_TRUE(camera->Connect());
        if (c.shading & 1) {
            ASSERT_EQ(camera->CreateBlackRef(), 0);
        }
        if (c.shading & 2) {
            ASSERT_EQ(camera->CreateWhiteRef(), 0);
        }
        ASSERT_TRUE(camera->CheckAcquisitionMode(c.shading));
        auto block = std::make_unique<uint8_t[]>(16);
        const uint8_t* defects = block.get();
        if (c.defects)
            camera->SetDefectData(std::move(block), 16, 2);
        if (c.live) {
            ASSERT_TRUE(camera->StartLive_cc());
        }
        LumxProcessingParameters steps{};
        steps.MatrixData = reinterpret_cast<double*>(&steps);  // cleared by the build
        camera->BuildProcessingSteps(&steps, kColourMode);
        EXPECT_EQ(Steps(steps), c.steps);
        const double* matrix = steps.MatrixData;
        const void* defectData = steps.DefectData;
        const void* shadingData = steps.ShadingData;
        EXPECT_EQ(matrix, c.matrixPointer ? controller.colorMatrix.data() : nullptr);
        EXPECT_EQ(defectData, c.defects ? defects : nullptr);
        EXPECT_EQ(shadingData, nullptr);
        controller.activeCam = nullptr;
    }
}

// The controller hands its matrix out only with a driver wrapper and an active camera.
TEST_F(CamTest, LiveInterpolationKeepsTheC9StepAndTheMatrixPointerNeedsAnActiveCamera)
{
    controller.colorCam = true;
    controller.liveInterpolation = 1;
    controller.colorMatrixFlags = 0x100;
    auto camera = Camera(14);
    ASSERT_TRUE(camera->Connect());
    ASSERT_TRUE(camera->StartLive_cc());
    const auto matrixOfTheSteps = [&] {
        LumxProcessingParameters steps{};
        camera->BuildProcessingSteps(&steps, kColourMode);
        EXPECT_EQ(Steps(steps), (std::vector<int32_t>{1, 32, 7}));
        return static_cast<const double*>(steps.MatrixData);
    };
    EXPECT_EQ(matrixOfTheSteps(), nullptr);
    controller.activeCam = camera.get();
    EXPECT_EQ(matrixOfTheSteps(), controller.colorMatrix.data());
    EXPECT_EQ(controller.colorMatrix, (std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    CPuxCtrl::SetInstance(nullptr);
    EXPECT_EQ(matrixOfTheSteps(), nullptr);
    controller.activeCam = nullptr;
}

TEST_F(CamTest, ColourFactorsByModeAndWhereTheModeCannotChange)
{
    struct Case {
        int type;
        bool usb;
        int mode;
        std::array<double, 4> bayer;
        std::array<double, 3> white;
    };
    const Case cases[] = {
        {3, false, 42, {2, 3, 1, 2}, {0, 0, 0}}, {3, false, 43, {2, 3, 1, 2}, {0, 0, 0}},
        {3, false, 47, {2, 3, 1, 2}, {0, 0, 0}}, {3, false, 48, {2, 3, 1, 2}, {0, 0, 0}},
        {3, false, 1, {1, 2, 2, 3}, {0, 0, 0}},  {3, false, 44, {1, 2, 2, 3}, {0, 0, 0}},
        {13, false, 1, {0, 0, 0, 0}, {1, 2, 3}}, {20, true, 42, {0, 0, 0, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        controller.usbCam = c.usb;
        auto camera = Camera(c.type);
        ASSERT_EQ(camera->SetAcquisitionParams({}, {}, c.mode), 0);
        camera->SetColorFactors(1, 2, 3);
        const LumxProcessingParameters& proc = camera->GetProcRecord();
        // The record is packed: its doubles are read into locals.
        for (int i = 0; i < 4; ++i) {
            const double factor = proc.BayerFactors[i];
            EXPECT_EQ(factor, c.bayer[i]);
        }
        for (int i = 0; i < 3; ++i) {
            const double factor = proc.ColorFactors[i];
            EXPECT_EQ(factor, c.white[i]);
        }
    }
}

TEST_F(CamTest, ScannerStandInsKeepTheirModeCheckAndColourSlots)
{
    auto camera = Camera(5);
    EXPECT_TRUE(camera->CanChangeMode(kColourMode));
    EXPECT_FALSE(camera->CanChangeMode(4));  // a binning mode
    LumxAcquisitionParameters binned{};
    binned.BinningMode = 1;
    ASSERT_EQ(camera->SetAcquisitionParams(binned, {}, 4), 0);
    camera->SetColorFactors(1, 2, 3);
    auto& scanner = static_cast<C24pCam&>(*camera);
    EXPECT_EQ(scanner.GetBinningFactors(), (std::array<double, 3>{1, 2, 3}));
    const double bayer = camera->GetProcRecord().BayerFactors[0];
    EXPECT_EQ(bayer, 0.0);
    struct Constants {
        int type, rows, limit;
    };
    for (const Constants c : {Constants{5, 60, 600000}, {7, 18, 180000}, {8, 30, 300000}, {9, 30, 300000},
                              {6, 30, 300000}, {12, 30, 300000}}) {
        auto model = Camera(c.type);
        EXPECT_EQ(model->GetModelRows(), c.rows) << c.type;
        EXPECT_EQ(model->GetModelTimeLimit(), c.limit) << c.type;
        EXPECT_EQ(model->GetModelValue(), 8);
    }
}

TEST_F(CamTest, GainWithinAQuarterSendsNothing)
{
    auto camera = Camera(3);
    EXPECT_EQ(camera->SetGain(1.25), 1.0);
    EXPECT_EQ(camera->SetGain(0.8), 1.0);
    EXPECT_TRUE(wrapper.calls.empty());
    EXPECT_EQ(camera->SetGain(2.0), 2.0);
    EXPECT_TRUE(wrapper.called("SetGain"));
    EXPECT_TRUE(wrapper.called("GetGain"));
    wrapper.initialised = false;
    EXPECT_EQ(camera->SetGain(4.0), -1.0);
    EXPECT_EQ(camera->GetLastError(), kCamDriverNotReady);
}

TEST_F(CamTest, ExposureTicksToTheResolutionMode)
{
    auto camera = Camera(3);
    EXPECT_EQ(camera->SetExposureTicksToResmode(), 0u) << "no ticks stored yet";
    EXPECT_EQ(camera->ComputeTiming(100.0, 0, 0), 100.0);
    EXPECT_EQ(camera->GetAcqRecord().stdTicks, 100000);
    EXPECT_EQ(camera->SetExposureTicksToResmode(), 0u) << "the time is unchanged";
    EXPECT_EQ(camera->ComputeTiming(189001.0, 0, 0), 189001.0);
    EXPECT_EQ(camera->SetExposureTicksToResmode(), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(camera->ComputeTiming(189000.0, 0, 0), 189000.0);
    EXPECT_EQ(camera->SetExposureTicksToResmode(), 0u) << "1.05 x the limit still fits";

    LumxAcquisitionParameters half{};
    half.AcquisMode = 0x102;
    ASSERT_EQ(camera->SetAcquisitionParams(half, {}, 9), 0);
    camera->ComputeTiming(100.0, 0, 0);
    const uint32_t previous = camera->SetExposureTicksToResmode();
    EXPECT_EQ(previous, 100000u);
    EXPECT_EQ(static_cast<uint32_t>(camera->GetAcqRecord().stdTicks), camera->ExposureToTicks(50.0, -1));
}

TEST_F(CamTest, FrameTimesOfTheFamiliesAndModels)
{
    auto c9 = Camera(14);
    LumxAcquisitionParameters sixMs{};
    sixMs.AcquisMode = 313;
    EXPECT_EQ(c9->ComputeFrameTime(sixMs, 1.0), 6.0) << "1 ms exposure";
    c9->ComputeTiming(10.0, 0, 0);
    EXPECT_EQ(c9->ComputeFrameTime(sixMs, 1.0), 10.0);
    EXPECT_EQ(c9->ComputeFrameTime({}, 1.0), 10.0);

    auto camera = Camera(3);
    camera->ComputeTiming(40.0, 0, 0);
    cmdProc.snapOnly = true;
    EXPECT_EQ(camera->ComputeFrameTime({}, 2.0), 80.0);
    cmdProc.slowMode = true;
    EXPECT_EQ(camera->ComputeFrameTime({}, 2.0), 40.0);
    cmdProc.timingScale = true;
    EXPECT_EQ(camera->ComputeTimingEx(2, 2, 4), 5.0);
    EXPECT_EQ(camera->ComputeTimingEx(1, 3, 4), 10.0);
    EXPECT_EQ(camera->ComputeTimingEx(2, 0, 4), 40.0) << "no factor, no scaling";

    EXPECT_EQ(c9->ScaleTimeDown(8.0, [] { LumxAcquisitionParameters a{}; a.AcquisMode = 291; return a; }()), 2.0);
    EXPECT_EQ(c9->ScaleTimeUp(2.0, {45}), 8.0);
    EXPECT_EQ(c9->ScaleTimeUp(2.0, {47}), 2.0);
}

TEST_F(CamTest, ModeFactorsOfUsbC9AndTheDriverTiming)
{
    cmdProc.resModes[48] = {48, 0, 313, 3072, 2300, 1, 1, 1, 0, 0};
    cmdProc.liveRes = 48;
    auto c9 = Camera(14);
    EXPECT_EQ(c9->GetModeFactor(1), 6.0);
    controller.usbCam = true;
    auto usb = Camera(20);
    EXPECT_EQ(usb->GetModeFactor(2), 0.05);
    EXPECT_EQ(usb->ExposureToTicks(12.3456, -1), 12346u);
}

TEST_F(CamTest, ErrorTextsByRange)
{
    const std::pair<int, const char*> cases[] = {
        {0, "function was realized successful"},
        {42, "available bandwidth to low (Lumx)"},
        {1031, "General error (pux)"},
        {2001, "not supported operation (vyk)"},
        {2016, "no error message available (ident: 2016 (vyk))"},
        {1500, "no error message available (ident: 1500 (pux))"},
        {-3, "no error message available (ident: -3 (Lumx))"},
        {2017, "no error message available (ident: 2017 (vyk))"},
        {2018, "## invalid error ID (2018) ##"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(VykCam::GetErrorText(code), text) << code;
}

TEST_F(CamTest, TypeNamesAndModelCodes)
{
    EXPECT_EQ(Camera(6)->GetCamTypeName(), "Camera unknown or not supported.");
    EXPECT_EQ(Camera(3)->GetCamTypeName(), "C16p");
    EXPECT_EQ(Camera(27)->GetCamTypeName(), "C6c-USB");
    const std::pair<int, int> codes[] = {{3, 1}, {4, 11}, {8, 21}, {11, 32}, {13, 39}, {14, 47},
                                         {19, 75}, {23, 96}, {26, 104}, {27, 111}};
    for (const auto& [type, code] : codes)
        EXPECT_EQ(Camera(type)->GetModelCode(), code) << type;
    EXPECT_EQ(MakeCamera(1, 2), nullptr);
    EXPECT_EQ(MakeCamera(1, 28), nullptr);
}

TEST_F(CamTest, ConnectTakesTheTypeRecordAndRefusesAnUnreadableSerialNumber)
{
    struct Case {
        int32_t recordClass;
        uint32_t cameraClass;
    };
    for (const Case c : {Case{0, 0}, {4, 4}, {5, 6}, {-1, 6}}) {
        wrapper.typeInfo->ColorMask = c.recordClass;
        auto camera = Camera(3);
        ASSERT_TRUE(camera->Connect());
        EXPECT_EQ(camera->GetCameraInfo().CameraClass, c.cameraClass) << c.recordClass;
        EXPECT_EQ(camera->GetCameraInfo().SensorWidth, 1360u);
        EXPECT_EQ(camera->GetCameraInfo().BitDepth, 12);
        EXPECT_EQ(camera->GetSerialNumber(), "0815");
    }
    for (int type : {3, 20}) {
        SCOPED_TRACE(type);
        controller.serialReadable = false;
        wrapper.calls.clear();
        auto camera = Camera(type);
        EXPECT_FALSE(camera->Connect());
        EXPECT_EQ(camera->GetLastError(), 14);
        EXPECT_FALSE(camera->IsConnected());
        EXPECT_EQ(camera->GetSerialNumber(), "<unknown>");
        EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"OpenCamera", "CloseCamera"}));
    }
}

TEST_F(CamTest, ConnectFailuresOfTheDriver)
{
    wrapper.initialised = false;
    wrapper.driverError = 48;
    auto camera = Camera(3);
    EXPECT_FALSE(camera->Connect());
    EXPECT_EQ(camera->GetLastError(), 1048);
    wrapper.initialised = true;
    wrapper.openResult = 1003;
    EXPECT_FALSE(camera->Connect());
    EXPECT_EQ(camera->GetLastError(), 1003);
    EXPECT_FALSE(camera->IsConnected());
}

// The driver's USB power answer, scripted: the driver library has no USB power query yet.
uint32_t g_powerWord = 0;
int32_t g_powerResult = 0;
int32_t PowerQuery(uint32_t, uint32_t, void* data, uint32_t code)
{
    if (code != 0x55505752u)
        return 31;
    *static_cast<uint32_t*>(data) = g_powerWord;
    return g_powerResult;
}

class UsbPowerTest : public CamTest {
protected:
    void SetUp() override
    {
        CamTest::SetUp();
        saved = vyk::camera::pux::ppuxDispose.load();
        vyk::camera::pux::ppuxDispose.store(&PowerQuery);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request);
            return kPromptOk;
        });
        controller.usbCam = true;
        wrapper.typeInfo->SupportedFeatures[puxFeatCooling] = 1;
        wrapper.typeInfo->AuxRange[0] = 2;
        wrapper.typeInfo->AuxRange[1] = 6;
    }
    void TearDown() override
    {
        SetPromptHandler({});
        vyk::camera::pux::ppuxDispose.store(saved);
        CamTest::TearDown();
    }
    decltype(&::puxDispose) saved = nullptr;
    std::vector<PromptRequest> prompts;
};

TEST_F(UsbPowerTest, FullPowerSwitchesTheCoolingOnLowPowerWarns)
{
    struct Case {
        uint32_t word;
        int32_t result;
        int type;
        bool cooling;
        bool warning;
    };
    const Case cases[] = {
        {0x40000000u, 0, 26, true, false},  {0x42000000u, 0, 26, false, true}, {0x00000000u, 0, 26, false, false},
        {0x40000000u, 31, 26, false, false}, {0x40000000u, 0, 24, false, false}, {0x41000000u, 0, 27, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        g_powerWord = c.word;
        g_powerResult = c.result;
        prompts.clear();
        wrapper.calls.clear();
        auto camera = Camera(c.type);
        EXPECT_TRUE(camera->Connect());
        EXPECT_EQ(camera->IsCoolingOn(), c.cooling);
        EXPECT_EQ(wrapper.called("SetPeltier(6,1)"), c.cooling);
        ASSERT_EQ(prompts.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(prompts[0].icon, PromptIcon::Warning);
            EXPECT_EQ(prompts[0].text.rfind("ATTENTION:\n\nThe USB interface driver", 0), 0u);
        }
    }
    EXPECT_NE(LogText().find("turn cooling on O.K."), std::string::npos);
}

TEST_F(UsbPowerTest, CoolingLevelsOfTheUsbFamily)
{
    auto camera = Camera(26);
    EXPECT_FALSE(camera->ActivateCooling(true)) << "not connected: no cooling known";
    EXPECT_TRUE(wrapper.calls.empty());
    g_powerWord = 0;
    ASSERT_TRUE(camera->Connect());
    EXPECT_TRUE(camera->ActivateCooling(true));
    EXPECT_TRUE(wrapper.called("SetPeltier(6,1)"));
    EXPECT_TRUE(camera->ActivateCooling(false));
    EXPECT_TRUE(wrapper.called("SetPeltier(2,0)"));
    EXPECT_FALSE(camera->IsCoolingOn());
    wrapper.coolingResult = 1031;
    EXPECT_FALSE(camera->ActivateCooling(true));
    EXPECT_FALSE(camera->IsCoolingOn());
}

TEST_F(CamTest, FireWireCoolingStopsLiveAroundTheSwitch)
{
    auto none = Camera(3);
    ASSERT_TRUE(none->Connect());
    wrapper.calls.clear();
    EXPECT_FALSE(none->ActivateCooling(true));
    EXPECT_TRUE(wrapper.calls.empty());

    wrapper.typeInfo->SupportedFeatures[puxFeatCooling] = 1;
    auto camera = Camera(4);
    ASSERT_TRUE(camera->Connect());
    ASSERT_TRUE(camera->StartLive_cc());
    wrapper.calls.clear();
    EXPECT_TRUE(camera->ActivateCooling(true));
    EXPECT_TRUE(camera->IsCoolingOn());
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"AbortAcquisition", "ActivatePeltier(1)", "SetRunqMode(1)",
                                                       "Acquire(7)"}));
    EXPECT_EQ(camera->GetLiveState(), 2);
}

TEST_F(CamTest, TriggerLevelRecordsOfBothFamilies)
{
    VykTriggerRecord record;
    const std::pair<int, std::array<uint32_t, 3>> modes[] = {{0, {0, 0, 0}}, {1, {1, 2, 0}}, {2, {0, 1, 2}}, {3, {1, 0, 2}}};
    for (const auto& [mode, words] : modes) {
        ASSERT_TRUE(MakeTriggerRecord(record, 5, mode));
        EXPECT_EQ(record.words, words) << mode;
    }
    ASSERT_TRUE(MakeTriggerRecord(record, 0, 1));
    EXPECT_EQ(record.words, (std::array<uint32_t, 3>{2, 1, 0}));
    EXPECT_FALSE(MakeTriggerRecord(record, 1, 4));

    auto camera = Camera(3);
    EXPECT_FALSE(camera->SetTriggerLevel(4, 1));
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"SetTriggerOut(1)"}));
    int mode = -1, level = -1;
    EXPECT_TRUE(camera->GetTriggerLevel(&mode, &level));
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(level, 1);
    wrapper.calls.clear();
    EXPECT_TRUE(camera->SetTriggerLevel(3, 0));
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"SetTriggerOut(0)", "ActivateTriggerOut(2,0,1)"}));
}

TEST_F(CamTest, LiveAndSingleAcquisitionThroughTheWrapper)
{
    auto camera = Camera(20);
    EXPECT_FALSE(camera->StartLive_cc());
    EXPECT_EQ(camera->GetLastError(), 5);
    EXPECT_FALSE(camera->StartAcquisition(true));
    EXPECT_EQ(camera->GetLastError(), kCamBadArgument);
    ASSERT_TRUE(camera->Connect());
    wrapper.calls.clear();
    EXPECT_TRUE(camera->StartAcquisition(false));
    EXPECT_TRUE(camera->StartLive_cc());
    EXPECT_TRUE(camera->StartLive_cc());
    EXPECT_TRUE(camera->StopLive());
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"SetRunqMode(0)", "Acquire(1)", "SetRunqMode(1)", "Acquire(7)",
                                                       "AbortAcquisition"}));
    camera->Disconnect();
    EXPECT_FALSE(camera->IsConnected());
    EXPECT_NE(LogText().find("Disconnect():                 ...camera 'Yc-USB' disconnected (result: function was "
                             "realized successful)"),
              std::string::npos);
}

TEST_F(CamTest, AcquisitionRecordsReachTheDriverAndTheOnlineUpdate)
{
    auto camera = Camera(3);
    ASSERT_TRUE(camera->Connect());
    camera->ComputeTiming(12.5, 0, 0);
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 1;
    LumxProcessingParameters proc{};
    proc.WindowX = 8;
    proc.WindowY = 4;
    proc.WindowWidth = 640;
    proc.WindowHeight = 480;
    wrapper.calls.clear();
    ASSERT_EQ(camera->SetAcquisitionParams(acq, proc, 9), 0);
    EXPECT_TRUE(wrapper.called("SetAcqParams(9,3)"));
    EXPECT_TRUE(wrapper.lastRequest.live);
    EXPECT_EQ(wrapper.lastInfo.left, 8);
    EXPECT_EQ(wrapper.lastInfo.width, 640);
    EXPECT_EQ(wrapper.lastUs, 12500u);
    EXPECT_EQ(camera->GetAcqMode(), 9);

    wrapper.calls.clear();
    camera->SetOnlineParamValues(1, 2);
    EXPECT_TRUE(wrapper.calls.empty()) << "not live";
    ASSERT_TRUE(camera->StartLive_cc());
    wrapper.calls.clear();
    camera->SetOnlineParam();
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"SetAcqParams(9,3)", "ModifyLiveAcquisParams"}));
    wrapper.acqResult = 2004;
    camera->SetOnlineParam();
    EXPECT_EQ(camera->GetLastError(), 2004);
    EXPECT_NE(LogText().find("## calling 'pPux->SetOnlineParam()' failed (reason: 'no error message available (ident: "
                             "2004 (vyk))') ##"),
              std::string::npos);
    EXPECT_EQ(camera->SetAcquisitionParams({}, {}, 10), 2004);
    EXPECT_EQ(camera->GetAcqMode(), 9) << "a refused record is not taken";
}

TEST_F(CamTest, WhiteReferenceExposureTruncatedOnFireWireRoundedOnUsb)
{
    wrapper.exposureAnswer = 10.0006;
    auto fw = Camera(3);
    fw->ComputeTiming(10.0, 0, 0);
    fw->CreateWhiteRef();
    auto usb = Camera(20);
    usb->ComputeTiming(10.0, 0, 0);
    usb->CreateWhiteRef();
    EXPECT_TRUE(wrapper.called("GetWhiteRef(10000)"));
    EXPECT_TRUE(wrapper.called("GetWhiteRef(10001)"));
    EXPECT_TRUE(wrapper.called("SetExposureTime(1)")) << "USB passes 1 for the mode";
    EXPECT_TRUE(usb->IsWhiteReady());
}

TEST_F(CamTest, FixedAnswersOfEveryModel)
{
    for (int type = 3; type <= 27; ++type) {
        auto camera = Camera(type);
        EXPECT_FALSE(camera->IsScanMode());
        EXPECT_EQ(camera->GetScanShotMode(), -1);
        EXPECT_EQ(camera->ScanCalib(3), 13);
        EXPECT_EQ(camera->ReadScanState(nullptr), 3);
        // The scanner models answer 5 without a trigger mode.
        EXPECT_EQ(camera->GetTriggerCaps(), type >= 5 && type <= 12 ? 5 : 1) << type;
        EXPECT_FALSE(camera->LoadBlemish());
        EXPECT_FALSE(camera->GetVersion(0, nullptr));
        EXPECT_GT(camera->GetModelTimeLimit(), 0);
    }
    const std::pair<int, int> limits[] = {{24, 180000}, {22, 180000}, {20, 80000}, {15, 522}, {17, 3000},
                                          {19, 3000}, {13, 3000}, {14, 5000}, {3, 180000}};
    for (const auto& [type, limit] : limits)
        EXPECT_EQ(Camera(type)->GetModelTimeLimit(), limit) << type;
}

}  // namespace

// The camera access library's command entries, scripted: what the cameras send and what the
// camera answers.
struct CommandScript {
    std::vector<std::vector<uint8_t>> commands;  // code, sub-commands, parameters
    std::vector<uint32_t> timeouts;
    std::vector<std::pair<int32_t, std::array<int32_t, 2>>> dispatches;
    std::array<uint8_t, 8> reply{};
    int32_t result = 0;
};
CommandScript g_commands;

int32_t OperateCommand(uint32_t, uint32_t, void* block)
{
    auto* command = static_cast<vyk::camera::CamCommand*>(block);
    std::vector<uint8_t> sent{command->code, command->sub[0], command->sub[1], command->sub[2]};
    sent.insert(sent.end(), command->parameters, command->parameters + 8);
    g_commands.commands.push_back(sent);
    g_commands.timeouts.push_back(command->timeoutMs);
    std::copy(g_commands.reply.begin(), g_commands.reply.end(), command->reply);
    return g_commands.result;
}

int32_t Dispatch(uint32_t, uint32_t, int32_t code, void* data)
{
    auto* words = static_cast<int32_t*>(data);
    g_commands.dispatches.push_back({code, {words[0], words[1]}});
    if (code == 21)
        words[1] = 77;
    return g_commands.result;
}

class CommandTest : public CamTest {
protected:
    void SetUp() override
    {
        CamTest::SetUp();
        g_commands = {};
        vyk::camera::lumx::pLUMX_OperateCommand.store(&OperateCommand);
        vyk::camera::lumx::pLUMX_Dispatch.store(&Dispatch);
    }
    void TearDown() override
    {
        vyk::camera::lumx::pLUMX_OperateCommand.store(vyk::camera::lumx::kDefault<decltype(&::LUMX_OperateCommand)>);
        vyk::camera::lumx::pLUMX_Dispatch.store(vyk::camera::lumx::kDefault<decltype(&::LUMX_Dispatch)>);
        CamTest::TearDown();
    }
};

TEST_F(CommandTest, OperateValuesOfTheBaseTravelSignedByMagnitude)
{
    auto camera = Camera(3);
    g_commands.reply = {82, 0, 0, 0, 0x34, 0x12, 0x05, 0x01};
    int value = 0, value2 = 0;
    ASSERT_TRUE(camera->ReadOperateValue(&value, &value2, 2));
    EXPECT_EQ(value, -5);
    EXPECT_EQ(value2, 0x1234);
    g_commands.reply[7] = 0;
    ASSERT_TRUE(camera->ReadOperateValue(&value, &value2, 2));
    EXPECT_EQ(value, 5);
    ASSERT_TRUE(camera->WriteOperateValue(-300, 9, 2));
    ASSERT_TRUE(camera->WriteOperateValue(17, 9, 2));
    ASSERT_EQ(g_commands.commands.size(), 4u);
    EXPECT_EQ(g_commands.commands[0][0], 82);
    EXPECT_EQ(g_commands.timeouts[0], 1000u);
    EXPECT_EQ(g_commands.commands[2], (std::vector<uint8_t>{81, 2, 0, 0, 0xFF, 0x01, 0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(g_commands.commands[3][4], 17);
    EXPECT_EQ(g_commands.timeouts[2], 6000u);
    g_commands.result = 9;
    EXPECT_FALSE(camera->ReadOperateValue(&value, &value2, 2));
    EXPECT_EQ(camera->GetLastError(), 9);
}

TEST_F(CommandTest, CmosAndC9ChannelCommands)
{
    auto cmos = Camera(13);
    int value = -1, value2 = -1;
    ASSERT_TRUE(cmos->ReadOperateValue(&value, &value2, 0));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(value2, 77);
    ASSERT_TRUE(cmos->WriteOperateValue(3, 4, 0));
    EXPECT_EQ(g_commands.dispatches.back(), (std::pair<int32_t, std::array<int32_t, 2>>{10, {0, 4}}));

    g_commands.dispatches.clear();
    auto c9 = Camera(14);
    ASSERT_TRUE(c9->WriteOperateValue(300, 20, 0));
    ASSERT_EQ(g_commands.dispatches.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_commands.dispatches[2 * i], (std::pair<int32_t, std::array<int32_t, 2>>{10, {i, 20}}));
        EXPECT_EQ(g_commands.dispatches[2 * i + 1], (std::pair<int32_t, std::array<int32_t, 2>>{25, {i, 300}}));
    }
    g_commands.result = 1;
    EXPECT_FALSE(c9->WriteOperateValue(1, 2, 0));
}

TEST_F(CommandTest, C9TimingParametersAreReadOnceForTheTicks)
{
    auto c9 = Camera(14, 0x0000044C002C0001ull);  // model code 44
    g_commands.reply = {83, 0, 0, 0, 0x01, 0x02, 0xFF, 0};
    EXPECT_EQ(c9->GetTimingParamA(), 0x7F0201u);
    EXPECT_EQ(g_commands.commands.back()[1], 12);
    EXPECT_EQ(g_commands.commands.back()[2], 13);
    c9->GetTimingParamB();
    EXPECT_EQ(g_commands.commands.back()[2], 14);
    g_commands.commands.clear();
    c9->ExposureToTicks(10.0, 1);
    c9->ExposureToTicks(20.0, 1);
    EXPECT_EQ(g_commands.commands.size(), 2u) << "A and B once";
    g_commands.result = 1;
    EXPECT_EQ(c9->GetTimingParamA(), 0u);
}

TEST_F(CamTest, VersionTextsImageInfoTriggersAndShadingReadiness)
{
    auto camera = Camera(4);
    InfoRecord record;
    std::string text;
    wrapper.cameraVersionResult = wrapper.dataVersionResult = 2009;
    camera->GetVersionText(&record, 4, &text);
    EXPECT_EQ(text, "Not available");
    wrapper.cameraVersionResult = wrapper.dataVersionResult = 0;
    camera->GetVersionText(&record, 8, &text);
    EXPECT_EQ(text, "1.2 (FPGA)");
    EXPECT_EQ(record.major, 1);
    camera->GetVersionText(&record, 2, &text);
    EXPECT_EQ(text, "1.2");
    VykCamImageInfo info;
    info.words[0] = 5;
    camera->GetCameraImageInfo(&info);
    EXPECT_EQ(info.words[0], 0u);
    EXPECT_EQ(camera->GetLastError(), kCamNotConnected);

    ASSERT_TRUE(camera->SetTriggerIn(3));
    int mode = 0;
    ASSERT_TRUE(camera->GetTriggerIn(&mode));
    EXPECT_EQ(mode, 3);
    ASSERT_TRUE(camera->SetTriggerOut(2));
    EXPECT_TRUE(wrapper.called("SetTriggerOut(2)"));

    EXPECT_FALSE(camera->IsShadingReady());
    ASSERT_TRUE(camera->Connect());
    ASSERT_EQ(camera->CreateBlackRef(), 0);
    ASSERT_TRUE(camera->CheckAcquisitionMode(1));
    EXPECT_TRUE(camera->IsShadingReady());
    LumxAcquisitionParameters mono{};
    mono.AcquisMode = 0x200;
    ASSERT_EQ(camera->SetAcquisitionParams(mono, {}, 18), 0);
    EXPECT_FALSE(camera->IsShadingReady()) << "not a colour mode";
    EXPECT_NE(LogText().find("## shading not activated (condition(s) do(es) not fit) ##"), std::string::npos);
    EXPECT_FALSE(camera->LoadScanPosData());
    EXPECT_NE(LogText().find("## illegal call for scanner cameras => ScanPos ev. NOT loaded ##"), std::string::npos);
}
