// The focus-stacking page's rules headless over the command processor and the real library:
// the start checks, the session folder, captured and loaded images computed into buffer 6,
// the status, the end with its offer to save, and the folder rules.
#include "app/pages/DeptarisPresenter.h"

#include "app/shell/ImageWindowIF.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykRoi.h"
#include "tests/app/pages/PagePresenterFixture.h"
#include "tests/app/pages/StackImages.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using vyk::test::MakeStackImage;

// An image window that records what the session start asks of it.
class RecordingImageWindow : public QObject, public ImageWindowIF {
public:
    void OnCommand(int) override {}
    void UpdateToolBar() override {}
    void SetImageSize(int, int) override {}
    void RestoreZoom(bool) override {}
    void SetStretch(bool on) override { calls.push_back(on ? "SetStretch(1)" : "SetStretch(0)"); }
    void RecalcView() override { calls.emplace_back("RecalcView"); }
    void UpdateImage() override {}
    void ApplyZoomRequest(int, int) override {}
    int ComputeZoomCode() override { return 0; }
    int ZoomCode() const override { return 0; }
    QPoint ViewOrigin() const override { return {}; }
    QSize ViewSize() const override { return {}; }
    void SetViewOrigin(int, int) override {}
    QSize ImageSize() const override { return {}; }
    bool IsStretched() const override { return false; }
    QSize DisplayedSize() const override { return {}; }
    void SwapImageSize() override {}
    void SetRoiFromRelative(std::array<double, 4>&) override {}
    VykImg* ShownImage() override { return nullptr; }
    void ShowRegion(int, int, bool) override {}
    VykRoi& Region(int) override { return region; }
    void SetDetailMode(bool) override {}
    bool IsDetailMode() const override { return false; }
    void CenterRoi(int) override {}
    void SwitchOffToolButtons() override {}
    void EndShapeDrawing() override { calls.emplace_back("EndShapeDrawing"); }

    std::vector<std::string> calls;
    VykRoi region;
};

// The capture folder the session changes, and saving into it as the frame's file names do.
class StackCmdProc : public PageCmdProc {
public:
    QObject* GetWnd(int id, bool evenWithoutWindow) override
    {
        return id == 1 ? &window : PageCmdProc::GetWnd(id, evenWithoutWindow);
    }
    int GetCaptureRes() override { return captureRes; }
    int GetLiveRes() override { return liveRes; }
    std::string GetPicturesPath() override { return captureFolder; }
    int SaveImageFile(VykImg* image, std::string* name) override
    {
        const std::string path = captureFolder + "result_" + std::to_string(++saved) + ".bmp";
        if (!saveWorks || !image->Write(path, 0))
            return 0;
        SetImageFileName(path);
        if (name)
            *name = path;
        return 1;
    }
    std::string GetImageFileName() override { return imageFileName; }
    bool LoadImageFile(const std::string& path) override
    {
        calls.push_back("LoadImageFile(" + path + ")");
        return true;
    }

    bool IsDetailShown() override { return detailShown; }

    RecordingImageWindow window;
    int captureRes = 12;
    int liveRes = 10;
    bool detailShown = false;
    int saved = 0;
    bool saveWorks = true;
};

int32_t FailingInit(DpHandle*)
{
    return INITFAILED;
}

// The library computes as usual until it is told that the next shift cannot be found.
bool alignmentFails = false;
int32_t SharpOrAlignmentFailure(DpHandle handle, void* buffer, uint32_t bytes, uint32_t left, uint32_t top,
                                uint32_t width, uint32_t height, DpProgressCallback callback)
{
    return alignmentFails ? ALIGNMENTFAILURE : dpGetSharpImage(handle, buffer, bytes, left, top, width, height, callback);
}

class DeptarisPresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<StackCmdProc>();
        camCtrl->camType = 4;
        pictures = temp / "pictures";
        fs::create_directory(pictures);
        cmd().captureFolder = pictures.string() + "/";
        // Catch ranges 0: the test images are not aligned, so every stack computes.
        PrefSettingsVariant& preset = cmdProc->GetPreferences().settingsVariants[0];
        preset.values = {2, 0, 0};
        cmdProc->GetPreferences().settingsVariant = 0;
        alignmentFails = false;
    }
    void TearDown() override
    {
        presenter.reset();
        PagePresenterFixture::TearDown();
    }
    StackCmdProc& cmd() { return static_cast<StackCmdProc&>(*cmdProc); }
    DeptarisPresenter& open(const DeptarisCalls& calls = DeptarisCalls())
    {
        presenter = std::make_unique<DeptarisPresenter>(cmdProc.get(), calls);
        presenter->UpdateControls();
        return *presenter;
    }
    DeptarisPresenter& started(const DeptarisCalls& calls = DeptarisCalls())
    {
        DeptarisPresenter& page = open(calls);
        page.OnStart();
        EXPECT_EQ(page.state, DeptarisPresenter::kReady);
        return page;
    }
    // A capture stored into the current capture folder, as the command processor reports it.
    std::string capture(DeptarisPresenter& page, int seed, int outcome = 1)
    {
        VykImg image;
        EXPECT_TRUE(MakeStackImage(image, VykImg::kDib24, 64, 48, seed));
        const std::string path = cmd().captureFolder + "dp_" + std::to_string(seed) + ".bmp";
        EXPECT_TRUE(image.Write(path, 0));
        EXPECT_EQ(page.CheckAction(DeptarisPresenter::kCaptureAction, ""), 0);
        page.OnCaptureDone(outcome, path);
        return path;
    }
    VykImg& result() { return *cmdProc->GetImg(6); }

    fs::path pictures;
    std::unique_ptr<DeptarisPresenter> presenter;
};

