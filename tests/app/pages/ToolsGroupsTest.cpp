// The Tools page's shading and profile groups headless over the command processor: the
// reference lists from the files of a folder, the choices and "Active" boxes with the shading
// word, the information texts, and the profile list with "Save as ..." and "Delete ...".
#include "app/pages/ToolsProfilePresenter.h"
#include "app/pages/ToolsShadingPresenter.h"
#include "app/shell/VykPreferences.h"
#include "app/util/RefFileStatus.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <filesystem>
#include <fstream>

namespace {

class RefCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool HasRef(int kind) const override { return held[kind]; }
    bool IsColorLiveMode(int) const override { return colorMode; }
    RefFileStatus GetRefImgStatus(int) override
    {
        RefFileStatus status;
        if (stamped) {
            status.Set(2026, 12, 20);
            status.hour = 9;
            status.minute = 5;
            status.second = 7;
        }
        return status;
    }
    bool held[2] = {true, true};
    bool colorMode = true;
    bool stamped = true;
};

// The shading word as the camera keeps it (a camera that refuses a bit keeps it off) and the
// camera's reference files as listed.
class ToolsCmdProc : public PageCmdProc {
public:
    unsigned GetShadingFlags() override { return flags; }
    bool SetShadingFlags(unsigned value) override
    {
        if (value == flags)
            return true;
        calls.push_back("SetShadingFlags(" + std::to_string(value) + ")");
        flags = value & ~(8u | refused);
        return true;
    }
    void ResetSettings(unsigned value) override { calls.push_back("ResetSettings(" + std::to_string(value) + ")"); }
    bool IsLiveStateChanged() override { return false; }
    int ListFiles(int kind, std::vector<std::string>& out) override
    {
        if (kind != 2 && kind != 3)
            return PageCmdProc::ListFiles(kind, out);
        out = camCtrl ? refFiles[kind - 2] : std::vector<std::string>();
        return !out.empty();
    }
    std::vector<std::string> refFiles[2];
    unsigned flags = 0;
    unsigned refused = 0;
};

class ToolsShadingTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<ToolsCmdProc>();
        camCtrl.reset();
        refCtrl = std::make_unique<RefCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = refCtrl.get();
        std::filesystem::create_directories(folder);
        shading = ToolsShadingPresenter(cmdProc.get());
        // The camera's current references: their names up to the third underscore are the
        // prefix of every reference of that kind.
        proc().SetRefPathSource([this](int kind) {
            return (folder / (kind == 2 ? "B_16_12345_x.shr" : "W_16_12345_x.shr")).string();
        });
    }
    void TearDown() override
    {
        cmdProc->camCtrl = nullptr;
        refCtrl.reset();
        PagePresenterFixture::TearDown();
    }
    ToolsCmdProc& proc() { return static_cast<ToolsCmdProc&>(*cmdProc); }
    // A reference file, listed in the order of the calls.
    void file(const std::string& name)
    {
        std::ofstream(folder / (name + ".shr")) << "r";
        proc().refFiles[name[0] == 'B' ? 0 : 1].push_back(name);
    }
    // Black "sample" and white "even" chosen and on.
    void bothOn()
    {
        file("B_16_12345_sample");
        file("W_16_12345_even");
        cmdProc->SetRefFileName1("sample");
        cmdProc->SetRefFileName2("even");
        proc().flags = 3;
        shading.Refresh();
        cmdProc->calls.clear();
    }

    std::filesystem::path folder = temp / "refs";
    std::unique_ptr<RefCamCtrl> refCtrl;
    ToolsShadingPresenter shading{nullptr};
};

TEST_F(ToolsShadingTest, ListsShowTheNamesAfterTheThirdUnderscore)
{
    file("B_16_12345_other");
    file("B_16_12345_sample");
    file("W_16_12345_even");
    shading.Refresh();
    EXPECT_EQ(shading.items[0], (std::vector<std::string>{"<void>", "other", "sample"}))
        << "no black reference chosen";
    EXPECT_EQ(shading.selection[0], -1);
    EXPECT_FALSE(shading.activeEnabled[0]);
    EXPECT_EQ(shading.names[0], (std::vector<std::string>{"B_16_12345_other", "B_16_12345_sample"}));

    cmdProc->SetRefFileName1("sample");
    proc().flags = 1;
    shading.Refresh();
    EXPECT_EQ(shading.items[0], (std::vector<std::string>{"other", "sample"}));
    EXPECT_EQ(shading.selection[0], 1);
    EXPECT_TRUE(shading.active[0]);
    EXPECT_TRUE(shading.activeEnabled[0]);
    refCtrl->held[0] = false;
    shading.Refresh();
    EXPECT_FALSE(shading.activeEnabled[0]) << "the camera holds no black reference";
}

