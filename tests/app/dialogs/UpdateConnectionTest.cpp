// The connection update dialog over the real command processor and camera controller with the
// simulated cameras (the simulators' control interfaces plug and unplug them): the start by
// mode, the result texts and choices, the camera list, and the new attempt a camera event makes
// while the dialog is open. Also the firmware question's tick and the additional settings'
// manual firmware update of the active camera.
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgUpdateConnection.h"
#include "app/dialogs/CDlgUpdateFirmware.h"
#include "app/dialogs/InternalSettingsPresenter.h"
#include "app/dialogs/UpdateConnectionRun.h"
#include "app/util/StringLookup.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/app/dialogs/SteppedClock.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

namespace {

namespace platform = vyk::platform;

constexpr uint32_t kFireWireLo = (20u << 16) | 1u;
constexpr uint32_t kFireWireHi = 1100u << 8;
constexpr uint32_t kUsbUnit = 0x00012345;
constexpr uint32_t kSecondUsbUnit = 0x00012346;

class UpdateConnectionTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(torfex.isLoaded() && ambrel.isLoaded());
        SetUpdateConnectionRunner([this](VykCmdProcIF* processor, int mode) {
            CDlgUpdateConnection dialog(processor);
            dialog.updateMode = mode;
            modes.push_back(mode);
            if (auto act = std::exchange(whileOpen, {}))
                QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
            const int result = dialog.DoModal();
            results.push_back(result);
            return result;
        });
    }
    void TearDown() override
    {
        SetUpdateConnectionRunner({});
        for (const auto& restore : restores)
            restore();
        SimulatedLiveFixture::TearDown();
    }
    template <class F> F control(const char* name) const
    {
        const auto& library = std::string(name).rfind("torfexsim_", 0) == 0 ? torfex : ambrel;
        return reinterpret_cast<F>(library.symbol(name));
    }
    void addUsb(uint32_t unit)
    {
        TorFexSimCamera camera{};
        camera.UnitId = unit;
        camera.ProductId = 0xC001;
        camera.FirmwareMajor = 2;
        camera.FirmwareMinor = 5;
        camera.Production = 0x000715;
        ASSERT_GE(control<decltype(&torfexsim_AddCamera)>("torfexsim_AddCamera")(&camera), 0);
        settle();
    }
    void unplugUsb(uint32_t unit)
    {
        ASSERT_EQ(control<decltype(&torfexsim_UnplugCamera)>("torfexsim_UnplugCamera")(unit), 0);
        settle();
    }
    void unplugFireWire()
    {
        ASSERT_EQ(control<decltype(&AmbrSim_UnplugCamera)>("AmbrSim_UnplugCamera")(kFireWireLo, kFireWireHi), 0);
        settle();
        restores.push_back([this] {
            control<decltype(&AmbrSim_AddCamera)>("AmbrSim_AddCamera")(kFireWireLo, kFireWireHi, 1);
        });
    }
    // The simulators' notices reach the camera layers on their own threads.
    void settle() { pumpUntil([] { return false; }, std::chrono::milliseconds(50)); }
    // Waits while the dialog runs until `done` holds.
    static bool waitOn(const std::function<bool()>& done) { return pumpUntil(done, std::chrono::seconds(30)); }
    static std::string hint(CDlgUpdateConnection& dialog) { return dialog.Presenter().View().hint; }
    template <class W> static W* control(QWidget& dialog, int id) { return dialog.findChild<W*>(QString::number(id)); }

    const platform::SharedLibrary torfex = platform::SharedLibrary::openIn(platform::programFolder(), "libtorfex.so");
    const platform::SharedLibrary ambrel = platform::SharedLibrary::openIn(platform::programFolder(), "libambrel.so");
    std::function<void(CDlgUpdateConnection&)> whileOpen;
    std::vector<int> modes;
    std::vector<int> results;
    std::vector<std::function<void()>> restores;
};

