// The status bar without its window: pane texts, the three lists and their choice handlers,
// over the real command processor with the operations other issues build scripted.
#include "app/camera/RefFileName.h"
#include "app/shell/CtrlPanelRules.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class StatusCmdProc : public VykCmdProc {
public:
    int ListFiles(int kind, std::vector<std::string>& out) override
    {
        out = kind == 1 ? profiles : shadingFiles;
        return kind == 1 ? profilesReadable : !shadingFiles.empty();
    }
    int FillCameraList(std::vector<std::string>& out) override
    {
        out = cameras;
        return true;
    }
    std::string GetDataPath() override { return dataPath; }
    std::string GetSubFolder() override { return sharedPath; }
    bool IsLive() override { return live; }
    bool StopLive(bool) override
    {
        calls.push_back("StopLive");
        wasLive = live;
        live = false;
        return true;
    }
    bool StartLive(bool) override
    {
        calls.push_back("StartLive");
        live = true;
        return true;
    }
    bool IsLiveStateChanged() override { return live != wasLive; }
    void ResetSettings(unsigned flags) override { calls.push_back("ResetSettings(" + std::to_string(flags) + ")"); }
    bool IsCamReady() override { return true; }
    bool SelectCamera(int index) override
    {
        calls.push_back("SelectCamera(" + std::to_string(index) + ")");
        return selectWorks;
    }
    unsigned GetShadingFlags() override { return shadingFlags; }
    bool SetShadingFlags(unsigned flags) override
    {
        calls.push_back("SetShadingFlags(" + std::to_string(flags) + ")");
        shadingFlags = flags;
        return true;
    }
    std::string GetRefFileName2() override { return reference; }
    bool SetRefFileName2(const std::string& name) override
    {
        reference = name;
        return true;
    }
    int SaveRefImage(const std::string& suffix, int kind, std::string& name) override
    {
        name = sharedPath + "sim_0042_ref_" + suffix + ".shr";
        calls.push_back("SaveRefImage(" + suffix + ", " + std::to_string(kind) + ")");
        return 0;
    }
    int GetLanguage(bool, void**) override { return language; }
    int GetColorPreset() override { return colorPreset; }

    std::vector<std::string> profiles;
    int profilesReadable = true;
    std::vector<std::string> shadingFiles;
    std::vector<std::string> cameras;
    std::string dataPath;
    std::string sharedPath;
    std::string reference;
    unsigned shadingFlags = 0;
    bool live = false;
    bool wasLive = false;
    bool selectWorks = true;
    int language = 1;
    int colorPreset = 0;
    std::vector<std::string> calls;
};

// A bar that counts the choice handlers it starts and answers the "myLast" question.
class TestBar : public VykStatusBar {
public:
    using VykStatusBar::VykStatusBar;
    bool AskUseLast(int& choice) override
    {
        ++asked;
        choice = useLastChoice;
        return useLastOk;
    }
    int asked = 0;
    int useLastChoice = 0;
    bool useLastOk = true;
};

class StatusBarTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        cmdProc.reset();
        proc = std::make_unique<StatusCmdProc>();
        proc->SetMainFrame(&frame);
        proc->dataPath = (temp / "user").string() + "/";
        proc->sharedPath = (temp / "shared").string() + "/";
        std::filesystem::create_directories(temp / "user");
        std::filesystem::create_directories(temp / "shared");
        bar = std::make_unique<TestBar>(proc.get());
        bar->Create();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(kPromptOk);
        });
    }
    void TearDown() override
    {
        SetPromptHandler({});
        bar.reset();
        proc.reset();
    }

    std::vector<std::string> Entries(int id) { return bar->List(id).Entries(); }
    std::string Selected(int id) { return bar->List(id).GetItemText(-1); }
    void Choose(int id, int position)
    {
        bar->List(id).SetSelectedPosition(position);
        bar->OnSelChange(id);
    }
    void WriteProfile(const std::string& name)
    {
        VykPreferences preferences;
        preferences.filePath = proc->sharedPath + name + ".vkp";
        ASSERT_TRUE(preferences.Save());
    }

    std::unique_ptr<StatusCmdProc> proc;
    std::unique_ptr<TestBar> bar;
    std::vector<std::string> prompts;
};

