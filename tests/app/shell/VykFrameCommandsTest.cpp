// The main frame's commands, timers, capture file names and file dialog.
#include "app/camera/CamFactory.h"
#include "app/camera/VykCam.h"
#include "app/shell/AppMessages.h"
#include "app/shell/FileFilter.h"
#include "app/shell/NextImageNumber.h"
#include "app/shell/VykPreferences.h"
#include "tests/app/shell/FrameCoreFixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using VykFrameCommandsTest = FrameCoreFixture;

constexpr const char* kTimeoutLine = "OnTimer():                    ## capture timeout expired => cancel acquisition ##";

TEST_F(VykFrameCommandsTest, CaptureTimeoutAbortsOnTheFirstTickPastIt)
{
    for (const int timeout : {1000, 3000}) {
        SCOPED_TRACE(timeout);
        cmdProc->calls.clear();
        prompts.clear();
        ui.CreateCaptureDialog();
        ui.calls.clear();
        cmdProc->camBusy = true;
        core.StartCaptureTimer(timeout);
        EXPECT_EQ(ui.calls, std::vector<std::string>{"StartTimer(2,250)"});
        const int abortTick = timeout / 250 + 1;
        for (int tick = 1; tick < abortTick; ++tick)
            core.OnTimer(VykFrameCore::kCaptureTimer);
        EXPECT_FALSE(has(cmdProc->calls, "AbortCapture"));
        core.OnTimer(VykFrameCore::kCaptureTimer);
        EXPECT_TRUE(has(cmdProc->calls, "AbortCapture"));
        EXPECT_TRUE(has(ui.calls, "send:" + std::to_string(WM_CAPTURE_TICK)));
        EXPECT_EQ(prompts, std::vector<std::string>{"Timeout during 'Capture' => 'Capture' terminated."});
    }
    EXPECT_NE(logText().find(kTimeoutLine), std::string::npos);
}

TEST_F(VykFrameCommandsTest, TriggeredCaptureWaitsAndArrivalEndsIt)
{
    cmdProc->camBusy = true;
    cmdProc->triggerIn = 1;
    core.StartCaptureTimer(1000);
    for (int tick = 0; tick < 100; ++tick)
        core.OnTimer(VykFrameCore::kCaptureTimer);
    EXPECT_FALSE(has(cmdProc->calls, "AbortCapture"));
    cmdProc->camBusy = false;
    core.OnTimer(VykFrameCore::kCaptureTimer);
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"CaptureDone(9)"});
}

TEST_F(VykFrameCommandsTest, TimeLapseTickStartsOrStepsTheRecording)
{
    core.StartTimeLapseTimer();
    cmdProc->recordWaiting = true;
    core.OnTimer(VykFrameCore::kTimeLapseTimer);
    cmdProc->recordWaiting = false;
    core.OnTimer(VykFrameCore::kTimeLapseTimer);
    core.OnTimer(7);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"StartRecord", "RecordIntervalTick"}));
    core.KillTimeLapseTimer();
    core.KillTimeLapseTimer();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"StartTimer(3,20)", "KillTimer(3)"}));
}

TEST_F(VykFrameCommandsTest, CaptureCommandShowsTheDialogAndRemovesItWhenTheStartFails)
{
    cmdProc->live = true;
    cmdProc->triggerIn = 1;
    cmdProc->captureStarts = false;
    core.OnCommand(32774);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"CreateCaptureDialog", "4049:Capture started - waiting for trigger...",
                                                  "hide:4050", "DestroyCaptureDialog"}));
    EXPECT_TRUE(has(cmdProc->calls, "CaptureStart"));
}

TEST_F(VykFrameCommandsTest, CaptureEnableRule)
{
    const struct {
        bool ready, live, option;
        unsigned record;
        bool scene, enabled;
    } cases[] = {
        {true, true, false, 0, false, true},   {true, false, true, 0, false, true},
        {true, false, false, 0, false, false}, {false, true, false, 0, false, false},
        {true, true, false, 0x2000, false, false}, {true, true, false, 0, true, false},
    };
    for (const auto& c : cases) {
        cmdProc->camReady = c.ready;
        cmdProc->live = c.live;
        cmdProc->SetCaptureOption(c.option, true);
        cmdProc->recordMode = c.record;
        cmdProc->SetFluorSceneMode(c.scene);
        EXPECT_EQ(core.IsCaptureEnabled(), c.enabled) << c.ready << c.live << c.option << c.record << c.scene;
    }
}