TEST_F(UpdateConnectionTest, TheStartConnectsAndEndsWithoutTheUser)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    EXPECT_EQ(modes, std::vector<int>{0});
    EXPECT_EQ(results, std::vector<int>{UpdateConnectionPresenter::IDOK});
    EXPECT_TRUE(cmdProc->IsCamReady());
}

// Two USB cameras after an arrival: the list offers both with the active one selected, and
// choosing the other makes it the live camera.
TEST_F(UpdateConnectionTest, SeveralCamerasAreOfferedAndTheChosenOneRunsLive)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    unplugFireWire();
    cmdProc->OnRemoveCam(0);
    ASSERT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam());
    addUsb(kSecondUsbUnit);
    restores.push_back([this] { unplugUsb(kSecondUsbUnit); });
    uint64_t chosen = 0;
    whileOpen = [&](CDlgUpdateConnection& dialog) {
        ASSERT_TRUE(waitOn([&] { return dialog.Presenter().View().listShown; })) << logText();
        auto* list = control<QListWidget>(dialog, 2301);
        ASSERT_EQ(list->count(), 2);
        EXPECT_TRUE(list->isVisibleTo(&dialog));
        const uint64_t active = cmdProc->GetCamCtrl()->GetActiveGuid();
        std::string names;
        std::vector<VykCam*> cameras;
        cmdProc->GetCamCtrl()->UpdateCamList(names, cameras);
        ASSERT_EQ(cameras.size(), 2u);
        const int activeRow = cameras[0]->GetId() == active ? 0 : 1;
        EXPECT_EQ(list->currentRow(), activeRow);
        EXPECT_EQ(control<QLabel>(dialog, 141)->text().toStdString(),
                  "-- 2 " + LoadAppString(35055) + " --");
        chosen = cameras[1 - activeRow]->GetId();
        list->setCurrentRow(1 - activeRow);
    };
    cmdProc->OnNewCam(0);
    EXPECT_EQ(modes.back(), 1);
    EXPECT_EQ(results.back(), UpdateConnectionPresenter::IDOK);
    ASSERT_NE(chosen, 0u);
    EXPECT_EQ(cmdProc->GetCamCtrl()->GetActiveGuid(), chosen);
    cmdProc->StopLive(true);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    const int shown = live->imageView.shown.load();
    EXPECT_TRUE(pumpUntil([&] { return live->imageView.shown.load() >= shown + 3; })) << logText();
}

// No camera left: the failure shows its text and choices and waits; the camera plugged in again
// makes the dialog try again by itself.
TEST_F(UpdateConnectionTest, WithoutCameraTheChoicesWaitUntilACameraComes)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    unplugFireWire();
    cmdProc->OnRemoveCam(0);
    bool failureShown = false;
    bool retryKeptOpen = false;
    whileOpen = [&](CDlgUpdateConnection& dialog) {
        ASSERT_TRUE(waitOn([&] { return hint(dialog) == LoadAppString(35054); })) << logText();
        failureShown = true;
        EXPECT_FALSE(control<QRadioButton>(dialog, 2146)->isEnabled()) << "no camera for the loader";
        EXPECT_TRUE(control<QRadioButton>(dialog, 2145)->isEnabled());
        EXPECT_TRUE(control<QRadioButton>(dialog, 2147)->isEnabled());
        EXPECT_TRUE(control<QPushButton>(dialog, 1)->isEnabled());
        // OK with "Retry connection" that fails again keeps the dialog.
        control<QRadioButton>(dialog, 2145)->click();
        dialog.accept();
        settle();
        retryKeptOpen = dialog.isVisible();
        // The driver's notice of the USB camera's return: taken while the failure waits.
        addUsb(kUsbUnit);
        cmdProc->OnNewCam(1);
        waitOn([&] { return !dialog.isVisible(); });
    };
    unplugUsb(kUsbUnit);
    restores.push_back([this] {
        if (!cmdProc->GetCamCtrl()->IsUsbCam())
            addUsb(kUsbUnit);
    });
    cmdProc->OnRemoveCam(0);
    EXPECT_TRUE(failureShown);
    EXPECT_TRUE(retryKeptOpen);
    EXPECT_EQ(modes, (std::vector<int>{0, 2, 2})) << "the arrival ran no dialog of its own";
    EXPECT_EQ(results.back(), UpdateConnectionPresenter::IDOK);
    EXPECT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam());
}