TEST_F(StatusBarTest, PaneTexts)
{
    const struct {
        double value;
        bool frameInfo;
        int language;
        const char* text;
    } fps[] = {
        {-3, false, 1, " Detail "},          {-3, true, 1, " Detail ( 3.0 fps)"},
        {25, false, 128, "     Live"},        {25, false, 32, "        Live"},
        {25, false, 1, "          Live"},     {12.34, true, 1, "Live (12.3 fps)"},
        {2.5, true, 1, "Live ( 2.5 fps)"},    {0, true, 1, "Live stopped"},
        {-1, false, 1, "Loaded image"},       {-2, false, 1, "No image"},
    };
    for (const auto& c : fps) {
        proc->language = c.language;
        bar->SetFrameInfoShown(c.frameInfo);
        bar->SetFpsText(c.value);
        EXPECT_EQ(bar->PaneText(VykStatusBar::kFpsPane), c.text) << c.value << " " << c.frameInfo;
    }
    proc->language = 128;
    EXPECT_EQ(bar->PaneWidth(VykStatusBar::kFpsPane), 125);
    proc->language = 1;
    EXPECT_EQ(bar->PaneWidth(VykStatusBar::kFpsPane), 95);

    bar->SetRatioText(1, 4);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kZoomPane), "    1 : 4");
    bar->SetScaleText(0.66);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kZoomPane), "Scale 0.7");

    const struct {
        int x, y;
        const char* text;
    } positions[] = {{0, 1000, "x=0, y=1000"}, {999, 5, " x=999, y=5"}, {1000, 5, "x=1000, y=5"}, {-1, 5, " x, y"}};
    for (const auto& c : positions) {
        bar->SetPosText(c.x, c.y);
        EXPECT_EQ(bar->PaneText(VykStatusBar::kPosPane), c.text);
    }

    bar->SetRgbText(-1, 5, 5);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kRgbPane), " r, g, b");
    bar->SetRgbText(255, 254, 0);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kRgbPane), " gval=  169");
    bar->SetRgbText(10, 20, 31);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kRgbPane), " gval=   20");
    proc->colorPreset = 1;
    bar->SetRgbText(1, 22, 333);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kRgbPane), " r=    1, g=   22, b=  333");
}

TEST_F(StatusBarTest, InfoTextOnlyWithFrameInfo)
{
    bar->SetFrameInfoShown(false);
    bar->SetInfoText("(Image 3 Ok)");
    EXPECT_EQ(bar->PaneText(VykStatusBar::kInfoPane), "");
    bar->SetFrameInfoShown(true);
    bar->SetInfoText("(Image 3 Ok)");
    EXPECT_EQ(bar->PaneText(VykStatusBar::kInfoPane), "(Image 3 Ok)");
    bar->SetInfoText("b", 2);
    bar->SetInfoText("x", 7);
    EXPECT_EQ(bar->PaneText(VykStatusBar::kInfoPane), "(Image 3 Ok) / b");
    bar->SetFrameInfoShown(false);
    bar->SetInfoText("changed");
    EXPECT_EQ(bar->PaneText(VykStatusBar::kInfoPane), "");
}

TEST_F(StatusBarTest, ProfileListContentsAndSelection)
{
    const struct {
        int mode;
        const char* current;
        bool readable;
        const char* selected;
        int modeAfter;
    } cases[] = {
        {0, "/x/lab.vkp", true, "lab", 0},       {0, "/x/none.vkp", true, "<default>", 0},
        {1, "/x/none.vkp", true, "<myLast>", 1}, {2, "/x/none.vkp", true, "<myLast>", 1},
        {1, "/x/none.vkp", false, "<myLast>", 1}, {0, "/x/none.vkp", false, "", 0},
    };
    for (const auto& c : cases) {
        proc->profiles = {"alpha", "lab"};
        proc->profilesReadable = c.readable;
        proc->SetProfileMode(c.mode);
        proc->GetPreferences().filePath = c.current;
        bar->FillProfileCombo();
        EXPECT_EQ(Entries(1), (std::vector<std::string>{"<myLast>", "alpha", "lab", "<default>"}));
        EXPECT_EQ(bar->List(1).SelectedPosition() < 0 ? std::string() : Selected(1), c.selected) << c.mode;
        EXPECT_EQ(proc->GetProfileMode(), c.modeAfter);
        EXPECT_TRUE(bar->IsReady());
        if (c.mode == 2) {
            EXPECT_EQ(proc->GetPreferences().filePath, proc->dataPath + "myLast.vkp");
        }
    }
    // Filling selected entries in all three lists but started no handler.
    EXPECT_TRUE(proc->calls.empty());
}