TEST_F(ToolsShadingTest, AMissingFileDropsItsReferenceAndBit)
{
    bothOn();
    std::filesystem::remove(folder / "W_16_12345_even.shr");
    shading.Refresh();
    EXPECT_EQ(proc().flags, 1u);
    EXPECT_EQ(cmdProc->GetRefFileName2(), "");
    EXPECT_EQ(cmdProc->GetRefFileName1(nullptr), "sample");

    // Without a camera no reference file can be opened: both go.
    proc().SetRefPathSource({});
    cmdProc->camCtrl = nullptr;
    shading.Refresh();
    EXPECT_EQ(proc().flags, 0u);
    EXPECT_EQ(cmdProc->GetRefFileName1(nullptr), "");
    EXPECT_EQ(shading.items[0], (std::vector<std::string>{"<void>"}));
}

TEST_F(ToolsShadingTest, VoidSwitchesOnlyItsOwnKindOff)
{
    file("W_16_12345_other");
    bothOn();
    cmdProc->SetRefFileName2("");
    shading.Refresh();
    ASSERT_EQ(shading.items[1][0], "<void>");
    proc().flags = 3;
    shading.Select(1, 0);
    EXPECT_EQ(proc().flags, 1u);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ToolsShadingTest, AWhiteChoiceWhileLiveStopsAndRestartsLive)
{
    bothOn();
    file("W_16_12345_other");
    shading.Refresh();
    proc().live = true;
    shading.Select(1, 0);
    ASSERT_EQ(shading.items[1], (std::vector<std::string>{"even", "other"}));
    shading.Select(1, 1);
    EXPECT_EQ(cmdProc->GetRefFileName2(), "other");
    EXPECT_EQ(cmdProc->calls,
              (std::vector<std::string>{"StopLive", "StartLive", "StopLive", "SetShadingFlags(11)", "StartLive"}))
        << "the same name again changes nothing; a new one reloads the references";
    EXPECT_EQ(shading.selection[1], 1) << "the refresh follows a successful switch";
}

TEST_F(ToolsShadingTest, ARefusedReferenceKeepsTheOldOne)
{
    file("B_16_12345_other");
    bothOn();
    proc().flags = 2;
    proc().refused = 1;
    shading.Select(0, 0);
    EXPECT_EQ(cmdProc->GetRefFileName1(nullptr), "sample");
    EXPECT_EQ(proc().flags, 2u);
    EXPECT_TRUE(prompts.empty()) << "no resolution check after a failed black switch";
}

TEST_F(ToolsShadingTest, AModeWithoutShadingWarnsButStaysOn)
{
    bothOn();
    refCtrl->colorMode = false;
    proc().flags = 2;
    shading.ToggleActive(0);
    EXPECT_EQ(proc().flags, 3u);
    EXPECT_TRUE(shading.active[0]);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("CAUTION:  No shading allowed", 0), 0u);
    shading.ToggleActive(0);
    EXPECT_EQ(proc().flags, 2u);
    EXPECT_EQ(prompts.size(), 1u) << "switching off needs no check";
}

TEST_F(ToolsShadingTest, InfoShowsTheReferenceTimeOnlyWhenItsReferencesAreHeld)
{
    struct Case {
        bool black, white, stamped;
        const char* blackText;
        const char* whiteText;
    };
    const Case cases[] = {
        {true, true, true, "20.12.2026 / 09:05:07", "20.12.2026 / 09:05:07"},
        {true, false, true, "20.12.2026 / 09:05:07", "Not available"},
        {false, true, true, "Not available", "Not available"},
        {true, true, false, "Not available", "Not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.black << c.white << c.stamped);
        refCtrl->held[0] = c.black;
        refCtrl->held[1] = c.white;
        refCtrl->stamped = c.stamped;
        EXPECT_EQ(shading.InfoText(0), c.blackText);
        EXPECT_EQ(shading.InfoText(1), c.whiteText);
    }
}

class ToolsProfileTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<ToolsCmdProc>();
        std::filesystem::create_directories(cmdProc->GetSubFolder());
        std::filesystem::create_directories(cmdProc->GetDataPath());
        profiles = ToolsProfilePresenter(cmdProc.get());
        profiles.SetDialogs([this]() { return useLast; },
                            [this](const std::string& proposal, const std::vector<std::string>&) {
                                proposed = proposal;
                                return name;
                            },
                            [this](const std::string& folder) {
                                for (const std::string& gone : deleted)
                                    std::filesystem::remove(folder + gone + ".vkp");
                            });
    }
    void writeProfile(const std::string& profile)
    {
        VykPreferences preferences;
        preferences.filePath = cmdProc->GetSubFolder() + profile + ".vkp";
        ASSERT_TRUE(preferences.Save());
    }
    std::string lastUsed() { return cmdProc->GetDataPath() + "myLast.vkp"; }

    ToolsProfilePresenter profiles{nullptr};
    std::optional<int> useLast;
    std::optional<std::string> name;
    std::string proposed;
    std::vector<std::string> deleted;
};

