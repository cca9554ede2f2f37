// The Settings page's rules headless, over the real command processor's folder and saved-file
// operations, with the operations still standing in scripted.
#include "app/pages/CapturePresenter.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class CaptureCmdProc : public PageCmdProc {
public:
    std::string GetPicturesPath() override { return VykCmdProc::GetPicturesPath(); }
    bool SetCaptureFolder(const std::string& path, bool refresh) override
    {
        calls.push_back("SetCaptureFolder(" + path + ")");
        return VykCmdProc::SetCaptureFolder(path, refresh);
    }
    std::string GetProjectFolder() override { return project; }
    void SetProjectFolder(const std::string& text) override
    {
        calls.push_back("SetProjectFolder(" + text + ")");
        project = text;
    }
    void ShowStatusText(int kind) override { calls.push_back("ShowStatusText(" + std::to_string(kind) + ")"); }
    bool LoadImageFile(const std::string& path) override
    {
        calls.push_back("LoadImageFile(" + path + ")");
        return loads;
    }
    unsigned GetColorMode() override { return orientation; }
    void SetColorMode(unsigned mode) override { calls.push_back("SetColorMode(" + std::to_string(mode) + ")"); }
    bool IsDisplayAfterCapture() override { return VykCmdProc::IsDisplayAfterCapture(); }
    bool SetLiveRes(int mode) override
    {
        calls.push_back("SetLiveRes(" + std::to_string(mode) + ")");
        return liveResTaken;
    }
    int GetLiveRes() override { return liveRes; }
    int GetSavedFileCount() override { return sessionGone ? 0 : VykCmdProc::GetSavedFileCount(); }

    bool sessionGone = false;
    bool loads = true;
    bool liveResTaken = true;
    int liveRes = 0;
    unsigned orientation = 16;
};

class CapturePresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<CaptureCmdProc>();
        shots = (temp / "shots").string();
        fs::create_directories(shots);
        ASSERT_TRUE(cmd().VykCmdProc::SetCaptureFolder(shots, false));
        cmd().project = "root";
        presenter = std::make_unique<CapturePresenter>(cmdProc.get(), fields);
        presenter->OnInitDialog();
        cmdProc->calls.clear();
    }
    void TearDown() override
    {
        presenter.reset();
        PagePresenterFixture::TearDown();
    }
    CaptureCmdProc& cmd() { return static_cast<CaptureCmdProc&>(*cmdProc); }
    long count(const std::string& call) const { return std::count(cmdProc->calls.begin(), cmdProc->calls.end(), call); }
    void typeFolder(const std::string& text) { presenter->OnFolderTyped(text); }

    CapturePageFields fields;
    std::unique_ptr<CapturePresenter> presenter;
    std::string shots;
};

TEST_F(CapturePresenterTest, RefusedCharactersOfTheNameRoot)
{
    for (const char* refused : {" ", ",", ".", "#", ":", ";", "*", "~", "'", "\xC2\xB0", "^", "!", "\xC2\xA7", "$", "%",
                                "&", "/", "(", ")", "=", "?", "\xC3\x9F", "\\", "`", "\xC2\xB4", ">", "<", "|", "@",
                                "\xE2\x82\xAC", "\n", "\t"}) {
        EXPECT_TRUE(CapturePresenter::HasRefusedCharacter(std::string("a") + refused + "b")) << refused;
    }
    for (const char* allowed : {"scan_01", "a-b+c", "Probe\xC3\xBC", "[x]{y}"})
        EXPECT_FALSE(CapturePresenter::HasRefusedCharacter(allowed)) << allowed;
}