TEST_F(UpdateConnectionTest, TheStartWaitsByModeAndTheHintShowsOnlyWithText)
{
    const struct {
        int mode;
        int delayMs;
        std::string hint;
    } cases[] = {{0, 10, LoadAppString(35048)},
                 {1, 1250, LoadAppString(35049)},
                 {2, 1250, LoadAppString(35050)},
                 {7, 250, "## unknown 'UpdateMode' ##"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SteppedClock clock;
        CDlgUpdateConnection dialog(nullptr, nullptr, &clock);
        dialog.updateMode = c.mode;
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(clock.started, (std::map<int, int>{{1, c.delayMs}}));
            EXPECT_EQ(control<QLabel>(dialog, 2319)->text().toStdString(), c.hint);
            EXPECT_TRUE(control<QLabel>(dialog, 2319)->isVisibleTo(&dialog));
            dialog.SetHint("");
            EXPECT_FALSE(control<QLabel>(dialog, 2319)->isVisibleTo(&dialog));
            EXPECT_FALSE(control<QListWidget>(dialog, 2301)->isVisibleTo(&dialog));
            EXPECT_TRUE(control<QRadioButton>(dialog, 2145)->isChecked());
            dialog.reject();
        });
        EXPECT_EQ(dialog.DoModal(), UpdateConnectionPresenter::IDCANCEL);
        EXPECT_TRUE(clock.started.empty()) << "Cancel kills every timer";
    }
}

TEST_F(UpdateConnectionTest, ResultTextsCountTheCamerasThatCameUp)
{
    const struct {
        int result;
        std::string text;
    } cases[] = {{1, "## 2 " + LoadAppString(35052) + " ##"}, {2, LoadAppString(35054)}};
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        SteppedClock clock;
        UpdateConnectionPresenter presenter(cmdProc.get(), clock, {}, {});
        presenter.Open(1);
        presenter.OnCmdDone(c.result);
        EXPECT_EQ(presenter.View().hint, c.text);
        EXPECT_TRUE(presenter.View().loaderEnabled) << "two cameras are there";
        EXPECT_EQ(clock.started.at(3), 10) << "waiting for a camera event";
        EXPECT_FALSE(presenter.IsEnded());
    }
}

// A command processor whose further update is pending when the test says so; its attempts
// fail and note the hint shown when they start.
class PendingCmdProc : public VykCmdProc {
public:
    PendingCmdProc() { StartWorker(); }
    ~PendingCmdProc() noexcept override { StopWorker(); }
    bool IsConnectionUpdatePending() override { return pending; }
    bool RetryConnection() override
    {
        hintsAtAttempt.push_back(presenter ? presenter->View().hint : "");
        return false;
    }
    VykCamCtrl* GetCamCtrl() override { return camCtrl; }
    bool pending = false;
    VykCamCtrl* camCtrl = nullptr;
    const UpdateConnectionPresenter* presenter = nullptr;
    std::vector<std::string> hintsAtAttempt;
};

// A camera event while the failure or the list is shown starts a new attempt from the
// beginning, without the user.
TEST(UpdateConnectionEventsTest, APendingUpdateStartsANewAttemptByItself)
{
    for (const int result : {1, 2}) {
        SCOPED_TRACE(result);
        PendingCmdProc processor;
        SteppedClock clock;
        UpdateConnectionPresenter presenter(&processor, clock, {}, {});
        processor.presenter = &presenter;
        presenter.Open(2);
        clock.Fire(1);
        presenter.OnCmdDone(result);
        clock.Fire(3);
        EXPECT_EQ(processor.hintsAtAttempt.size(), 1u) << "nothing pending: the failure waits";
        processor.pending = true;
        clock.Fire(3);
        ASSERT_EQ(processor.hintsAtAttempt.size(), 2u);
        EXPECT_EQ(processor.hintsAtAttempt[1], LoadAppString(35048));
        EXPECT_FALSE(presenter.View().okEnabled);
        // A result that finds the next update pending already starts over at once.
        presenter.OnCmdDone(result);
        EXPECT_EQ(presenter.View().hint, LoadAppString(35048));
        EXPECT_EQ(clock.started, (std::map<int, int>{{1, 10}}));
    }
}