TEST_F(ToolsProfileTest, TheListSelectsTheCurrentProfile)
{
    writeProfile("alpha");
    writeProfile("lab");
    struct Case {
        int kind;
        std::string path;
        int selection;
        int kindAfter;
    };
    const Case cases[] = {
        {1, "", 0, 1},
        {2, cmdProc->GetSubFolder() + "lab.vkp", 2, 2},
        {0, "<default>", 3, 0},
        {2, cmdProc->GetSubFolder() + "gone.vkp", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cmdProc->SetProfileMode(c.kind);
        cmdProc->GetPreferences().filePath = c.path;
        profiles.Fill();
        EXPECT_EQ(profiles.items, (std::vector<std::string>{"<myLast>", "alpha", "lab", "<default>"}));
        EXPECT_EQ(profiles.selection, c.selection);
        EXPECT_EQ(cmdProc->GetProfileMode(), c.kindAfter);
    }
    EXPECT_EQ(cmdProc->GetPreferences().filePath, lastUsed()) << "an unlisted named profile becomes myLast";
}

TEST_F(ToolsProfileTest, ChoosingAnEntry)
{
    writeProfile("lab");
    cmdProc->SetProfileMode(2);
    cmdProc->GetPreferences().filePath = cmdProc->GetSubFolder() + "lab.vkp";
    profiles.Fill();

    // "<myLast>" and Cancel: nothing changes.
    profiles.Select(0);
    EXPECT_EQ(cmdProc->GetProfileMode(), 2);
    EXPECT_EQ(cmdProc->GetPreferences().filePath, cmdProc->GetSubFolder() + "lab.vkp");
    EXPECT_TRUE(cmdProc->calls.empty());

    // "<default>": the factory settings are written to myLast, which becomes current.
    profiles.Select(profiles.defaultIndex);
    EXPECT_TRUE(std::filesystem::exists(lastUsed()));
    EXPECT_EQ(cmdProc->GetProfileMode(), 1);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(4)", "ResetSettings(131)"}));
    profiles.Fill();
    EXPECT_EQ(profiles.selection, 0);

    // A named profile that cannot be loaded goes on as myLast and says so truthfully.
    std::ofstream(cmdProc->GetSubFolder() + "lab.vkp", std::ios::trunc) << "no profile";
    profiles.Select(1);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Selected preference file could not be loaded.\nPossibly incompatible version or file was "
                          "removed.\n\n=> set to 'myLast'.");
    EXPECT_EQ(cmdProc->GetProfileMode(), 1);
    EXPECT_EQ(cmdProc->GetPreferences().filePath, lastUsed());
}

TEST_F(ToolsProfileTest, SaveAsProposesANameAndWritesTheProfile)
{
    cmdProc->SetProfileMode(1);
    cmdProc->GetPreferences().filePath = lastUsed();
    profiles.Fill();
    EXPECT_EQ(profiles.Proposal(), "myNew");
    profiles.SaveAs();
    EXPECT_EQ(proposed, "myNew");
    EXPECT_EQ(cmdProc->GetPreferences().filePath, lastUsed()) << "Cancel writes nothing";

    writeProfile("lab");
    profiles.Fill();
    EXPECT_EQ(profiles.Proposal(), "lab1");
    name = "scope";
    profiles.SaveAs();
    EXPECT_TRUE(std::filesystem::exists(cmdProc->GetSubFolder() + "scope.vkp"));
    EXPECT_EQ(cmdProc->GetProfileMode(), 2);
    profiles.Fill();
    EXPECT_EQ(profiles.items[profiles.selection], "scope");
    EXPECT_EQ(profiles.Proposal(), "scope");
    EXPECT_TRUE(prompts.empty());

    // A file that cannot be written is named.
    std::filesystem::create_directory(cmdProc->GetSubFolder() + "blocked.vkp");
    name = "blocked";
    profiles.SaveAs();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Error on writing to file '" + cmdProc->GetSubFolder() + "blocked.vkp'.");
}

TEST_F(ToolsProfileTest, DeletingTheCurrentProfileGoesOnAsMyLast)
{
    writeProfile("lab");
    writeProfile("old");
    cmdProc->SetProfileMode(2);
    cmdProc->GetPreferences().filePath = cmdProc->GetSubFolder() + "lab.vkp";
    deleted = {"old"};
    profiles.Delete();
    EXPECT_EQ(cmdProc->GetProfileMode(), 2) << "another profile went";
    EXPECT_TRUE(cmdProc->calls.empty());

    deleted = {"lab"};
    profiles.Delete();
    EXPECT_EQ(cmdProc->GetProfileMode(), 1);
    EXPECT_EQ(cmdProc->GetPreferences().filePath, lastUsed());
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(131)"}));
}

} // namespace
