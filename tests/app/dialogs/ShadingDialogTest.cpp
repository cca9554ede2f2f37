// The shading reference dialog's rules over the command processor with the camera's reference
// side and the worker's capture scripted: the lists, the capture with its result codes, the
// naming and writing, Cancel during a capture, OK while a capture runs, and "Delete".
#include "app/dialogs/CDlgConfigShading.h"
#include "app/dialogs/ShadingOwnerIF.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/StringLookup.h"
#include "tests/app/dialogs/SteppedClock.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class ShadingCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool HasRef(int kind) const override { return held[kind]; }
    bool WriteRefImg(int kind, const std::string& name) override
    {
        written.push_back(std::to_string(kind) + ":" + name);
        return writes;
    }
    bool IsColorLiveMode(int) const override { return true; }
    bool held[2] = {true, true};
    bool writes = true;
    std::vector<std::string> written;
};

class ShadingCmdProc : public PageCmdProc {
public:
    bool IsCamReady() override { return true; }
    bool IsLive() override { return live; }
    bool StartLive(bool) override
    {
        calls.push_back("StartLive");
        live = true;
        return true;
    }
    bool IsAutoExposureAllowed() override { return continuous; }
    bool CaptureRefImage(int kind) override
    {
        calls.push_back("CaptureRefImage(" + std::to_string(kind) + ")");
        return true;
    }
    void AbortRefImage() override { calls.push_back("AbortRefImage"); }
    bool SetShadingFlags(unsigned flags) override
    {
        calls.push_back("SetShadingFlags(" + std::to_string(flags) + ")");
        return true;
    }
    int SaveRefImage(const std::string& name, int, std::string& path) override
    {
        path = folder + "/" + name + ".shr";
        return std::ifstream(path) ? 0 : 1;
    }
    bool live = false;
    std::string folder;
};

// The Tools page's side: its name lists and the messages it receives.
class ShadingOwner : public VykMsgReceiver<QObject>, public ShadingOwnerIF {
public:
    const std::vector<std::string>& RefNames(int kind) const override { return names[kind]; }
    VykMsgTarget ShadingOwnerWindow() const override { return VykMsgTarget(const_cast<ShadingOwner*>(this)); }
    intptr_t OnAppMessage(unsigned msg, intptr_t, intptr_t) override
    {
        received.push_back(msg);
        return 0;
    }
    std::vector<std::string> names[2] = {{"cam_20_1_dark"}, {"cam_20_1_bright"}};
    std::vector<unsigned> received;
};

class ShadingDialogTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        camCtrl.reset();
        auto* processor = new ShadingCmdProc;
        cmdProc.reset(processor);
        camCtrl = std::make_unique<ShadingCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = camCtrl.get();
        processor->folder = (temp / "refs").string();
        std::filesystem::create_directories(temp / "refs");
        presenter.SetOwner(&owner);
        presenter.SetAskName([this](int kind, const std::string& proposal) -> std::optional<std::string> {
            asked.push_back(std::to_string(kind) + ":" + proposal);
            return answer;
        });
    }
    ShadingCmdProc& shading() { return static_cast<ShadingCmdProc&>(*cmdProc); }
    ShadingCamCtrl& camera() { return static_cast<ShadingCamCtrl&>(*camCtrl); }
    std::vector<unsigned> delivered()
    {
        qtTestApp().processEvents();
        return owner.received;
    }
    // "Add" of `kind` and OK: the capture runs.
    void startCapture(int kind)
    {
        presenter.Init(cmdProc.get());
        presenter.Add(kind);
        presenter.Ok();
    }

    ShadingOwner owner;
    SteppedClock clock;
    ShadingPresenter presenter{clock, {}};
    std::vector<std::string> asked;
    std::optional<std::string> answer = "ref1";
};

TEST_F(ShadingDialogTest, ListsShowTheNamesAfterTheirThirdUnderscore)
{
    owner.names[0] = {"cam_20_1_dark", "bad_name", "cam_20_1_other"};
    cmdProc->SetRefFileName1("other");
    presenter.Init(cmdProc.get());
    EXPECT_EQ(presenter.View().lists[0], (std::vector<std::string>{"dark", "other"}));
    EXPECT_EQ(presenter.View().selected[0], 1) << "the current name";
    EXPECT_EQ(prompts, std::vector<std::string>{LoadAppString(852)});
    EXPECT_EQ(presenter.View().info, LoadAppString(669));
    EXPECT_TRUE(presenter.View().whiteAddEnabled);

    cmdProc->camCtrl = nullptr;
    presenter.UpdateRefLists(3, 1);
    EXPECT_TRUE(presenter.View().lists[1].empty()) << "no camera controller: no white list";
    EXPECT_FALSE(presenter.View().whiteAddEnabled);
    EXPECT_FALSE(presenter.View().deleteEnabled[1]);
}

TEST_F(ShadingDialogTest, OkWithoutSelectionRestoresAndCloses)
{
    shading().live = true;
    presenter.Init(cmdProc.get());
    shading().live = false;
    presenter.Select(0, -1);
    presenter.Select(1, -1);
    presenter.Ok();
    EXPECT_FALSE(std::any_of(cmdProc->calls.begin(), cmdProc->calls.end(),
                             [](const std::string& call) { return call.rfind("SetShadingFlags", 0) == 0; }));
    EXPECT_TRUE(shading().live) << "live ran when the dialog came";
    EXPECT_EQ(delivered(), std::vector<unsigned>{WM_SHADING_REF1_DONE});
}