TEST_F(VykFrameCommandsTest, LiveTogglesAndSingleImageRecording)
{
    core.OnCommand(32773);
    EXPECT_TRUE(cmdProc->live);
    core.OnCommand(36022);
    EXPECT_EQ(cmdProc->recordMode, 0x2000u);
    cmdProc->recordMode = 0;
    cmdProc->focusStack = true;
    core.OnCommand(36022);
    EXPECT_EQ(cmdProc->recordMode, 0u);
    core.OnCommand(32773);
    EXPECT_FALSE(cmdProc->live);
}

TEST_F(VykFrameCommandsTest, AfterCaptureRestartsLiveByMode)
{
    const struct {
        int frameMode;
        bool liveBefore, displayAfter, closeSource;
        bool restarts, refreshes;
    } cases[] = {
        {1, true, false, false, true, false}, {1, true, true, false, false, false},
        {1, false, false, false, false, false}, {4, true, true, false, true, true},
        {4, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameMode);
        cmdProc->calls.clear();
        ui.calls.clear();
        cmdProc->live = false;
        frame.frameMode = c.frameMode;
        cmdProc->liveBeforeCapture = c.liveBefore;
        cmdProc->displayAfterCapture = c.displayAfter;
        cmdProc->SetCaptureDialogFlag(c.closeSource);
        core.AfterCapture();
        EXPECT_EQ(ui.calls.front(), "DestroyCaptureDialog");
        EXPECT_EQ(has(cmdProc->calls, "StartLive"), c.restarts);
        EXPECT_EQ(has(ui.calls, "RefreshControlView"), c.refreshes);
    }
}

TEST_F(VykFrameCommandsTest, EndTimeLapseShowsTheGalleryOrSaysAVideoCannotBeShown)
{
    ui.galleryShown = true;
    core.EndTimeLapse(true);
    EXPECT_TRUE(has(ui.calls, "ShowGallery"));
    core.EndTimeLapse(false);
    EXPECT_EQ(prompts, std::vector<std::string>{"Video stream cannot be visualized in gallery."});
}

TEST_F(VykFrameCommandsTest, ControlPanelColumnFollowsTheHiddenFlag)
{
    sheet().width = 260;
    core.OnCommand(36017);
    core.OnCommand(36017);
    sheet().width = 40;
    core.OnCommand(36017);
    core.OnCommand(36017);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"column(0,0)", "column(260,100)", "column(0,0)", "column(100,100)"}));
}

TEST_F(VykFrameCommandsTest, FirmwareProgressUsesTheCaptureDialog)
{
    core.ShowFirmwareUpdate();
    core.HideFirmwareUpdate();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"CreateCaptureDialog", "title:Firmware download",
                                                  "4049:Loading firmware to camera...", "show:2117", "hide:2117",
                                                  "DestroyCaptureDialog"}));
}

TEST_F(VykFrameCommandsTest, InternalSettingsConvertTheSharpnessAndStoreTheChosenSet)
{
    VykCamCtrl controller(cmdProc.get());
    const std::unique_ptr<VykCam> camera = MakeCamera(0x0000044C00140001ull, 3);
    controller.activeCam = camera.get();
    cmdProc->camCtrl = &controller;
    driver.units = 345;
    driver.thousands = 12;
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.settingsVariant = 1;
    preferences.settingsVariants[1].values = {7, 8, 9};

    ui.settingsAnswer = true;
    ui.editedSettings = {2, 11, 12, 13, 0.5, 12345.6};
    core.OnCommand(34077);
    EXPECT_EQ(ui.shownSettings.sharpness, 12345.0);
    EXPECT_EQ(ui.shownSettings.setIndex, 1);
    EXPECT_EQ(ui.shownSettings.filterWidth, 7);
    EXPECT_EQ(driver.units, 346);
    EXPECT_EQ(driver.thousands, 12);
    EXPECT_EQ(preferences.settingsVariant, 2);
    EXPECT_EQ(preferences.settingsVariants[2].values, (std::array<int32_t, 3>{11, 12, 13}));
    EXPECT_EQ(preferences.settingsVariants[2].factor, 0.5);
    EXPECT_EQ(preferences.settingsVariants[1].values, (std::array<int32_t, 3>{7, 8, 9}));

    ui.settingsAnswer = false;
    core.OnCommand(34077);
    EXPECT_EQ(driver.units, 346);
    EXPECT_EQ(preferences.settingsVariant, 2);
    controller.activeCam = nullptr;
}

TEST_F(VykFrameCommandsTest, InternalSettingsWithoutCameraShowZeroSharpness)
{
    driver.units = 5;
    ui.settingsAnswer = true;
    ui.editedSettings.sharpness = 77;
    core.OnCommand(34077);
    EXPECT_EQ(ui.shownSettings.sharpness, 0.0);
    EXPECT_EQ(driver.units, 5);
}