TEST_F(CapturePresenterTest, ATypedNameRootIsTakenWhenValidElseThePreviousComesBack)
{
    const struct {
        const char* typed;
        const char* root;
        const char* call;
        bool prompted;
    } cases[] = {{"probe_2", "probe_2", "ShowStatusText(2)", false},
                 {"probe 3", "probe_2", nullptr, true},
                 {"", "probe_2", "ShowStatusText(1)", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.clear();
        cmdProc->calls.clear();
        presenter->OnNameTyped(c.typed);
        presenter->OnNameKillFocus();
        EXPECT_EQ(cmd().project, c.root);
        EXPECT_EQ(presenter->View().names.text, c.root);
        EXPECT_EQ(presenter->View().names.entries.at(presenter->View().names.selection), c.root);
        if (c.call) {
            EXPECT_TRUE(called(c.call));
        }
        EXPECT_EQ(prompts, c.prompted ? std::vector<std::string>{"Invalid character in name specification"}
                                      : std::vector<std::string>{});
    }
    EXPECT_EQ(presenter->View().names.entries, (std::vector<std::string>{"probe_2", "root"}));
    cmdProc->calls.clear();
    presenter->OnNameKillFocus();
    EXPECT_TRUE(cmdProc->calls.empty()) << "nothing typed since: nothing applied";
}

TEST_F(CapturePresenterTest, AnExistingTypedFolderIsAppliedOnceByCommitAndNotAgainOnFocusLoss)
{
    const std::string other = (temp / "other").string();
    fs::create_directories(other);
    typeFolder(other);
    EXPECT_TRUE(fields.folderChanged);
    presenter->OnCommitEdits();
    presenter->OnFolderKillFocus();
    EXPECT_EQ(count("SetCaptureFolder(" + other + ")"), 1);
    EXPECT_EQ(fields.folderText, other + "/");
    EXPECT_EQ(presenter->View().folders.entries.front(), other + "/");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(CapturePresenterTest, AMissingFolderIsCreatedOneLevelDeepAfterYes)
{
    SetPromptHandler([this](const PromptRequest& request) {
        prompts.push_back(request.text);
        return request.buttons == PromptButtons::YesNo ? static_cast<int>(kPromptYes) : static_cast<int>(kPromptOk);
    });
    std::ofstream(temp / "afile") << "x";
    const struct {
        std::string typed;
        bool created;
        std::vector<std::string> prompts;
    } cases[] = {
        {(temp / "new").string(), true, {"Folder doesn't exist - Create?"}},
        {(temp / "two" / "levels").string(), false,
         {"Folder doesn't exist - Create?", "Failed to create folder (only one level can be created in each step)!"}},
        {(temp / "afile").string(), false,
         {"Folder doesn't exist - Create?", "File already exists - Please select another name."}},
        {"relative", false,
         {"Folder doesn't exist - Create?", "Failed to create folder (only one level can be created in each step)!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.clear();
        const std::string before = fields.folderText;
        typeFolder(c.typed);
        presenter->OnFolderKillFocus();
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(fs::is_directory(c.typed), c.created);
        EXPECT_EQ(fields.folderText, c.created ? c.typed + "/" : before);
        EXPECT_EQ(presenter->View().folders.text, fields.folderText) << "the field shows the folder in force";
    }
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(CapturePresenterTest, NoToTheCreateQuestionChangesNothing)
{
    SetPromptHandler([](const PromptRequest&) { return static_cast<int>(kPromptNo); });
    const std::string before = fields.folderText;
    typeFolder((temp / "never").string());
    presenter->OnFolderKillFocus();
    EXPECT_FALSE(fs::exists(temp / "never"));
    EXPECT_EQ(fields.folderText, before);
}

TEST_F(CapturePresenterTest, BrowsingStopsLiveAroundTheBrowserAndAddsTheSlash)
{
    const std::string chosen = (temp / "chosen").string();
    fs::create_directories(chosen);
    cmdProc->live = true;
    int browsers = 0;
    presenter->OnBrowseFolder([&](const std::string& title) {
        ++browsers;
        EXPECT_EQ(title, "Select target folder for saving captured images.");
        EXPECT_FALSE(cmdProc->live);
        presenter->OnBrowseFolder([&](const std::string&) {
            ++browsers;
            return std::string();
        });
        return chosen;
    });
    EXPECT_EQ(browsers, 1) << "a second browse is ignored while one is open";
    EXPECT_EQ(cmdProc->calls.front(), "StopLive");
    EXPECT_TRUE(called("StartLive"));
    EXPECT_EQ(fields.folderText, chosen + "/");
    EXPECT_EQ(presenter->View().folders.entries.at(presenter->View().folders.selection), chosen + "/");
    EXPECT_TRUE(called("SetCaptureFolder(" + chosen + "/)"));
}

TEST_F(CapturePresenterTest, ChoosingAFolderFromTheListAppliesItOnItsFinalSelectionOrOnCommit)
{
    const std::string other = (temp / "other").string() + "/";
    fs::create_directories(other);
    ASSERT_TRUE(cmd().VykCmdProc::SetCaptureFolder(other, false));
    presenter->OnNewData();
    ASSERT_EQ(presenter->View().folders.entries, (std::vector<std::string>{other, shots + "/"}));
    presenter->OnFolderHighlighted(1);
    EXPECT_TRUE(presenter->IsFolderChosen());
    presenter->OnCommitEdits();
    EXPECT_FALSE(presenter->IsFolderChosen());
    EXPECT_EQ(fields.folderText, shots + "/");
    presenter->OnFolderSelected(0);
    EXPECT_EQ(count("SetCaptureFolder(" + other + ")"), 1);
    presenter->OnFolderSelected(presenter->View().folders.selection);
    EXPECT_EQ(count("SetCaptureFolder(" + other + ")"), 1) << "the folder in force is not set again";
}

TEST_F(CapturePresenterTest, TheSessionListKeepsItsEntriesDisabledWithoutImages)
{
    EXPECT_FALSE(presenter->View().sessionEnabled);
    cmdProc->AddGalleryEntry(shots + "/a.tif", 1);
    cmdProc->AddGalleryEntry(shots + "/b.tif", 2);
    presenter->OnNewData();
    EXPECT_EQ(presenter->View().sessionImages, (std::vector<std::string>{"a.tif", "b.tif"}));
    EXPECT_EQ(presenter->View().sessionSelection, 1);
    EXPECT_TRUE(presenter->View().sessionEnabled);

    presenter->OnSessionImage(0);
    EXPECT_TRUE(called("LoadImageFile(" + shots + "/a.tif)"));
    EXPECT_TRUE(prompts.empty());
    cmd().loads = false;
    presenter->OnSessionImage(1);
    EXPECT_EQ(prompts, std::vector<std::string>{"Image display failed - file name conflict"});

    cmd().sessionGone = true;
    presenter->OnNewData();
    EXPECT_EQ(presenter->View().sessionImages.size(), 2u);
    EXPECT_FALSE(presenter->View().sessionEnabled);
}

TEST_F(CapturePresenterTest, FormatsOptionsAndTheRememberedCaptureDoneChoice)
{
    EXPECT_EQ(presenter->View().formats,
              (std::vector<std::string>{"BMP (8 bits per channel)", "TIFF (8 bits per channel)",
                                        "TIFF (16 bits per channel)", "JPEG (High quality, large file size)",
                                        "JPEG (Medium quality, medium file size)", "JPEG (Low quality, small file size)"}));
    EXPECT_FALSE(presenter->View().promptShown) << "no choice remembered";
    cmdProc->SetCaptureDoneChoice(2);
    presenter->OnNewData();
    EXPECT_TRUE(presenter->View().promptShown);
    EXPECT_FALSE(presenter->View().promptChecked);
    presenter->OnPrompt(true);
    EXPECT_EQ(cmdProc->GetCaptureDoneChoice(), 0) << "the question comes again";
    presenter->OnPrompt(false);
    EXPECT_EQ(cmdProc->GetCaptureDoneChoice(), 2);

    presenter->OnShowAfterCapture();
    EXPECT_EQ(cmdProc->VykCmdProc::IsDisplayAfterCapture(), presenter->View().showAfterCapture);
    presenter->OnSetNextIndex(12);
    EXPECT_EQ(cmdProc->nextIndex, 11);
}

TEST_F(CapturePresenterTest, TheResolutionListsFollowTheCameraType)
{
    camCtrl->camType = 3;
    cmd().liveRes = 9;
    presenter->OnNewData();
    EXPECT_EQ(presenter->View().captureRes.size(), 5u);
    EXPECT_EQ(presenter->View().liveSelection, 2);
    presenter->OnLiveRes(1);
    EXPECT_TRUE(called("SetLiveRes(4)"));
    EXPECT_EQ(presenter->View().liveSelection, 1);
    cmd().liveResTaken = false;
    presenter->OnLiveRes(3);
    EXPECT_EQ(presenter->View().liveSelection, 2) << "a refused mode shows the one set";

    camCtrl->camType = 6;
    presenter->OnNewData();
    EXPECT_TRUE(presenter->View().captureRes.empty());
    EXPECT_TRUE(presenter->View().liveRes.empty());
}

TEST_F(CapturePresenterTest, TheMirrorDialogsResultSetsTheOrientationWhenAllowed)
{
    const struct {
        MirrotateResult result;
        const char* call;
    } cases[] = {{{true, true, 1, 2, 0x22}, "SetColorMode(65)"},
                 {{true, true, 2, 0, 0x22}, "SetColorMode(18)"},
                 {{false, true, 1, 3, 0x22}, "SetColorMode(34)"},
                 {{true, false, 1, 3, 0x22}, nullptr}};
    for (const auto& c : cases) {
        cmdProc->calls.clear();
        presenter->OnMirrotate([&] { return c.result; });
        EXPECT_EQ(cmdProc->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

} // namespace