const std::string kWrongPair =
    "Selected live and capture resolution combination is not supported by the camera. Please select the following "
    "combination:";

TEST_F(DeptarisPresenterTest, StartChecksTheCameraTheResolutionPairAndTheFormat)
{
    const struct {
        int type, captureRes, liveRes, format;
        bool starts;
        std::string prompt;
    } cases[] = {
        {4, 12, 10, 0, true, ""},
        {4, 11, 10, 0, false, kWrongPair + "\n\nCapture: 2580 x 1944 HQ, Live: 1290 x 972 (progressive)"},
        {3, 3, 10, 0, false, kWrongPair + "\n\nCapture: 2080 x 1542 HQ, Live: 692 x 514 (progressive)"},
        {3, 3, 9, 0, true, ""},
        {26, 104, 105, 0, true, ""},
        {9, 23, 21, 0, true, ""},
        {28, 12, 10, 0, false, kWrongPair},
        {0, 12, 10, 0, false, kWrongPair},
        {4, 12, 10, 2, false,
         "TIFF (16 bits per channel) is not supported for Deptaris. \nPlease Change image format in the register tab "
         "'Settings'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.captureRes << "/" << c.liveRes);
        prompts.clear();
        camCtrl->camType = c.type;
        cmd().captureRes = c.captureRes;
        cmd().liveRes = c.liveRes;
        cmd().saveFormat = c.format;
        DeptarisPresenter& page = open();
        page.OnStart();
        EXPECT_EQ(page.state, c.starts ? 1 : 0);
        EXPECT_EQ(page.Session() != nullptr, c.starts);
        EXPECT_EQ(prompts, c.prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.prompt});
        page.EndSession();
    }
}

TEST_F(DeptarisPresenterTest, AFailingInitStartsNothingAndSaysNothing)
{
    DeptarisCalls calls;
    calls.init = FailingInit;
    DeptarisPresenter& page = open(calls);
    page.OnStart();
    EXPECT_EQ(page.state, 0);
    EXPECT_EQ(page.Session(), nullptr);
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(called("StartLive"));
}

TEST_F(DeptarisPresenterTest, TheStartSetsTheLibraryAndTheCaptureFolder)
{
    cmdProc->GetPreferences().settingsVariants[1] = {{7, 30, 40}, 1.5, 3.0};
    cmdProc->GetPreferences().settingsVariant = 1;
    cmdProc->GetPreferences().focusStackFlags[0] = true;
    cmd().continuous = true;
    cmd().displayAfterCapture = true;
    cmdProc->SetStackFileRoot("run_");
    DeptarisPresenter& page = started();
    const DpHandle handle = page.Session()->handle;
    uint32_t filter = 0, catchX = 0, catchY = 0;
    double quality = 0, gain = 0;
    dpGetValue(handle, FILTER_SIZE, dtUINT32, &filter);
    dpGetValue(handle, CATCHRANGEX, dtUINT32, &catchX);
    dpGetValue(handle, CATCHRANGEY, dtUINT32, &catchY);
    dpGetValue(handle, ALIGNMENTQUAL, dtDOUBLE, &quality);
    dpGetValue(handle, WEIGHTGAIN, dtDOUBLE, &gain);
    EXPECT_EQ(filter, 7u);
    EXPECT_EQ(catchX, 30u);
    EXPECT_EQ(catchY, 40u);
    EXPECT_EQ(quality, 1.5);
    EXPECT_EQ(gain, 3.0);
    EXPECT_TRUE(page.Session()->cutBorder);
    EXPECT_TRUE(called("SetContinuousAutoExposure(0)"));
    EXPECT_TRUE(called("StartLive"));
    EXPECT_EQ(page.mode, DeptarisPresenter::kCapture);
    // "run_" + yymmdd_hhmmss below the capture folder, which is now the session folder.
    ASSERT_EQ(page.sessionName.size(), 4u + 13u);
    EXPECT_EQ(page.sessionName.substr(0, 4), "run_");
    EXPECT_TRUE(fs::is_directory(pictures / page.sessionName));
    EXPECT_EQ(cmd().captureFolder, (pictures / page.sessionName).string() + "/");
    EXPECT_EQ(page.View().nameText, page.sessionName);
    EXPECT_EQ(page.View().nameLabel, "Running session's completed name:");
    EXPECT_FALSE(page.View().startEnabled);
    EXPECT_TRUE(page.View().doneEnabled);
    EXPECT_EQ(page.View().statusText, "Ready... (Capture next image)");
    EXPECT_EQ(page.View().lampColour, 64000u);
    // A shape being drawn ends and the image window stretches the image to its size.
    EXPECT_EQ(cmd().window.calls, (std::vector<std::string>{"EndShapeDrawing", "SetStretch(1)", "RecalcView"}));
}

