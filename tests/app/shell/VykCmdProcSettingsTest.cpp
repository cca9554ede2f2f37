// The command processor's small settings: the focus-stacking values by type, the name roots and
// the page fields they fill, the option bytes, the triggers over a scripted controller, the
// stamp rows, the name of a new shading reference and the timers.
#include "app/camera/VykCamCtrl.h"
#include "app/shell/FramePlacement.h"
#include "app/shell/StackCaption.h"
#include "app/util/PerfTimer.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/RecordingAeWindow.h"

#include <fstream>
#include <stdexcept>

namespace {

// The controller's trigger settings, kept as the camera would keep them.
class TriggerCamCtrl : public VykCamCtrl {
public:
    using VykCamCtrl::VykCamCtrl;
    bool SetTriggerIn(int mode) override
    {
        triggerIn = mode;
        return true;
    }
    bool GetTriggerIn(int* mode) override
    {
        *mode = triggerIn;
        return true;
    }
    bool SetTriggerLevel(int mode, int level) override
    {
        levelMode = mode;
        this->level = level;
        return true;
    }
    bool GetTriggerLevel(int* mode, int* level) override
    {
        *mode = levelMode;
        *level = this->level;
        return true;
    }

    int triggerIn = 0;
    int levelMode = 0;
    int level = 0;
};

class CmdProcSettingsTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        frame.imageWindow = std::make_unique<RecordingAeWindow>();
        window = static_cast<RecordingAeWindow*>(frame.imageWindow.get());
        cmdProc->BindWindows();
    }

    RecordingAeWindow* window = nullptr;
};

TEST_F(CmdProcSettingsTest, FocusStackValuesAreStoredByType)
{
    struct Case {
        int type;
        int value;
        int readBack;
    };
    const Case ints[] = {{0, 4, 4}, {2, -3, -3}, {3, 7, 7},   {6, 11, 11}, {7, 0, 0},
                         {8, 5, 1}, {9, 0, 0},   {10, 5, -1}, {-1, 5, -1}};
    for (const Case& c : ints) {
        cmdProc->SetSetting(c.type, c.value);
        EXPECT_EQ(cmdProc->GetSetting(c.type), c.readBack) << c.type;
    }
    // Types 3, 6 and 7 are the preferences' focus-stacking values.
    EXPECT_EQ(cmdProc->GetPreferences().focusStackValues, (std::array<std::int32_t, 3>{7, 11, 0}));

    cmdProc->SetSettingD(4, 0.5);
    cmdProc->SetSettingD(5, 2.25);
    cmdProc->SetSettingD(6, 9.0);
    EXPECT_EQ(cmdProc->GetSettingD(4), 0.5);
    EXPECT_EQ(cmdProc->GetSettingD(5), 2.25);
    EXPECT_EQ(cmdProc->GetSettingD(6), -1.0);
    EXPECT_EQ(cmdProc->GetSettingD(3), -1.0);
    EXPECT_EQ(cmdProc->GetSetting(6), 11);
}

TEST_F(CmdProcSettingsTest, NameRootsStartAsStoredAndChangeWithOrWithoutASheet)
{
    EXPECT_EQ(cmdProc->GetProjectFolder(), "image_");
    EXPECT_EQ(cmdProc->GetStackFileRoot(), "dp_");
    EXPECT_EQ(cmdProc->GetResultFileRoot(), "result_");
    // Without a sheet only the roots change.
    cmdProc->SetProjectFolder("slide_");
    EXPECT_EQ(cmdProc->GetProjectFolder(), "slide_");

    frame.sheet = std::make_unique<CPropertyFunc>();
    cmdProc->SetProjectFolder("cells_");
    cmdProc->SetStackFileRoot("session1");
    cmdProc->SetResultFileRoot("stack_");
    EXPECT_EQ(cmdProc->GetProjectFolder(), "cells_");
    EXPECT_EQ(cmdProc->GetPreferences().focusStackRoot, "session1");
    EXPECT_EQ(cmdProc->GetResultFileRoot(), "stack_");
}

TEST_F(CmdProcSettingsTest, SpecialColourModeNeedsTheBalanceApplyAndPresetOne)
{
    EXPECT_TRUE(cmdProc->IsSpecialColorMode());
    cmdProc->SetColorBalanceApply(false);
    EXPECT_FALSE(cmdProc->IsSpecialColorMode());
    cmdProc->SetColorBalanceApply(true);
    // Without a colour camera the preset falls to 0.
    cmdProc->SetColorPreset(1, false);
    EXPECT_EQ(cmdProc->GetColorPreset(), 0);
    EXPECT_FALSE(cmdProc->IsSpecialColorMode());
}

