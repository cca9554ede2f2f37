// The camera callbacks: the event callback behind the real camera access library and its
// simulated FireWire library, the progress callbacks through the posting hub.
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/dialogs/ReceivingScanDialog.h"
#include "tests/app/shell/FakeFrame.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/app/shell/RecordingReceiver.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vyk::camera {
namespace {

// The simulator reads its cameras when it is first loaded.
const bool simulatorConfigured = [] {
    setenv("VYK_SIM_CONFIG", VYK_CAMERA_TEST_DATA "/cameras.ini", 1);
    return true;
}();

constexpr uint32_t kScannerLo = (24u << 16) | 2u;
constexpr uint32_t kScannerHi = 1100u << 8;

// A command processor that records the camera arrivals and removals it is told of.
class RecordingCmdProc : public VykCmdProc {
public:
    void NewCam(uint32_t idLo, uint32_t idHi) override { record("NewCam", idLo, idHi); }
    void RemoveCam(uint32_t idLo, uint32_t idHi) override { record("RemoveCam", idLo, idHi); }

    struct Call {
        std::string name;
        uint32_t idLo;
        uint32_t idHi;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls()
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(const char* name, uint32_t idLo, uint32_t idHi)
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back({name, idLo, idHi});
    }

    std::mutex mutex_;
    std::vector<Call> calls_;
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CameraEvents, UnplugAndReplugReachTheCommandProcessor)
{
    ASSERT_TRUE(simulatorConfigured);
    test::TempFolder temp;
    C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", LOG_DETAIL);
    RecordingCmdProc cmdProc;
    VykCamCtrl controller(&cmdProc);
    ASSERT_EQ(LoadLumxLibrary(nullptr), kLumxNameCount);
    lumx::LUMX_SetApiVersion(0);
    ASSERT_EQ(lumx::LUMX_Init(&VykCamCB::callback_init, reinterpret_cast<intptr_t>(&controller)), 0);

    const platform::SharedLibrary simulator = platform::SharedLibrary::openIn(platform::programFolder(), "libambrel.so");
    ASSERT_TRUE(simulator.isLoaded());
    auto unplug = reinterpret_cast<decltype(&AmbrSim_UnplugCamera)>(simulator.symbol("AmbrSim_UnplugCamera"));
    auto add = reinterpret_cast<decltype(&AmbrSim_AddCamera)>(simulator.symbol("AmbrSim_AddCamera"));
    auto fire = reinterpret_cast<decltype(&AmbrSim_FireEvent)>(simulator.symbol("AmbrSim_FireEvent"));
    auto waitIdle = reinterpret_cast<decltype(&AmbrSim_WaitIdle)>(simulator.symbol("AmbrSim_WaitIdle"));
    ASSERT_TRUE(unplug && add && fire && waitIdle);

    unplug(kScannerLo, kScannerHi);
    add(kScannerLo, kScannerHi, 1);
    fire(1, 0, 0, kScannerLo, kScannerHi);
    fire(4, 0, 0, kScannerLo, kScannerHi);
    EXPECT_EQ(waitIdle(5000), 0);
    EXPECT_EQ(lumx::LUMX_Exit(), 0);
    UnloadLumxLibrary();

    const std::vector<RecordingCmdProc::Call> expected{{"RemoveCam", kScannerLo, kScannerHi},
                                                       {"NewCam", kScannerLo, kScannerHi}};
    EXPECT_EQ(cmdProc.Calls(), expected);
    const std::string log = fileText(temp / "vyk.log");
    for (const char* line : {"callback_init(): status=3", "callback_init(): status=2", "callback_init(): status=1",
                             "callback_init(): status=4"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

TEST(CameraEvents, WithoutControllerOnlyTheLineIsWritten)
{
    VykCamCB::callback_init(2, 0, 0, 0, 1, 2);
}

TEST(DownloadProgress, RangeAndPositionsArriveInOrder)
{
    qtTestApp();
    RecordingReceiver progress;
    const auto user = reinterpret_cast<intptr_t>(static_cast<QObject*>(&progress));
    std::thread library([user] {
        for (int32_t state = 0; state < 23; state += 5) {
            VykCamCB::callback_download(state, 23, 0, user);
        }
        // A total above 16 bits keeps its value.
        VykCamCB::callback_download(7, 300000, 0, user);
        VykCamCB::callback_download(300000, 300000, 0, user);
        VykCamCB::callback_download(3, 23, 0, 0);
    });
    library.join();
    ASSERT_TRUE(processEventsUntil([&] { return progress.count.load() == 13; }));
    std::vector<std::pair<unsigned, std::pair<intptr_t, intptr_t>>> got;
    for (const auto& m : progress.received) {
        got.push_back({m.msg, {m.wParam, m.lParam}});
    }
    const std::vector<std::pair<unsigned, std::pair<intptr_t, intptr_t>>> expected{
        {1025, {0, 23}}, {1026, {0, 0}},  {1025, {0, 23}},     {1026, {5, 0}},  {1025, {0, 23}},
        {1026, {10, 0}}, {1025, {0, 23}}, {1026, {15, 0}},     {1025, {0, 23}}, {1026, {20, 0}},
        {1025, {0, 300000}}, {1026, {7, 0}}, {WM_DOWNLOAD_DONE, {0, 0}}};
    EXPECT_EQ(got, expected);
}

TEST(DownloadProgress, ATargetWithoutMessagesGetsNothing)
{
    qtTestApp();
    QObject plain;
    EXPECT_EQ(VykCamCB::callback_download(1, 2, 0, reinterpret_cast<intptr_t>(&plain)), 0);
    EXPECT_EQ(VykCamCB::callback_download(2, 2, 0, 0), 0);
}

// The scanner-calibration dialog at target 5 of the process's command processor.
class ScanCalibProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        frame.sheet = std::make_unique<CPropertyFunc>();
        frame.sheet->toolsPage.scanCalibDialog = &dialog;
        cmdProc()->SetMainFrame(&frame);
    }
    void TearDown() override { cmdProc()->SetMainFrame(nullptr); }

    static VykCmdProc* cmdProc() { return dynamic_cast<VykCmdProc*>(GetVykCmdProc()); }

    intptr_t lastPosted()
    {
        const size_t before = dialog.received.size();
        processEventsUntil([&] { return dialog.received.size() > before; });
        EXPECT_EQ(dialog.received.size(), before + 1);
        EXPECT_EQ(dialog.received.back().msg, WM_SCANCALIB_STEP);
        return dialog.received.back().wParam;
    }

    FakeFrame frame;
    ReceivingScanDialog dialog;
};

TEST_F(ScanCalibProgress, PhasesEncodeStepAndCount)
{
    const std::tuple<int32_t, intptr_t> rows[] = {{0, 1000903}, {1, 2009003}, {2, 0}, {-1, 0}};
    for (const auto& [phase, wParam] : rows) {
        int32_t result = -1;
        std::thread worker([&result, phase = phase] { result = VykCamCB::callback_scancalib(phase, 3, 9, 0); });
        worker.join();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lastPosted(), wParam) << phase;
    }
}

TEST_F(ScanCalibProgress, CancelledDialogStopsTheStep)
{
    for (unsigned bits : {0x100u, 0x200u, 0x300u}) {
        dialog.state.flags = bits | 0x1;
        EXPECT_EQ(VykCamCB::callback_scancalib(0, 3, 9, 0), 1);
        EXPECT_EQ(lastPosted(), 1);
    }
}

TEST(ConnectCallback, AsksThePromptWithoutWaiting)
{
    std::vector<PromptRequest> requests;
    SetPromptHandler([&](const PromptRequest& request) {
        requests.push_back(request);
        return int(kPromptOk);
    });
    int value = 0;
    EXPECT_EQ(VykCamCB::callback_open(17, reinterpret_cast<intptr_t>(&value), 3), 0);
    SetPromptHandler({});
    ASSERT_EQ(requests.size(), 1u);
    std::ostringstream pointer;
    pointer << static_cast<void*>(&value);
    EXPECT_EQ(requests[0].text, "17\t" + pointer.str());
    EXPECT_EQ(requests[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(requests[0].icon, PromptIcon::None);
    EXPECT_FALSE(requests[0].wait);
}

}  // namespace
}  // namespace vyk::camera