TEST_F(DeptarisPresenterTest, TheActionsMustFitTheSessionsMode)
{
    DeptarisPresenter& page = started();
    const std::string first = capture(page, 1);
    EXPECT_EQ(page.CheckAction(DeptarisPresenter::kLoadAction, "/elsewhere/a.bmp"), 2);
    EXPECT_EQ(prompts.back(), "Cannot load image in deptaris mode.");
    prompts.clear();
    std::string upper = first;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(page.CheckAction(DeptarisPresenter::kLoadAction, upper), 0) << "a session image, in any case";
    EXPECT_TRUE(prompts.empty());

    page.OnMode(DeptarisPresenter::kLoad);
    EXPECT_EQ(page.CheckAction(DeptarisPresenter::kCaptureAction, ""), 1);
    EXPECT_EQ(prompts.back(), "Cannot capture deptaris image on loaded images.");
    EXPECT_EQ(page.CheckAction(DeptarisPresenter::kLoadAction, "/elsewhere/a.bmp"), 0);
    EXPECT_EQ(page.state, DeptarisPresenter::kWorking);
    EXPECT_EQ(page.View().statusText, "Working...");
    EXPECT_EQ(page.View().lampColour, 250u);
}

TEST_F(DeptarisPresenterTest, EachCaptureIsAddedAndTheSharpImageShown)
{
    DeptarisPresenter& page = started();
    EXPECT_EQ(page.GetStatusTextId(2), 5515) << "live runs, no image yet";
    const std::string first = capture(page, 1);
    EXPECT_EQ(page.state, DeptarisPresenter::kReady);
    EXPECT_FALSE(page.unsaved) << "the first image is shown as it is";
    EXPECT_EQ(result().GetWidth(), 64);
    EXPECT_EQ(page.GetStatusTextId(2), 5517);
    EXPECT_EQ(page.View().images, std::vector<std::string>{"dp_1.bmp"});
    EXPECT_FALSE(page.View().saveEnabled);

    capture(page, 2);
    capture(page, 3);
    EXPECT_TRUE(page.unsaved);
    EXPECT_TRUE(page.View().saveEnabled);
    EXPECT_EQ(page.Session()->ImageCount(), 3);
    EXPECT_EQ(page.GetStatusTextId(2), 5518);
    EXPECT_EQ(page.View().images, (std::vector<std::string>{"dp_1.bmp", "dp_2.bmp", "dp_3.bmp"}));
    EXPECT_TRUE(page.View().previousEnabled);
    EXPECT_TRUE(prompts.empty());

    page.OnSave();
    EXPECT_FALSE(page.unsaved);
    ASSERT_EQ(page.resultFiles.size(), 1u);
    EXPECT_EQ(fs::path(page.resultFiles[0]).parent_path(), pictures) << "results go to the original folder";
    EXPECT_EQ(cmd().captureFolder, (pictures / page.sessionName).string() + "/");

    page.OnUndo();
    EXPECT_EQ(page.Session()->ImageCount(), 2);
    EXPECT_TRUE(page.unsaved);
}

TEST_F(DeptarisPresenterTest, AFailedCaptureOrUnreadableFileIsReported)
{
    DeptarisPresenter& page = started();
    page.OnCaptureDone(1, "");
    capture(page, 1, 0);
    page.OnCaptureDone(1, cmd().captureFolder + "missing.bmp");
    EXPECT_EQ(prompts, std::vector<std::string>(3, "Failed to transfer image to 'Deptaris' tool"));
    EXPECT_EQ(page.state, DeptarisPresenter::kWorking) << "the session stays as it was";
}