TEST_F(CmdProcSettingsTest, NextImageNumberFollowsTheSavedFileList)
{
    EXPECT_EQ(cmdProc->GetNextImageNumber(0, "", ""), 2);
    cmdProc->AddGalleryEntry((temp / "240101_007.tif").string(), 7);
    cmdProc->AddGalleryEntry((temp / "240101_003.tif").string(), 3);
    EXPECT_EQ(cmdProc->GetNextImageNumber(0, "", ""), 8);
    EXPECT_EQ(cmdProc->GetNextImageNumber(5, "", ""), 2);
}

TEST_F(CmdProcSettingsTest, OverexposureMarkingIsKeptAndRepaintsTheWindow)
{
    cmdProc->ShowOverexposure(true);
    cmdProc->SetOverexposureMode(3);
    EXPECT_TRUE(cmdProc->IsOverexposureShown());
    EXPECT_EQ(cmdProc->GetOverexposureMode(), 3);
    EXPECT_EQ(window->repaints, 2);
    EXPECT_TRUE(cmdProc->GetPreferences().showOverexposure);

    // Without an image window there is no marking to read.
    frame.imageWindow.reset();
    EXPECT_FALSE(cmdProc->IsOverexposureShown());
    EXPECT_EQ(cmdProc->GetOverexposureMode(), 0);
}

TEST_F(CmdProcSettingsTest, StampTextOutsideTheTenStampsThrowsAndWritesNothing)
{
    cmdProc->SetStampText(9, "sample A");
    EXPECT_EQ(cmdProc->GetStampText(9), "sample A");
    for (int index : {10, -1}) {
        EXPECT_THROW(cmdProc->SetStampText(index, "x"), std::invalid_argument) << index;
        EXPECT_THROW(cmdProc->GetStampText(index), std::invalid_argument) << index;
        // The other indexed rows ignore such an index.
        cmdProc->SetStampEnabled(index, true);
        cmdProc->SetStampPosition(index, 4);
        EXPECT_FALSE(cmdProc->GetStampEnabled(index));
        EXPECT_EQ(cmdProc->GetStampPosition(index), 0);
    }
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(cmdProc->GetStampText(index), "") << index;
    EXPECT_FALSE(cmdProc->HasTextStamps());
    EXPECT_EQ(window->repaints, 1);

    cmdProc->SetStampEnabled(3, true);
    cmdProc->SetStampColor(0x00FF00);
    EXPECT_TRUE(cmdProc->HasTextStamps());
    EXPECT_EQ(cmdProc->GetStampColor(), 0x00FF00u);
    EXPECT_EQ(window->repaints, 3);
}

TEST_F(CmdProcSettingsTest, TheRegisteredStampPageReloadsOnARefresh)
{
    RecordingReceiver page;
    cmdProc->RefreshStampCheck(2);
    cmdProc->SetTimeLapsePage(&page);
    cmdProc->RefreshStampCheck(12);
    EXPECT_TRUE(page.received.empty());
    cmdProc->RefreshStampCheck(2);
    cmdProc->UpdateTextStampPage();
    EXPECT_EQ(page.received.size(), 2u);
}

TEST_F(CmdProcSettingsTest, ANewShadingReferenceNameTakesOnlyAPlainSuffix)
{
    const std::string folder = temp.path().string() + "/";
    std::string current = folder + "cam_1_ref_a.shr";
    cmdProc->SetRefPathSource([&current](int kind) { return kind == 2 ? current : std::string(); });
    struct Case {
        const char* currentName;
        const char* suffix;
        int result;
        const char* name; // in the folder; empty: none
    };
    std::ofstream(folder + "cam_1_ref_c.shr") << "x";
    const Case cases[] = {
        {"cam_1_ref_a.shr", "b", 1, "cam_1_ref_b.shr"},
        {"cam_1_ref_a.shr", "c", 0, "cam_1_ref_c.shr"},
        {"ref_a.shr", "b", -1, ""},
        {"cam_1_ref_a.shr", "../b", -1, ""},
        {"cam_1_ref_a.shr", "", -1, ""},
        {"_cam_1_a.shr", "b", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currentName) + " + " + c.suffix);
        current = folder + c.currentName;
        std::string name = "stale";
        EXPECT_EQ(cmdProc->SaveRefImage(c.suffix, 0, name), c.result);
        EXPECT_EQ(name, *c.name ? folder + c.name : std::string());
    }
    // The second kind asks for the second reference, which this camera has not.
    std::string name;
    EXPECT_EQ(cmdProc->SaveRefImage("b", 1, name), -1);
    EXPECT_EQ(cmdProc->SaveRefImage("b", 2, name), -1);
}

