#include "tests/app/shell/CmdProcFixture.h"

#include <fstream>

namespace {

using CmdProcLifecycleTest = CmdProcFixture;

TEST_F(CmdProcLifecycleTest, CompleteInstallationInitialisesTheControllerAndWarnsOnlyAboutMeasureDefXml)
{
    putProgramFile("Overlay.xsd");
    putProgramFile("MeasureDef.xsd");
    EXPECT_TRUE(cmdProc->Init());
    ASSERT_NE(cmdProc->GetCamCtrl(), nullptr);
    const std::string log = logText();
    EXPECT_NE(log.find("Init():                       -- 'LumbriX.dll' successful loaded, 'LUMX_Init()' ok --"), std::string::npos);
    EXPECT_NE(log.find("CheckInstallation():          ## Installation problem: '" + (temp / "shared").string() +
                       "/MeasureDef.xml' not found ## => Measure calibrations will be reset to default "
                       "(This is a warning only)"),
              std::string::npos);
    EXPECT_EQ(log.find(".xsd' not found"), std::string::npos);
    EXPECT_NE(log.find("CheckInstallation():          nDone =2 (2) => bOk ='true'"), std::string::npos);
    EXPECT_NE(log.find("Init():                       ...CheckInstallation(): ok."), std::string::npos);
}

TEST_F(CmdProcLifecycleTest, MissingOverlaySchemaFailsTheCheckAndLeavesTheControllerUninitialised)
{
    putProgramFile("MeasureDef.xsd");
    EXPECT_FALSE(cmdProc->Init());
    EXPECT_NE(cmdProc->GetCamCtrl(), nullptr); // created, not initialised
    EXPECT_FALSE(cmdProc->IsCamReady());
    const std::string log = logText();
    EXPECT_EQ(log.find("LumbriX.dll"), std::string::npos);
    EXPECT_NE(log.find("Overlay.xsd' not found ##"), std::string::npos);
    EXPECT_NE(log.find("CheckInstallation():          nDone =1 (2) => bOk ='false'"), std::string::npos);
    EXPECT_NE(log.find("Init():                       ...CheckInstallation(): ## failed ##"), std::string::npos);
}

TEST_F(CmdProcLifecycleTest, TwainSourceChecksTheProgramFolder)
{
    frame.frameMode = 2; // TWAIN mode: the data-source folder is the program's
    EXPECT_FALSE(cmdProc->CheckInstallation());
    EXPECT_NE(logText().find("Overlay.xsd' not found ##"), std::string::npos);
}

TEST_F(CmdProcLifecycleTest, ExitDuringStartUpWritesNoProfileAndKeepsTheController)
{
    putProgramFile("Overlay.xsd");
    putProgramFile("MeasureDef.xsd");
    cmdProc->Init();
    ClearStandInCalls();
    cmdProc->Exit();
    EXPECT_NE(logText().find("VykCmdProc:                   -- ...'Exit()' done (during initialisation) --"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(temp / "data/Veltrona/Kelvora Quorvantix/myLast.vkp"));
    EXPECT_EQ(logText().find("Exit():                       ...unlocked"), std::string::npos);
    EXPECT_NE(cmdProc->GetCamCtrl(), nullptr);
}

TEST_F(CmdProcLifecycleTest, ExitAfterStartUpWritesTheLastUsedProfileForEveryProfileKind)
{
    const std::string lastUsed = (temp / "data").string() + "/Veltrona/Kelvora Quorvantix/myLast.vkp";
    const std::string named = (temp / "data").string() + "/Veltrona/Kelvora Quorvantix/abc.vkp";
    struct Case {
        const char* name;
        int kind;
        std::string profileName;
        std::string pathAfter;
    } cases[] = {
        {"last-used", 1, "", lastUsed},
        {"named myLast", 2, "myLast.vkp", lastUsed},
        {"named abc", 2, "abc.vkp", named},
        {"none", 0, "", lastUsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmdProc = std::make_unique<VykCmdProc>();
        cmdProc->StartWorker();
        cmdProc->SetProgramFolder((temp / "program").string() + "/");
        cmdProc->SetMainFrame(&frame);
        cmdProc->Init();
        cmdProc->ApplySettings();
        cmdProc->SetProfileMode(c.kind);
        cmdProc->GetPreferences().filePath = lastUsed;
        if (!c.profileName.empty())
            cmdProc->SetProfileFileName(c.profileName);
        std::filesystem::remove(lastUsed);
        cmdProc->Exit();
        EXPECT_TRUE(std::filesystem::is_regular_file(lastUsed));
        EXPECT_EQ(cmdProc->GetProfileMode(), c.kind == 2 && c.profileName == "abc.vkp" ? 2 : 1);
        EXPECT_EQ(cmdProc->GetProfilePath(), c.pathAfter);
        EXPECT_EQ(cmdProc->GetPreferences().windowRect[2], 640);
        EXPECT_EQ(cmdProc->GetCamCtrl(), nullptr);
    }
    EXPECT_NE(logText().find("VykCmdProc:                   -- ...'Exit()' done (ok) --"), std::string::npos);
}

} // namespace