// Capture file names: auto save with a folder of today's files.
class CaptureFileNameTest : public FrameCoreFixture {
protected:
    void SetUp() override
    {
        FrameCoreFixture::SetUp();
        folder = (temp / "pictures").string() + "/";
        fs::create_directories(folder);
        cmdProc->pictures = folder;
        cmdProc->autoSave = true;
        cmdProc->saveFormat = 1;
        sheet().capturePage.Attach(&sheet(), cmdProc.get());
        sheet().capturePage.Create();
    }
    void touch(const std::string& name) { std::ofstream(folder + name) << "x"; }

    std::string folder;
    const std::string today = CaptureDateStamp();
};

TEST_F(CaptureFileNameTest, NextNumberFollowsTheFolderWithoutRegardToCase)
{
    touch(today + "_041.tif");
    touch("991231_500.tif");
    sheet().capturePage.folderText.clear();
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(cmdProc->imageFileName, folder + today + "_042.TIF");
    EXPECT_EQ(cmdProc->nextIndex, 42);
    // The Settings page reloads its values on WM_NEW_DATA.
    ASSERT_TRUE(processEventsUntil([&] { return sheet().capturePage.folderText == folder; }));
    EXPECT_TRUE(ui.calls.empty()) << "no dialog with auto save";
}

TEST_F(CaptureFileNameTest, ExtensionsBySaveFormat)
{
    const struct {
        int format;
        const char* extension;
    } cases[] = {{0, "BMP"}, {1, "TIF"}, {2, "TIF"}, {3, "JPG"}, {4, "JPG"}, {5, "JPG"}, {6, "AVI"}};
    for (const auto& c : cases) {
        cmdProc->saveFormat = c.format;
        EXPECT_EQ(core.MakeCaptureFileName(), 1);
        EXPECT_EQ(cmdProc->imageFileName, folder + today + "_001." + c.extension);
    }
}

TEST_F(CaptureFileNameTest, ExistingNameAsksByTheRememberedOrTheDialogsAnswer)
{
    touch(today + "_007.TIF");
    core.SetNumberSource([](const std::string&, const std::string&) { return 7; });
    const std::string taken = folder + today + "_007.TIF";

    cmdProc->SetCaptureDoneChoice(2);
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(cmdProc->imageFileName, taken);
    EXPECT_TRUE(ui.calls.empty());

    cmdProc->SetCaptureDoneChoice(0);
    cmdProc->imageFileName.clear();
    ui.captureDoneAnswer = 0;
    EXPECT_EQ(core.MakeCaptureFileName(), 2);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"CaptureDone:" + taken + ":0", "4049:Cancel - please wait ..."}));
    EXPECT_TRUE(cmdProc->imageFileName.empty());

    ui.calls.clear();
    ui.captureDoneAnswer = 1;
    ui.fileDialogAnswer.clear();
    EXPECT_EQ(core.MakeCaptureFileName(), 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"CaptureDone:" + taken + ":0",
                                                  "save:" + taken + "|tif|TIFF files (*.tif)|*.tif||",
                                                  "4049:Cancel - please wait ..."}));

    ui.calls.clear();
    ui.fileDialogAnswer = folder + "other.tif";
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(ui.calls.front(), "CaptureDone:" + taken + ":1") << "preset from the last answer";
    EXPECT_EQ(cmdProc->imageFileName, folder + "other.tif");
}

TEST_F(CaptureFileNameTest, UnreadableExistingFileIsStillAskedAbout)
{
    touch(today + "_003.TIF");
    fs::permissions(folder + today + "_003.TIF", fs::perms::none);
    core.SetNumberSource([](const std::string&, const std::string&) { return 3; });
    ui.captureDoneAnswer = 0;
    EXPECT_EQ(core.MakeCaptureFileName(), 2);
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.front().rfind("CaptureDone:" + folder + today + "_003.TIF:", 0), 0u);
}

TEST_F(CaptureFileNameTest, SeriesAsksOnceAndTheAnswerEndsWithTheSeries)
{
    touch(today + "_001.TIF");
    core.SetNumberSource([](const std::string&, const std::string&) { return 1; });
    cmdProc->recordMode = 4;
    answers = {kPromptOk};
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(prompts, std::vector<std::string>{"Image file(s) already exist(s)\nOverwrite?"});

    core.ClearOverwriteConfirmed();
    answers = {kPromptCancel};
    core.MakeCaptureFileName();
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(has(cmdProc->calls, "AbortCapture"));
}