std::int64_t g_ticks = 0;
bool scriptedCounter(std::int64_t& ticks)
{
    ticks = g_ticks;
    return true;
}

TEST_F(CmdProcSettingsTest, TimersMeasureFromTheirStartStamps)
{
    const PerfCounterReader before = SetPerfCounterReader(&scriptedCounter);
    ASSERT_NE(InitPerfTimer(), 0);
    g_ticks = 1'000'000;
    frame.timing.Reset();
    cmdProc->StartPerfTimer();
    // 2 min 3.456 s later, in nanosecond ticks.
    g_ticks += 123'456'000'000;
    EXPECT_DOUBLE_EQ(cmdProc->StopPerfTimer(1), 123456.0);
    EXPECT_EQ(cmdProc->StopPerfTimer(0), 0.0);
    int minutes = -1;
    int seconds = -1;
    int milliseconds = -1;
    cmdProc->GetElapsedTime(minutes, seconds, milliseconds);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(milliseconds, 456);
    SetPerfCounterReader(before);
}

TEST(StackCaptionTest, TheCaptionFollowsKindLiveStateAndStackSize)
{
    struct Case {
        int kind;
        bool live;
        int images;
        int text;
    };
    const Case cases[] = {{1, true, 3, 5515}, {1, false, 3, 5516}, {2, false, 1, 5517}, {2, true, 2, 5518},
                          {2, true, 0, 5515}, {2, false, 0, 5516}, {0, true, 1, 0},     {3, false, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(StackCaptionTextId(c.kind, c.live, c.images), c.text) << c.kind << c.live << c.images;
    EXPECT_EQ(StatusTextColour(3), QColor(255, 0, 0));
    EXPECT_EQ(StatusTextColour(7), QColor(255, 255, 255));
    for (int other : {0, 8, -1})
        EXPECT_EQ(StatusTextColour(other), QColor(0, 0, 0)) << other;
}

TEST(FramePlacementTest, ACentredFrameNeverLeavesTheAreasTopLeftCorner)
{
    const QRect area(0, 30, 1920, 1050);
    EXPECT_EQ(CentredFrameRect({1000, 800}, area), QRect(460, 155, 1000, 800));
    // Larger than the area: at its top-left corner, whatever size.
    EXPECT_EQ(CentredFrameRect({2600, 1300}, area), QRect(0, 30, 2600, 1300));
    EXPECT_EQ(CentredFrameRect({100, 2000}, QRect(1920, 0, 1280, 1024)), QRect(2510, 0, 100, 2000));
}

// The triggers over a controller that keeps them; the capture option follows them.
class CmdProcTriggerTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        cmdProc->SetCamCtrlMaker([this](VykCmdProc* owner) {
            auto made = std::make_unique<TriggerCamCtrl>(owner);
            controller = made.get();
            return made;
        });
        ASSERT_TRUE(cmdProc->Init());
        // Exit ends the camera layer only after the initialisation.
        cmdProc->SetInitialised(true);
    }
    void TearDown() override
    {
        cmdProc->Exit();
        CmdProcFixture::TearDown();
    }

    TriggerCamCtrl* controller = nullptr;
};

TEST_F(CmdProcTriggerTest, AnActiveTriggerForcesTheCaptureOptionAndKeepsItsStoredCopy)
{
    struct Case {
        int triggerIn;
        int levelMode;
        bool stored;
        bool option;
        bool active;
    };
    const Case cases[] = {
        {1, 0, false, true, true}, {0, 0, false, false, false}, {0, 2, false, true, true},
        {0, 0, true, true, false}, {3, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.triggerIn << "/" << c.levelMode << "/" << c.stored);
        cmdProc->SetCaptureOption(c.stored, true);
        ASSERT_TRUE(cmdProc->SetTriggerLevel(c.levelMode, 7));
        ASSERT_TRUE(cmdProc->SetTriggerIn(c.triggerIn));
        EXPECT_EQ(controller->triggerIn, c.triggerIn);
        EXPECT_EQ(cmdProc->GetTriggerIn(), c.triggerIn);
        EXPECT_EQ(cmdProc->GetTriggerLevel(), c.levelMode);
        EXPECT_EQ(cmdProc->IsTriggerActive(), c.active);
        EXPECT_EQ(cmdProc->GetCaptureOption(false), c.option);
        EXPECT_EQ(cmdProc->GetCaptureOption(true), c.stored);
    }
    // A temporary option leaves the stored copy as it was.
    cmdProc->SetCaptureOption(false, true);
    cmdProc->SetCaptureOption(true, false);
    EXPECT_TRUE(cmdProc->GetCaptureOption(false));
    EXPECT_FALSE(cmdProc->GetCaptureOption(true));
}

} // namespace