TEST_F(ShadingDialogTest, ACapturedBlackReferenceIsNamedAndWritten)
{
    startCapture(0);
    EXPECT_EQ(presenter.State(), kShadingBlackRunning);
    EXPECT_TRUE(called("CaptureRefImage(0)"));
    EXPECT_EQ(clock.started.at(ShadingPresenter::kProgressTimer), 350);
    EXPECT_TRUE(presenter.View().progressShown);
    // OK while the capture runs keeps the dialog; the result is handled all the same.
    EXPECT_FALSE(presenter.View().okEnabled);
    presenter.Ok();
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(presenter.State(), kShadingBlackRunning);
    for (int tick = 0; tick < 21; ++tick)
        clock.Fire(ShadingPresenter::kProgressTimer);
    EXPECT_EQ(presenter.View().progress, 0) << "back to 0 after reaching 20";

    owner.names[0].push_back("cam_20_1_ref1");
    presenter.OnRefImageCaptured(1000);
    EXPECT_EQ(asked, std::vector<std::string>{"0:default"});
    EXPECT_EQ(camera().written, std::vector<std::string>{"0:ref1"});
    EXPECT_EQ(presenter.State(), kShadingIdle);
    EXPECT_EQ(presenter.View().info, LoadAppString(669));
    EXPECT_EQ(presenter.View().selected[0], 1) << "the new name is selected";
    EXPECT_FALSE(presenter.View().progressShown);
    EXPECT_TRUE(presenter.View().okEnabled);
    EXPECT_EQ(delivered(), std::vector<unsigned>{WM_NEW_DATA});
}

TEST_F(ShadingDialogTest, AFailedCaptureShowsItsCodeText)
{
    const struct {
        int kind;
        int code;
        bool held;
        bool writes;
        std::string info;
        ShadingDlgState state;
    } cases[] = {
        {0, 1000, false, true, LoadAppString(672), kShadingBlackFailed},
        {0, 1012, false, true, "\n-- " + LoadAppString(845) + " --" + LoadAppString(672), kShadingBlackFailed},
        {0, 1000, true, false, LoadAppString(672), kShadingBlackFailed},
        {1, 1014, false, true, "\n-- " + LoadAppString(848) + " --" + LoadAppString(673), kShadingWhiteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        camera().held[c.kind] = c.held;
        camera().writes = c.writes;
        startCapture(c.kind);
        presenter.OnRefImageCaptured(c.code);
        EXPECT_EQ(presenter.View().info, c.info);
        EXPECT_EQ(presenter.State(), c.state);
        // OK tries again.
        presenter.Ok();
        EXPECT_EQ(presenter.State(), c.kind == 0 ? kShadingBlackRunning : kShadingWhiteRunning);
        presenter.Cancel();
        presenter.OnRefImageCaptured(1000);
        camera().held[0] = camera().held[1] = true;
    }
}

TEST_F(ShadingDialogTest, AWhiteResultWithoutBlackReferenceAsksForOneFirst)
{
    camera().held[0] = false;
    startCapture(1);
    presenter.OnRefImageCaptured(0);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts[0], LoadAppString(857));
    EXPECT_EQ(asked, std::vector<std::string>{"1:default"}) << "the white reference is still named";
}

TEST_F(ShadingDialogTest, CancelDuringACaptureWaitsForItsResult)
{
    for (const int code : {1000, 1012}) {
        SCOPED_TRACE(code);
        startCapture(0);
        presenter.Cancel();
        EXPECT_EQ(presenter.State(), kShadingCancelling);
        EXPECT_TRUE(called("AbortRefImage"));
        EXPECT_FALSE(presenter.View().okEnabled);
        EXPECT_FALSE(presenter.View().cancelEnabled);
        presenter.Cancel();
        presenter.Ok();
        EXPECT_TRUE(delivered().empty());
        presenter.OnRefImageCaptured(code);
        EXPECT_EQ(presenter.State(), kShadingIdle);
        EXPECT_TRUE(presenter.View().okEnabled);
        EXPECT_TRUE(presenter.View().cancelEnabled);
        EXPECT_EQ(presenter.View().info, LoadAppString(669));
        EXPECT_TRUE(asked.empty());
    }
}

TEST_F(ShadingDialogTest, DeleteAsksOnlyForAnExistingFile)
{
    presenter.Init(cmdProc.get());
    presenter.Select(0, 0);
    presenter.Delete(0);
    EXPECT_TRUE(prompts.empty()) << "the file is missing";
    const std::string path = shading().folder + "/dark.shr";
    std::ofstream(path) << "x";
    SetPromptHandler([this](const PromptRequest& request) {
        prompts.push_back(request.text);
        return static_cast<int>(kPromptYes);
    });
    presenter.Delete(0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], LoadAppString(670) + "\n'" + path + "'");
    EXPECT_FALSE(std::filesystem::exists(path)) << "deleted after Yes";
    EXPECT_EQ(presenter.View().selected[0], -1);
    EXPECT_EQ(delivered(), std::vector<unsigned>{WM_NEW_DATA});
}

TEST_F(ShadingDialogTest, TheWindowComesAndGoesWhileTheStateStays)
{
    CDlgConfigShading dialog(&owner, &clock);
    ASSERT_TRUE(dialog.Create(cmdProc.get(), nullptr));
    EXPECT_FALSE(dialog.Create(cmdProc.get(), nullptr));
    QWidget* window = dialog.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QListWidget*>("2300")->count(), 1);
    window->findChild<QPushButton*>("4043")->click();
    EXPECT_EQ(dialog.Presenter().State(), kShadingBlackRequested);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.Window(), nullptr);
    ASSERT_TRUE(dialog.Create(cmdProc.get(), nullptr));
    EXPECT_EQ(dialog.Presenter().State(), kShadingBlackRequested);
}

} // namespace
