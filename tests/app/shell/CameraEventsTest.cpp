// Camera arrival and removal notices as the main frame hands them to the command processor,
// while a connection update runs and outside one, without camera libraries; the notices of
// the camera threads; and the logging the handlers raise.
#include "app/shell/AppMessages.h"
#include "app/shell/VykFrameCore.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/RecordingReceiver.h"
#include "tests/app/shell/ScriptedFrameUi.h"

#include <functional>
#include <utility>

namespace {

// A notice that arrives while the connection update runs: the update dialog's retry pass is
// where the update waits.
class UpdatingCmdProc : public VykCmdProc {
public:
    ~UpdatingCmdProc() noexcept override { StopWorker(); }
    bool RetryConnection() override
    {
        ++attempts;
        if (auto call = std::exchange(duringUpdate, {}))
            call();
        return VykCmdProc::RetryConnection();
    }
    std::function<void()> duringUpdate;
    int attempts = 0;
};

class CameraEventsTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        auto own = std::make_unique<UpdatingCmdProc>();
        updating = own.get();
        cmdProc = std::move(own);
        cmdProc->StartWorker();
        cmdProc->SetProgramFolder((temp / "program").string() + "/");
        cmdProc->SetMainFrame(&frame);
        core.SetCmdProc(cmdProc.get());
    }
    // What the main frame answers to the notice.
    intptr_t deliver(unsigned msg, int kind) { return core.OnAppMessage(msg, kind, 0); }

    UpdatingCmdProc* updating = nullptr;
    ScriptedFrameUi ui;
    VykFrameCore core{ui};
};

struct NoticeCase {
    const char* name;
    unsigned msg;
    int kind;
    bool updateRunning;
    bool accepted;
};

class NoticeTable : public CameraEventsTest, public ::testing::WithParamInterface<NoticeCase> {};

// A driver camera's notice is refused while the update runs (it comes from the update itself);
// a camera-library notice is taken and its update queued behind the running one.
TEST_P(NoticeTable, RefusedOnlyForDriverCamerasDuringAnUpdate)
{
    const NoticeCase& c = GetParam();
    const bool removal = c.msg == WM_REMOVE_CAMERA;
    intptr_t answer = -1;
    if (c.updateRunning) {
        updating->duringUpdate = [&] { answer = deliver(c.msg, c.kind); };
        cmdProc->UpdateConnection(0);
    } else {
        answer = deliver(c.msg, c.kind);
    }
    const std::string refusal = std::string("VykCmdProc::OnNewCam():       connection is just updated => message '") +
                                (removal ? "WM_REMOVE_CAMERA" : "WM_NEW_CAMERA") + "' rejected";
    EXPECT_EQ(logText().find(refusal) != std::string::npos, !c.accepted) << logText();
    if (!c.accepted || removal) {
        EXPECT_EQ(answer, c.accepted ? 1 : 0);
    }
    // A notice taken while the update's attempt runs is served by that attempt; one outside an
    // update runs an attempt of its own.
    EXPECT_EQ(updating->attempts, 1);
    if (c.accepted && removal) {
        EXPECT_NE(logText().find("OnRemoveCam():                -- stop live, update connection --"), std::string::npos);
        EXPECT_FALSE(cmdProc->IsCamReady());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeTable,
    ::testing::Values(NoticeCase{"DriverRemovalDuringUpdate", WM_REMOVE_CAMERA, 1, true, false},
                      NoticeCase{"LibraryRemovalDuringUpdate", WM_REMOVE_CAMERA, 0, true, true},
                      NoticeCase{"DriverArrivalDuringUpdate", WM_NEW_CAMERA, 1, true, false},
                      NoticeCase{"LibraryArrivalDuringUpdate", WM_NEW_CAMERA, 0, true, true},
                      NoticeCase{"DriverRemoval", WM_REMOVE_CAMERA, 1, false, true},
                      NoticeCase{"DriverArrival", WM_NEW_CAMERA, 1, false, true}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The camera threads only log and post to the main frame; nothing is posted while live updates
// are held.
TEST_F(CameraEventsTest, TheCameraThreadsNoticesArePostedUnlessHeld)
{
    RecordingReceiver* target = frame.frame.get();
    target->SetMsgWindow(true);
    cmdProc->HoldLiveUpdates();
    cmdProc->NewCam(1, 2);
    cmdProc->RemoveCam(1, 2);
    cmdProc->ReleaseLiveUpdates();
    cmdProc->NewCam(1, 2);
    cmdProc->RemoveCam(1, 2);
    qtTestApp().processEvents();
    ASSERT_EQ(target->received.size(), 2u);
    EXPECT_EQ(target->received[0].msg, WM_NEW_CAMERA);
    EXPECT_EQ(target->received[1].msg, WM_REMOVE_CAMERA);
    for (const auto& received : target->received)
        EXPECT_EQ(received.wParam, 0);
    EXPECT_NE(logText().find("NewCam():                     -- new device detected --"), std::string::npos);
    EXPECT_NE(logText().find("RemoveCam():                  -- device removed --"), std::string::npos);
}

// While a handler runs everything is logged; afterwards the stored level and the start-up
// detail mask are back, also when a reset runs a removal and an arrival inside it.
TEST_F(CameraEventsTest, HandlersLogEverythingAndRestoreTheStoredLevel)
{
    C42Log& log = C42Log::GetInstance();
    for (const auto& [name, handler] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"arrival", [&] { cmdProc->OnNewCam(0); }},
             {"removal", [&] { cmdProc->OnRemoveCam(0); }},
             {"all removed", [&] { cmdProc->OnRemoveAllCams(); }},
             {"reset", [&] { cmdProc->ResetCamera(); }}}) {
        SCOPED_TRACE(name);
        cmdProc->SetLogLevel(LOG_ERROR);
        log.SetDetailMask(0x1);
        int levelDuring = 0;
        std::uint32_t maskDuring = 0;
        int passes = 0;
        updating->duringUpdate = [&] {
            levelDuring = log.GetLogLevel();
            maskDuring = log.GetDetailMask();
            ++passes;
        };
        handler();
        updating->duringUpdate = {};
        if (passes > 0) {
            EXPECT_EQ(levelDuring, LOG_DETAIL);
            EXPECT_EQ(maskDuring, C42Log::kAllDetailBits);
        }
        EXPECT_EQ(log.GetLogLevel(), LOG_ERROR);
        EXPECT_EQ(log.GetDetailMask(), 0xD073u);
    }
}

} // namespace
