// Work in progress on the simulated FireWire camera when it is unplugged: each operation starts
// from live and the camera goes (both notices handled) while the operation waits for it.
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "tests/app/shell/CameraPlugFixture.h"

#include <QApplication>
#include <QTimer>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr bool kFireWire = false;

struct WorkCase {
    const char* name;
    std::function<void(CameraPlugFixture&)> run;
};

CameraPlugFixture* g_measuring = nullptr;

const WorkCase kWorkCases[] = {
    {"AutoExposure",
     [](CameraPlugFixture& test) {
         // The single mode's test images are waited for through the acquisition's sleep.
         g_measuring = &test;
         test.processor().SetAcquireSleep([](int) {
             if (CameraPlugFixture* waiting = std::exchange(g_measuring, nullptr))
                 waiting->unplugAndRemove(kFireWire);
         });
         EXPECT_FALSE(test.processor().AutoExposure());
         test.processor().SetAcquireSleep(nullptr);
         EXPECT_EQ(g_measuring, nullptr) << "the wait was entered";
         EXPECT_FALSE(test.processor().IsAutoExposureRunning());
     }},
    {"ContinuousAutoExposure",
     [](CameraPlugFixture& test) {
         test.processor().SetContinuousAutoExposure(true, false);
         test.liveShowsFrames();
         test.unplugAndRemove(kFireWire);
     }},
    {"ImageBasedWhiteBalance",
     [](CameraPlugFixture& test) {
         VykPreferences& preferences = test.processor().GetPreferences();
         const std::array<std::array<double, 3>, 2> sets{preferences.whiteBalanceKind1, preferences.whiteBalanceKind2};
         const double gain = test.processor().GetGain();
         bool closed = false;
         QTimer::singleShot(0, [&] {
             auto* dialog = dynamic_cast<CDlgAutoWhiteProgress*>(QApplication::activeModalWidget());
             ASSERT_NE(dialog, nullptr);
             test.unplugAndRemove(kFireWire);
             closed = pumpUntil([&] { return dialog->IsClosed(); }, std::chrono::seconds(120));
         });
         // The image window's balance command stops live first.
         test.processor().StopLive(true);
         test.view->white.state = 3;
         EXPECT_TRUE(test.processor().PerformAutoWhiteBalance()) << test.logText();
         EXPECT_TRUE(closed) << "the progress dialog ends";
         EXPECT_EQ(test.processor().GetAwbPhase(), 0);
         ASSERT_FALSE(test.view->awbDone.empty());
         EXPECT_EQ(test.view->awbDone.back(), 0) << "ended as a failed balance";
         EXPECT_EQ(preferences.whiteBalanceKind1, sets[0]);
         EXPECT_EQ(preferences.whiteBalanceKind2, sets[1]);
         EXPECT_DOUBLE_EQ(test.processor().GetGain(), gain);
     }},
    {"Capture",
     [](CameraPlugFixture& test) {
         // A long exposure keeps the captured frame from coming before the unplug.
         test.processor().SetExposure(3000, false);
         ASSERT_TRUE(test.processor().CaptureStart(0)) << test.logText();
         ASSERT_TRUE(test.processor().IsCapturing());
         test.unplugAndRemove(kFireWire);
         EXPECT_FALSE(test.processor().IsCapturing());
     }},
};

class FireWireUnplugDuringWork : public CameraPlugFixture, public ::testing::WithParamInterface<WorkCase> {};

// The operation ends without waiting out its time; the camera leaves the list, the USB camera
// is taken, nothing of the FireWire camera is held and the unplug ends as many of our threads
// as an unplug during plain live does. That one ends every thread live started for the camera
// (the camera library's processing workers among them).
TEST_P(FireWireUnplugDuringWork, TheOperationEndsAndNothingOfTheCameraStays)
{
    UseCamera(kFireWire);
    cmdProc->SetContinuousAutoExposure(false, true);
    const int threadsBeforeLive = OwnThreadCount();
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int before = cameraCount();
    const int threadsInPlainLive = OwnThreadCount();
    unplugAndRemove(kFireWire);
    ASSERT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; }));
    EXPECT_TRUE(pumpUntil([&] { return OwnThreadCount() <= threadsBeforeLive; }))
        << ::testing::PrintToString(OwnThreadNames()) << " run; " << threadsBeforeLive << " ran before live, "
        << threadsInPlainLive << " in live";
    const int leftByPlainUnplug = OwnThreadCount() - threadsInPlainLive;
    plugIn(kFireWire);
    ASSERT_TRUE(cmdProc->OnNewCam(0)) << logText();
    UseCamera(kFireWire);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int threadsInLive = OwnThreadCount();

    GetParam().run(*this);
    EXPECT_EQ(cameraCount(), before - 1) << logText();
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam()) << "the USB camera is taken";
    EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; })) << cmdProc->GetFreeBufferCount();
    EXPECT_EQ(lentFrames(), 0);
    EXPECT_TRUE(pumpUntil([&] { return OwnThreadCount() - threadsInLive <= leftByPlainUnplug; }))
        << ::testing::PrintToString(OwnThreadNames()) << " run; " << threadsInLive << " ran in live, a plain unplug "
        << "changed the count by " << leftByPlainUnplug;
    plugIn(kFireWire);
}

INSTANTIATE_TEST_SUITE_P(Operations, FireWireUnplugDuringWork, ::testing::ValuesIn(kWorkCases),
                         [](const ::testing::TestParamInfo<WorkCase>& info) { return std::string(info.param.name); });

} // namespace
