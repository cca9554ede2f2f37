// ResetSettings: which flags reset, apply and clean up what, in which order, and that the
// clean-up deletes only the program's own files in its own folders.
#include "app/shell/AppMessages.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <QSettings>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The interface operations the reset applies the stored values through, recorded in order.
class RecordingCmdProc : public VykCmdProc {
public:
    bool IsCamReady() override { return ready; }
    bool SetPuxSdkIndex(int variant, bool) override { return note("SetPuxSdkIndex(" + std::to_string(variant) + ")"); }
    bool SetSaturation(double) override { return note("SetSaturation"); }
    bool SetGain(double gain) override { return note("SetGain(" + std::to_string(static_cast<int>(gain)) + ")"); }
    bool SetPixClock(int mode) override { return note("SetPixClock(" + std::to_string(mode) + ")"); }
    bool SetPackSize(int mode) override { return note("SetPackSize(" + std::to_string(mode) + ")"); }
    bool UpdateCalibData(ScanCalibRecord*) override { return note("UpdateCalibData"); }
    bool SetCooling(bool) override { return note("SetCooling"); }
    bool SetWhiteBalanceKind(double, double, double, int kind, bool) override
    {
        return note("SetWhiteBalanceKind(" + std::to_string(kind) + ")");
    }
    bool SetColorBalance(double, double, double, unsigned flags) override
    {
        return note("SetColorBalance(" + std::to_string(flags) + ")");
    }
    bool SetDisplayParam(int kind, double value) override
    {
        if (kind == 3)
            gamma = value;
        return note("SetDisplayParam(" + std::to_string(kind) + ")");
    }
    bool SetColorMatrixMode(unsigned, bool) override { return note("SetColorMatrixMode"); }
    bool SetCamParam(int) override { return note("SetCamParam"); }
    bool SetShadingFlags(unsigned) override { return note("SetShadingFlags"); }
    void SetSnapOnly(bool) override { note("SetSnapOnly"); }
    void ShowOverexposure(bool) override { note("ShowOverexposure"); }
    void SetOverexposureMode(int) override { note("SetOverexposureMode"); }
    bool SetExposureMode(int) override { return note("SetExposureMode"); }
    void SetColorMode(unsigned) override { note("SetColorMode"); }
    void SetColorPreset(int, bool) override { note("SetColorPreset"); }
    void SetCaptureOption(bool, bool) override { note("SetCaptureOption"); }
    void ShowTextStamps(int) override { note("ShowTextStamps"); }
    void SetResultFileRoot(const std::string& text) override { note("SetResultFileRoot(" + text + ")"); }
    void SetStackFileRoot(const std::string& text) override { note("SetStackFileRoot(" + text + ")"); }

    bool note(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }

    bool ready = false;
    std::vector<std::string> calls;
    double gamma = -1;  // the last display parameter of kind 3
};

class CmdProcResetTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        cmdProc.reset();
        auto made = std::make_unique<RecordingCmdProc>();
        recorder = made.get();
        cmdProc = std::move(made);
        cmdProc->SetProgramFolder((temp / "program").string() + "/");
        cmdProc->SetMainFrame(&frame);
        frame.sheet = std::make_unique<CPropertyFunc>();
    }

    RecordingCmdProc* recorder = nullptr;
};

