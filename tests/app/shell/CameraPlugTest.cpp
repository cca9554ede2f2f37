// Cameras unplugged and plugged in again while the program runs, and the reset of the camera
// connection, over every real camera layer and both simulators (their control interfaces play
// the person at the cable).
#include "app/camera/VykCam.h"
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImg.h"
#include "tests/app/shell/CameraPlugFixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The names joined for a failure message.
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

using CameraPlugTest = CameraPlugFixture;

struct PlugCase {
    const char* name;
    bool usb;
    bool driverNoticeFirst;
};

class UnplugDuringLive : public CameraPlugTest, public ::testing::WithParamInterface<PlugCase> {};

// One unplug brings the driver's notice and the camera library's, in either order: the first
// removes the camera, the second finds it gone. Live is stopped and nothing of the camera is
// held; plugged in again it is connected and runs live.
TEST_P(UnplugDuringLive, NothingIsHeldAndThePluggedInCameraRunsAgain)
{
    const PlugCase& c = GetParam();
    UseCamera(c.usb);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int before = cameraCount();
    unplug(c.usb);
    EXPECT_TRUE(cmdProc->OnRemoveCam(c.driverNoticeFirst ? 1 : 0)) << logText();
    EXPECT_EQ(cameraCount(), before - 1);
    EXPECT_TRUE(cmdProc->OnRemoveCam(c.driverNoticeFirst ? 0 : 1));
    EXPECT_EQ(cameraCount(), before - 1) << "the second notice changes nothing";
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_NE(cmdProc->GetCamCtrl()->IsUsbCam(), c.usb) << "the other camera is taken";
    EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; })) << cmdProc->GetFreeBufferCount();
    EXPECT_EQ(lentFrames(), 0);

    plugIn(c.usb);
    EXPECT_TRUE(cmdProc->OnNewCam(c.usb ? 1 : 0)) << logText();
    EXPECT_NE(logText().find("UpdateConnection():           -- connection dialog, mode 1 --"), std::string::npos);
    EXPECT_EQ(cameraCount(), before);
    UseCamera(c.usb);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
}

INSTANTIATE_TEST_SUITE_P(Cameras, UnplugDuringLive,
                         ::testing::Values(PlugCase{"UsbDriverNoticeFirst", true, true},
                                           PlugCase{"FireWireLibraryNoticeFirst", false, false}),
                         [](const ::testing::TestParamInfo<PlugCase>& info) { return std::string(info.param.name); });

// A reset rebuilds the connection: live runs again when it ran, and stays off when it did not.
TEST_F(CameraPlugTest, AResetResumesLiveOnlyWhenItRan)
{
    UseCamera(true);
    ASSERT_TRUE(cmdProc->StartLive(false));
    liveShowsFrames();
    EXPECT_TRUE(cmdProc->ResetCamera()) << logText();
    EXPECT_TRUE(cmdProc->IsLive());
    liveShowsFrames();
    EXPECT_NE(logText().find("ResetCamera():                ***  reset camera => update connection  ***"),
              std::string::npos);

    cmdProc->StopLive(true);
    EXPECT_TRUE(cmdProc->ResetCamera());
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_TRUE(cmdProc->IsCamReady());
}

// A single acquisition waiting for the camera that goes ends on its failure path at once, not
// after its time-out.
CameraPlugTest* g_waiting = nullptr;

TEST_F(CameraPlugTest, AnAcquisitionWaitingForAnUnpluggedCameraEnds)
{
    UseCamera(true);
    g_waiting = this;
    cmdProc->SetAcquireSleep([](int) {
        if (CameraPlugTest* test = std::exchange(g_waiting, nullptr)) {
            test->unplug(true);
            test->processor().OnRemoveCam(1);
        }
    });
    VykImg image;
    EXPECT_FALSE(cmdProc->AcquireImg(&image, 2));
    cmdProc->SetAcquireSleep(nullptr);
    EXPECT_EQ(g_waiting, nullptr) << "the wait was entered";
    EXPECT_EQ(logText().find("timeout during wait for image"), std::string::npos) << logText();
    EXPECT_EQ(lentFrames(), 0);
    plugIn(true);
}