TEST_F(StatusBarTest, ProfileChoices)
{
    WriteProfile("lab");
    proc->profiles = {"lab", "gone"};
    proc->SetProfileMode(0);
    bar->FillProfileCombo();

    // "<myLast>" with "Use current settings": nothing is loaded.
    proc->live = true;
    bar->useLastChoice = 1;
    Choose(1, 0);
    EXPECT_EQ(bar->asked, 1);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(3)", "StartLive"}));
    EXPECT_EQ(proc->GetProfileMode(), 1);
    EXPECT_EQ(Selected(1), "<myLast>");

    // A named profile that fails to load falls back to "myLast" and says so.
    proc->calls.clear();
    Choose(1, 2);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Selected preference file could not be loaded.\nPossibly incompatible version or file was "
                          "removed.\n\n=> set to 'myLast'.");
    EXPECT_EQ(proc->GetPreferences().filePath, proc->dataPath + "myLast.vkp");
    EXPECT_EQ(Selected(1), "<myLast>");
    EXPECT_EQ(proc->GetProfileMode(), 1);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(131)", "StartLive"}));
    EXPECT_TRUE(std::filesystem::exists(proc->dataPath + "myLast.vkp")) << "mode 1 writes myLast first";

    // A loaded named profile.
    proc->calls.clear();
    Choose(1, 1);
    EXPECT_EQ(proc->GetProfileMode(), 2);
    EXPECT_EQ(proc->GetPreferences().filePath, proc->sharedPath + "lab.vkp");
    EXPECT_EQ(Selected(1), "lab");
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(131)", "StartLive"}));
    EXPECT_TRUE(proc->live);

    // "<default>" resets, saves "myLast" and selects it; live did not run, so it stays off.
    proc->calls.clear();
    proc->live = false;
    Choose(1, 3);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(4)", "ResetSettings(131)"}));
    EXPECT_EQ(Selected(1), "<myLast>");
    EXPECT_EQ(proc->GetProfileMode(), 1);

    // Cancel of the question refills and changes nothing.
    proc->calls.clear();
    bar->useLastOk = false;
    Choose(1, 0);
    EXPECT_TRUE(proc->calls.empty());
    EXPECT_TRUE(bar->IsReady());
}

TEST_F(StatusBarTest, ProfileNameIsTakenOnlyAsPlainFileName)
{
    proc->profiles = {"../escape"};
    bar->FillProfileCombo();
    Choose(1, 1);
    EXPECT_TRUE(proc->calls.empty());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(StatusBarTest, CameraList)
{
    bar->FillProfileCombo();
    EXPECT_EQ(Entries(2), (std::vector<std::string>{" ---"}));
    EXPECT_EQ(bar->List(2).GetSuffix(0), "(---)");
    EXPECT_FALSE(bar->List(2).enabled);

    proc->cameras = {"TypeA\t0001", "TypeB\t0002"};
    bar->FillProfileCombo();
    EXPECT_EQ(Entries(2), (std::vector<std::string>{"TypeA", "TypeB"}));
    EXPECT_TRUE(bar->List(2).enabled);
    Choose(2, 1);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"SelectCamera(1)"}));
    proc->selectWorks = false;
    Choose(2, 0);
    EXPECT_TRUE(bar->IsReady());
}

TEST_F(StatusBarTest, ShadingList)
{
    EXPECT_EQ(vyk::camera::ShownRefLabel("sim_0042_ref_dark_2"), "dark_2");
    EXPECT_EQ(vyk::camera::ShownRefLabel("x_y"), "y");
    EXPECT_EQ(vyk::camera::ShownRefLabel("x_y_z"), "x_y_z");
    EXPECT_EQ(vyk::camera::ShownRefLabel("plain"), "plain");

    proc->shadingFiles = {"sim_0042_ref_dark_2", "x_y", "x_y_z"};
    proc->shadingFlags = 4;
    bar->FillProfileCombo();
    EXPECT_EQ(Entries(3), (std::vector<std::string>{" --- / <off>", "dark_2", "y", "x_y_z"}));
    EXPECT_FALSE(bar->List(3).enabled);
    proc->shadingFiles.clear();
    proc->shadingFlags = 0;
    bar->FillProfileCombo();
    EXPECT_FALSE(bar->List(3).enabled);

    // A file entry: bit 2 set, and 8 added when the reference changes to an existing file.
    proc->shadingFiles = {"sim_0042_ref_dark_2"};
    bar->FillProfileCombo();
    EXPECT_TRUE(bar->List(3).enabled);
    std::ofstream(proc->sharedPath + "sim_0042_ref_dark_2.shr") << "x";
    Choose(3, 1);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"SaveRefImage(dark_2, 1)", "SetShadingFlags(10)"}));
    EXPECT_EQ(proc->reference, proc->sharedPath + "sim_0042_ref_dark_2.shr");
    proc->shadingFlags = 2;
    bar->FillProfileCombo();
    EXPECT_EQ(Selected(3), "dark_2");
    proc->calls.clear();
    Choose(3, 0);
    EXPECT_EQ(proc->calls, (std::vector<std::string>{"SetShadingFlags(0)"}));
}

} // namespace