TEST_F(DeptarisPresenterTest, AnAlignmentFailureOffersTheLastGoodResult)
{
    DeptarisCalls calls;
    calls.getSharpImage = SharpOrAlignmentFailure;
    DeptarisPresenter& page = started(calls);
    for (int seed = 1; seed <= 4; ++seed)
        capture(page, seed);
    VykImg lastGood;
    lastGood.Copy(result());
    SetPromptHandler([this](const PromptRequest& request) {
        prompts.push_back(request.text);
        return request.buttons == PromptButtons::YesNo ? static_cast<int>(kPromptYes) : static_cast<int>(kPromptOk);
    });
    alignmentFails = true;
    capture(page, 5);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Note: Deptaris image cannot be created! \n Please reduce the distance between the focal planes "
                          "of the respective captured deptaris images.\nFailed to compute deptaris image => session "
                          "cancelled.\nSave last results?");
    EXPECT_EQ(page.state, 0);
    ASSERT_TRUE(fs::exists(pictures / "result_1.bmp"));
    VykImg stored;
    ASSERT_TRUE(stored.Read((pictures / "result_1.bmp").string()));
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::memcmp(stored.GetDibRow(y), lastGood.GetDibRow(y), 3 * 64), 0) << y;
}

TEST_F(DeptarisPresenterTest, DoneOffersToSaveAndCleansTheSessionFolder)
{
    int answer = kPromptCancel;
    SetPromptHandler([&](const PromptRequest& request) {
        prompts.push_back(request.text);
        return request.buttons == PromptButtons::YesNoCancel ? answer : static_cast<int>(kPromptOk);
    });
    DeptarisPresenter& page = started();
    const fs::path folder = pictures / page.sessionName;
    const std::string first = capture(page, 1);
    capture(page, 2);
    page.OnSave();
    capture(page, 3);
    ASSERT_TRUE(page.unsaved);

    EXPECT_FALSE(page.EndSession());
    EXPECT_EQ(page.state, DeptarisPresenter::kReady) << "Cancel keeps the session";
    EXPECT_EQ(prompts.back(), "Save result image?");

    cmd().saveWorks = false;
    answer = kPromptYes;
    EXPECT_FALSE(page.EndSession());
    EXPECT_EQ(page.state, DeptarisPresenter::kReady) << "a save that failed keeps the session";
    EXPECT_EQ(prompts.back(), "Error during saving\nPlease check image name and target path");
    EXPECT_TRUE(fs::exists(first));

    answer = kPromptNo;
    EXPECT_TRUE(page.EndSession());
    EXPECT_EQ(page.state, 0);
    EXPECT_FALSE(fs::exists(folder)) << "its images and folder are gone";
    EXPECT_TRUE(fs::exists(pictures / "result_1.bmp")) << "a saved result stays";
    EXPECT_EQ(cmd().captureFolder, pictures.string() + "/");
    EXPECT_FALSE(result().IsValid());
    EXPECT_EQ(page.View().statusText, "Please click 'Start'.");
}

TEST_F(DeptarisPresenterTest, AFolderThatExistedBeforeKeepsItsOtherFiles)
{
    DeptarisPresenter& page = open();
    // The session folder's name is made to the second: make every name of the next seconds.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> made;
    for (int s = 0; s < 5; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        char name[32];
        std::strftime(name, sizeof name, "dp_%y%m%d_%H%M%S", &local);
        made.push_back(pictures / name);
        fs::create_directory(made.back());
        std::ofstream(made.back() / "keep.txt") << "mine";
    }
    page.OnStart();
    ASSERT_EQ(page.state, 1);
    const fs::path folder = pictures / page.sessionName;
    ASSERT_NE(std::find(made.begin(), made.end(), folder), made.end());
    const std::string image = capture(page, 1);
    EXPECT_TRUE(page.EndSession());
    EXPECT_FALSE(fs::exists(image)) << "the session's own image goes";
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

TEST_F(DeptarisPresenterTest, ASessionBaseNameMustBeAFolderName)
{
    DeptarisPresenter& page = open();
    for (const char* name : {"../x", "a/b", "a\\b", "a b", "x.y"}) {
        prompts.clear();
        EXPECT_FALSE(page.OnSessionBaseName(name)) << name;
        EXPECT_EQ(prompts, std::vector<std::string>{"Invalid character in name specification"});
        EXPECT_EQ(cmdProc->GetStackFileRoot(), "dp_");
        EXPECT_EQ(page.View().nameText, "dp_");
    }
    EXPECT_TRUE(page.OnSessionBaseName("stack_1"));
    EXPECT_EQ(cmdProc->GetStackFileRoot(), "stack_1");
}

TEST_F(DeptarisPresenterTest, TheDetailRectangleSwitchesTheStackCapture)
{
    DeptarisPresenter& page = started();
    cmd().detailShown = true;
    page.SyncSessionMode(1);
    EXPECT_EQ(cmdProc->GetFocusStackMode(), 2);
    page.SyncSessionMode(0);
    EXPECT_EQ(cmdProc->GetFocusStackMode(), 1);
}

} // namespace