// Work in progress on the USB camera when it is unplugged: each operation starts from live and
// unplugs the camera (the driver's notice handled) while it waits for the camera.
struct WorkCase {
    const char* name;
    std::function<void(CameraPlugTest&)> run;
};

CameraPlugTest* g_measuring = nullptr;

const WorkCase kWorkCases[] = {
    {"AutoExposure",
     [](CameraPlugTest& test) {
         // The single mode's test images are waited for through the acquisition's sleep.
         g_measuring = &test;
         test.processor().SetAcquireSleep([](int) {
             if (CameraPlugTest* waiting = std::exchange(g_measuring, nullptr))
                 waiting->unplugAndRemove(true);
         });
         EXPECT_FALSE(test.processor().AutoExposure());
         test.processor().SetAcquireSleep(nullptr);
         EXPECT_EQ(g_measuring, nullptr) << "the wait was entered";
         EXPECT_FALSE(test.processor().IsAutoExposureRunning());
     }},
    {"ImageBasedWhiteBalance",
     [](CameraPlugTest& test) {
         bool closed = false;
         QTimer::singleShot(0, [&] {
             auto* dialog = dynamic_cast<CDlgAutoWhiteProgress*>(QApplication::activeModalWidget());
             ASSERT_NE(dialog, nullptr);
             test.unplugAndRemove(true);
             closed = pumpUntil([&] { return dialog->IsClosed(); }, std::chrono::seconds(120));
         });
         test.view->white.state = 3;
         test.processor().PerformAutoWhiteBalance();
         EXPECT_TRUE(closed) << "the progress dialog ends";
         EXPECT_EQ(test.processor().GetAwbPhase(), 0);
     }},
    {"Capture",
     [](CameraPlugTest& test) {
         // A long exposure keeps the captured frame from coming before the unplug.
         test.processor().SetExposure(3000, false);
         ASSERT_TRUE(test.processor().CaptureStart(0)) << test.logText();
         ASSERT_TRUE(test.processor().IsCapturing());
         test.unplugAndRemove(true);
         EXPECT_FALSE(test.processor().IsCapturing());
     }},
};

class UnplugDuringWork : public CameraPlugTest, public ::testing::WithParamInterface<WorkCase> {};

// The operation ends without waiting out its time; the camera leaves the list, nothing of it
// is held and no more of our threads run than after an unplug during plain live.
TEST_P(UnplugDuringWork, TheOperationEndsAndNothingOfTheCameraStays)
{
    UseCamera(true);
    cmdProc->SetContinuousAutoExposure(false, true);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int before = cameraCount();
    unplugAndRemove(true);
    ASSERT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; }));
    const std::vector<std::string> threadsAfterPlainUnplug = OwnThreadNames();
    plugIn(true);
    ASSERT_TRUE(cmdProc->OnNewCam(1)) << logText();
    UseCamera(true);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();

    GetParam().run(*this);
    EXPECT_EQ(cameraCount(), before - 1) << logText();
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_FALSE(cmdProc->GetCamCtrl()->IsUsbCam()) << "the FireWire camera is taken";
    EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; })) << cmdProc->GetFreeBufferCount();
    EXPECT_EQ(lentFrames(), 0);
    EXPECT_TRUE(pumpUntil([&] { return OwnThreadNames().size() <= threadsAfterPlainUnplug.size(); }))
        << "ours now: " << Joined(OwnThreadNames()) << "; after a plain unplug: " << Joined(threadsAfterPlainUnplug);
    plugIn(true);
}

INSTANTIATE_TEST_SUITE_P(Operations, UnplugDuringWork, ::testing::ValuesIn(kWorkCases),
                         [](const ::testing::TestParamInfo<WorkCase>& info) { return std::string(info.param.name); });

} // namespace