// A controller that counts two cameras but lists one.
class ShortListCamCtrl : public VykCamCtrl {
public:
    using VykCamCtrl::VykCamCtrl;
    int CountCams(int) const override { return 2; }
    void UpdateCamList(std::string& text, std::vector<VykCam*>& cameras) override
    {
        text = "Only camera*";
        cameras.clear();
    }
};

TEST(UpdateConnectionEventsTest, AListShorterThanTheCountIsShownAndLogged)
{
    vyk::test::TempFolder temp;
    C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
    PendingCmdProc processor;
    ShortListCamCtrl camCtrl(&processor);
    processor.camCtrl = &camCtrl;
    SteppedClock clock;
    UpdateConnectionPresenter presenter(&processor, clock, {}, {});
    presenter.Open(1);
    presenter.OnCmdDone(0);
    EXPECT_TRUE(presenter.View().listShown);
    EXPECT_EQ(presenter.View().cameras, std::vector<std::string>{"Only camera"});
    EXPECT_EQ(presenter.View().selected, -1) << "no id matched the active camera";
    EXPECT_EQ(clock.started.at(2), 50);
    std::ifstream in(temp / "vyk.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("OnCmdDone():              ## found a camera which is NOT correct connected ##"), std::string::npos);
}

// The manual update of the active USB camera after the two questions (answered OK): with "Yes,
// update" at the firmware question the camera is updated and comes back; with "No, later" it
// is not, and the failure text says so.
TEST_F(UpdateConnectionTest, TheManualFirmwareUpdateOfTheActiveCamera)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    UseCamera(true);
    VykCamCtrl& controller = *cmdProc->GetCamCtrl();
    const std::string failed = LoadAppString(622);
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "Yes, update" : "No, later");
        cmdProc->GetPreferences().firmwareUpdateOptions = {};
        controller.GetActiveCam()->SetFirmwareState(0);
        int asked = 0;
        controller.askFirmwareUpdate = [&] {
            ++asked;
            return FirmwareChoice{update, false};
        };
        prompts.clear();
        InternalSettingsPresenter presenter(cmdProc.get());
        presenter.UpdateFirmware();
        EXPECT_EQ(asked, 1);
        ASSERT_GE(prompts.size(), 2u) << logText();
        EXPECT_EQ(prompts[0].rfind("Internal firmware version: ", 0), 0u) << prompts[0];
        EXPECT_EQ(prompts[1], LoadAppString(620));
        EXPECT_EQ(std::count(prompts.begin(), prompts.end(), failed), update ? 0 : 1) << logText();
        ASSERT_NE(controller.GetActiveCam(), nullptr);
        EXPECT_TRUE(controller.GetActiveCam()->IsConnected());
    }
    controller.askFirmwareUpdate = {};
}

TEST(UpdateFirmwareTest, TheTickIsTakenWithEitherButton)
{
    for (const bool later : {true, false}) {
        SCOPED_TRACE(later ? "No, later" : "Yes, update");
        CDlgUpdateFirmware dialog;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.findChild<QCheckBox*>("2381")->setChecked(true);
            dialog.findChild<QPushButton*>(later ? "2" : "1")->click();
        });
        EXPECT_EQ(dialog.DoModal(), later ? CDlgUpdateFirmware::IDCANCEL : CDlgUpdateFirmware::IDOK);
        EXPECT_EQ(dialog.dontAskAgain, 1);
    }
}

} // namespace