TEST_F(CaptureFileNameTest, WithoutAutoSaveTheDialogNamesTheFile)
{
    cmdProc->autoSave = false;
    cmdProc->project = "proj/";
    ui.fileDialogAnswer = folder + "mine.tif";
    EXPECT_EQ(core.MakeCaptureFileName(), 1);
    EXPECT_EQ(cmdProc->imageFileName, folder + "mine.tif");
    EXPECT_EQ(cmdProc->nextIndex, 0);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"save:" + folder + "proj/|tif|TIFF files (*.tif)|*.tif||"});
    ui.fileDialogAnswer.clear();
    EXPECT_EQ(core.MakeCaptureFileName(), 2);
}

TEST_F(CaptureFileNameTest, FileDialogByMode)
{
    cmdProc->project = "proj/";
    EXPECT_EQ(core.BuildFileNames(false, 5), folder + "proj/");
    EXPECT_TRUE(ui.calls.empty());

    const struct {
        bool open;
        int mode;
        const char* dialog;
    } cases[] = {
        {true, 3, "open:|hex|HEX files (*.hex)|*.hex||"},
        {true, 2, "open:|bmp|All Files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp|DIB-Files (*.dib)|*.dib|JPEG-Files "
                  "(*.jpg)|*.jpg|TIFF-Files (*.tif)|*.tif||"},
        {false, 4, "save:|bmp|All files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp|DIB files (*.dib)|*.dib|JPEG files "
                   "(*.jpg)|*.jpg|TIFF files (*.tif)|*.tif|ZodezOdivive (info.flp)|*.flp||"},
    };
    for (const auto& c : cases) {
        ui.calls.clear();
        core.BuildFileNames(c.open, c.mode);
        EXPECT_EQ(ui.calls, std::vector<std::string>{c.dialog});
    }
}

TEST_F(CaptureFileNameTest, OpenedFileMovesTheCaptureFolder)
{
    ui.fileDialogAnswer = "/data/elsewhere/firmware.hex";
    EXPECT_EQ(core.BuildFileNames(true, 3), "/data/elsewhere/firmware.hex");
    EXPECT_EQ(cmdProc->captureFolder, "/data/elsewhere/");
    cmdProc->captureFolder.clear();
    ui.fileDialogAnswer = folder + "x.hex";
    core.BuildFileNames(true, 3);
    EXPECT_TRUE(cmdProc->captureFolder.empty()) << "same folder";
}

TEST(NextImageNumberTest, CountsTodaysFilesByTheirBaseNumber)
{
    vyk::test::TempFolder temp;
    const std::string folder = temp.path().string() + "/";
    for (const char* name : {"240101_003.tif", "240101_007_ovl.tif", "240101_012_ovl.JPG", "240101_x.tif",
                             "240102_099.tif", "240101_050.bmp"})
        std::ofstream(folder + name) << "x";
    EXPECT_EQ(NextImageNumberInFolder(folder, "TIF", "240101"), 8);
    EXPECT_EQ(NextImageNumberInFolder(folder, "jpg", "240101"), 13);
    EXPECT_EQ(NextImageNumberInFolder(folder, "AVI", "240101"), 1);
    EXPECT_EQ(NextImageNumberInFolder(folder + "missing/", "TIF", "240101"), 1);
    // A folder text that ends in the image name root: only the names that start with it count.
    for (const char* name : {"image_240101_004.tif", "image_240101_002_ovl.tif", "imageX240101_020.tif"})
        std::ofstream(folder + name) << "x";
    EXPECT_EQ(NextImageNumberInFolder(folder + "image_", "TIF", "240101"), 5);
    EXPECT_EQ(NextImageNumberInFolder(folder, "TIF", "240101"), 8);
}

TEST(FileFilterTest, ResourceFiltersBecomeQtFilters)
{
    EXPECT_EQ(QtFileFilter("Bitmap (*.bmp)|*.bmp||"), "Bitmap (*.bmp)");
    EXPECT_EQ(QtFileFilter("All Files (*.*)|*.*|TIFF-Files (*.tif)|*.tif||"), "All Files (*);;TIFF-Files (*.tif)");
    EXPECT_EQ(QtFileFilter("ZodezOdivive (info.flp)|*.flp||"), "ZodezOdivive (*.flp)");
    EXPECT_EQ(QtFileFilter("Images|*.bmp;*.tif||"), "Images (*.bmp *.tif)");
    EXPECT_EQ(QtFileFilter(""), "");
}

} // namespace