TEST_F(CmdProcResetTest, EveryResetRefreshesThePagesWithAWindowAndReloadsTheStamps)
{
    frame.sheet->exposurePage.Create();
    auto& tools = frame.sheet->toolsPage;
    auto& textStamp = frame.sheet->textStampPage;
    // The page shows this processor's stamps.
    textStamp.Attach(frame.sheet.get(), cmdProc.get());
    textStamp.Create();
    cmdProc->GetPreferences().textStamps[3] = {1, 2, "reloaded"};
    cmdProc->ResetSettings(0);
    // The page shows the reloaded stamps once WM_NEW_DATA reached it.
    processEventsUntil([&] { return textStamp.Presenter().Shown(3); });
    EXPECT_TRUE(tools.received.empty());
    EXPECT_EQ(textStamp.Presenter().Text(3), "reloaded");
    EXPECT_TRUE(cmdProc->GetStampEnabled(3));
    EXPECT_EQ(cmdProc->GetStampPosition(3), 2);
    EXPECT_EQ(cmdProc->GetStampText(3), "reloaded");
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(CmdProcResetTest, DefaultsAloneLeaveCameraAndWindowsAsTheyAre)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.gain = 5.0;
    preferences.imageRoot = "cells_";
    recorder->ready = true;
    cmdProc->ResetSettings(4);
    EXPECT_EQ(preferences.gain, 1.0);
    EXPECT_EQ(preferences.imageRoot, "image_");
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(CmdProcResetTest, TheCameraSettingsNeedAReadyCameraAndComeInTheirOrder)
{
    cmdProc->ResetSettings(1);
    EXPECT_TRUE(recorder->calls.empty());

    recorder->ready = true;
    cmdProc->GetPreferences().driverColorVariant = 2;
    cmdProc->GetPreferences().gain = 3.0;
    cmdProc->GetPreferences().gamma = 0.7;
    cmdProc->ResetSettings(1);
    // Without a controller there is no cooling to set; the gamma puts the stored gain back
    // (-1) on its way.
    const std::vector<std::string> order = {"SetPuxSdkIndex(2)",
                                            "SetGain(-1)",
                                            "SetSaturation",
                                            "SetGain(3)",
                                            "SetPixClock(3)",
                                            "SetPackSize(3)",
                                            "UpdateCalibData",
                                            "SetWhiteBalanceKind(1)",
                                            "SetWhiteBalanceKind(2)",
                                            "SetWhiteBalanceKind(14)",
                                            "SetColorBalance(1)",
                                            "SetColorBalance(2)",
                                            "SetDisplayParam(0)",
                                            "SetDisplayParam(1)",
                                            "SetDisplayParam(3)",
                                            "SetColorMatrixMode",
                                            "SetCamParam",
                                            "SetShadingFlags"};
    EXPECT_EQ(recorder->calls, order);
    // The gamma's stored value is the preferences' one, as a profile brings it (a copy of its
    // own started at 0, the darkest gamma).
    EXPECT_EQ(recorder->gamma, 0.7);
}

TEST_F(CmdProcResetTest, TheOptionsAreAppliedInTheirOrder)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.autoSave = false;
    preferences.resultRoot = "res_";
    preferences.focusStackRoot = "ses_";
    cmdProc->ResetSettings(2);
    const std::vector<std::string> order = {"SetSnapOnly",           "ShowOverexposure", "SetOverexposureMode",
                                            "SetExposureMode",       "SetColorMode",     "SetColorPreset",
                                            "SetCaptureOption",      "ShowTextStamps",   "SetResultFileRoot(res_)",
                                            "SetStackFileRoot(ses_)"};
    EXPECT_EQ(recorder->calls, order);
    EXPECT_FALSE(frame.sheet->capturePage.autoSave);
}

TEST_F(CmdProcResetTest, CleanUpDeletesOnlyTheProgramsOwnFilesInItsOwnFolders)
{
    const fs::path shared = cmdProc->GetSubFolder();
    const fs::path user = cmdProc->GetDataPath();
    const fs::path outside = temp / "outside";
    for (const fs::path& folder : {shared, user, outside, shared / "y.shr"})
        fs::create_directories(folder);
    auto put = [](const fs::path& path) { std::ofstream(path) << "x"; };
    for (const char* name : {"MeasureDef.xml", "other.xml", "A.SHR", "cam_1_ref_b.shr", "b.scp"})
        put(shared / name);
    put(user / "a.scp");
    put(user / "keep.xml");
    put(outside / "target.shr");
    fs::create_symlink(outside / "target.shr", shared / "x.shr");

    cmdProc->ResetSettings(0x70);

    for (const char* gone : {"MeasureDef.xml", "A.SHR", "cam_1_ref_b.shr"})
        EXPECT_FALSE(fs::exists(shared / gone)) << gone;
    EXPECT_FALSE(fs::exists(user / "a.scp"));
    for (const char* kept : {"other.xml", "b.scp", "x.shr", "y.shr"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(shared / kept))) << kept;
    EXPECT_TRUE(fs::exists(outside / "target.shr"));
    EXPECT_TRUE(fs::exists(user / "keep.xml"));
}

TEST_F(CmdProcResetTest, ProgramOptionsResetKeepsForeignKeysOfTheStore)
{
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Veltrona", "Kelvora Quorvantix");
        store.setValue("Options/Foreign", 7);
        store.setValue("Elsewhere/Key", "kept");
    }
    cmdProc->SetLogLevel(5);
    cmdProc->ResetSettings(8);
    EXPECT_EQ(cmdProc->GetLogLevel(), 0);
    cmdProc->WriteRegistryOptions();
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Veltrona", "Kelvora Quorvantix");
    EXPECT_EQ(store.value("Options/Foreign").toInt(), 7);
    EXPECT_EQ(store.value("Elsewhere/Key").toString(), "kept");
    C42Log::GetInstance().SetLogLevel(6);
}

} // namespace
