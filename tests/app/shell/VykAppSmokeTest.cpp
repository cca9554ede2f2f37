#include "tests/support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path binFolder()
{
    return fs::canonical("/proc/self/exe").parent_path();
}

struct AppRun {
    int exitCode = -1;
    std::string trace;
    std::string output;
};

// The environment of an unattended offscreen run with its folders in `home` and simulators
// that present no camera (with `cameras`, the simulators' default cameras).
QProcessEnvironment appEnvironment(const fs::path& home, bool cameras = false)
{
    const fs::path simConfig = home / "no-cameras.ini";
    std::ofstream(simConfig) << "[simulator]\nnocameras = 1\n\n[torfex]\nnocameras = 1\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("VYK_SHARED_DATA", QString::fromStdString((home / "shared").string()));
    env.insert("XDG_PICTURES_DIR", QString::fromStdString((home / "pictures").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VYK_DEBUG_OUTPUT", "1");
    env.insert("VYK_CLOSE_AFTER_START", "1");
    if (cameras)
        env.remove("VYK_SIM_CONFIG");
    else
        env.insert("VYK_SIM_CONFIG", QString::fromStdString(simConfig.string()));
    return env;
}

AppRun finish(QProcess& process)
{
    AppRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.trace = process.readAllStandardError().toStdString();
    run.output = process.readAllStandardOutput().toStdString();
    return run;
}

AppRun runVykApp(const fs::path& folder, const QProcessEnvironment& env, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString((folder / "vykapp").string()), arguments);
    return finish(process);
}

// Starts vykapp from `folder` offscreen, unattended, with its folders in `home` and simulators
// that present no camera.
AppRun runVykApp(const fs::path& folder, const fs::path& home)
{
    return runVykApp(folder, appEnvironment(home));
}

// Where each text first appears after the previous one; npos when the order breaks.
bool inOrder(const std::string& trace, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& text : texts) {
        at = trace.find(text, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "missing or out of order: " << text;
            return false;
        }
        at += text.size();
    }
    return true;
}

TEST(VykAppSmokeTest, StartsWithoutCameraOpensThePageAndExitsCleanly)
{
    vyk::test::TempFolder home;
    const AppRun run = runVykApp(binFolder(), home.path());
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    EXPECT_TRUE(inOrder(run.trace,
                        {
                            "VykCmdProc::LoadPreferences:Load()->failed!",
                            "CDlgUpdateConnection::OnInitDialog(): update mode 0",
                            "CDlgUpdateConnection::OnCmdDone(): result 2",
                            "VykStatusBar::FillProfileCombo: lists filled",
                        }))
        << run.trace;
    EXPECT_EQ(run.trace.find("message box:"), std::string::npos) << run.trace;
    EXPECT_EQ(run.trace.find("StartLiveView"), std::string::npos) << run.trace;
    // The first start has the default settings; the exit writes the last-used profile, and the
    // logging option opened the log.
    EXPECT_TRUE(fs::is_regular_file(home / "data/Veltrona/Kelvora Quorvantix/myLast.vkp"));
    EXPECT_TRUE(fs::is_regular_file(home / "data/Veltrona/Kelvora Quorvantix/VykApp.log"));
}

TEST(VykAppSmokeTest, MissingSchemaShowsTheInstallationProblemAndRunsOn)
{
    vyk::test::TempFolder home;
    const fs::path program = home / "program";
    fs::create_directories(program);
    // The program and the libraries it is linked with (focus stacking) or loads by itself.
    for (const char* file :
         {"vykapp", "libdeptaris.so", "libvykrc-data.so", "libvykrc-share.so", "libvykrc-enu.so", "MeasureDef.xsd"})
        fs::copy_file(binFolder() / file, program / file);
    const AppRun run = runVykApp(program, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    const std::string log = (home / "data/Veltrona/Kelvora Quorvantix/VykApp.log").string();
    EXPECT_NE(run.trace.find("message box: Installation problem\n(=> '" + log + "')\n"), std::string::npos) << run.trace;
    EXPECT_EQ(run.trace.find("LumbriX.dll"), std::string::npos) << "the camera libraries are not loaded";
    EXPECT_TRUE(inOrder(run.trace, {"message box: Installation problem", "VykStatusBar::FillProfileCombo: lists filled"}));
}

TEST(VykAppSmokeTest, HelpPrintsTheOptionsAndOpensNoWindow)
{
    vyk::test::TempFolder home;
    const AppRun run = runVykApp(binFolder(), appEnvironment(home.path()), {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--help"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("QT_QPA_PLATFORM"), std::string::npos) << run.output;
    EXPECT_EQ(run.trace.find("LoadPreferences"), std::string::npos) << "nothing started: " << run.trace;
}

TEST(VykAppSmokeTest, WithoutADisplayItSaysSoInOneLineAndFails)
{
    vyk::test::TempFolder home;
    QProcessEnvironment env = appEnvironment(home.path());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    const AppRun run = runVykApp(binFolder(), env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.trace, "no display: set DISPLAY or QT_QPA_PLATFORM=offscreen\n");
}

TEST(VykAppSmokeTest, TerminationDuringLiveClosesAsTheUserWouldAndWritesTheSettings)
{
    vyk::test::TempFolder home;
    QProcessEnvironment env = appEnvironment(home.path(), true);
    env.remove("VYK_CLOSE_AFTER_START");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString((binFolder() / "vykapp").string()), {});
    ASSERT_TRUE(process.waitForStarted());
    // Live runs once the driver acquires its live frames.
    std::string trace;
    for (int wait = 0; wait < 120 && trace.find("CPuxCtrl::Acquire(Cnt=7)") == std::string::npos &&
                       process.state() == QProcess::Running;
         ++wait) {
        process.waitForReadyRead(1000);
        trace += process.readAllStandardError().toStdString();
    }
    ASSERT_NE(trace.find("CPuxCtrl::Acquire(Cnt=7)"), std::string::npos) << trace;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const AppRun run = finish(process);
    EXPECT_EQ(run.exitCode, 0) << trace << run.trace;
    EXPECT_TRUE(fs::is_regular_file(home / "data/Veltrona/Kelvora Quorvantix/myLast.vkp"));
    bool settings = false;
    for (const auto& entry : fs::recursive_directory_iterator(home / "config"))
        settings = settings || entry.path().extension() == ".conf" || entry.path().extension() == ".ini";
    EXPECT_TRUE(settings) << "the settings store was written";
}

} // namespace

namespace {

// The USB camera is pulled out a while after it was opened and plugged in again: the program
// updates its connection each time through its dialog, goes on running and closes as usual.
TEST(VykAppSmokeTest, AnUnpluggedAndReturnedCameraLeavesTheProgramRunning)
{
    vyk::test::TempFolder home;
    QProcessEnvironment env = appEnvironment(home.path(), true);
    env.remove("VYK_CLOSE_AFTER_START");
    const fs::path simConfig = home.path() / "plug.ini";
    std::ofstream(simConfig) << "[torfex.camera1]\nunit = 0x00012345\nunplug_after_ms = 2000\nreplug_after_ms = 5000\n";
    env.insert("VYK_SIM_CONFIG", QString::fromStdString(simConfig.string()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString((binFolder() / "vykapp").string()), {});
    ASSERT_TRUE(process.waitForStarted());
    // The removal updates the connection without the camera (2), the return with it (1).
    const std::vector<std::string> updates{"CDlgUpdateConnection::OnInitDialog(): update mode 2",
                                           "CDlgUpdateConnection::OnCmdDone(): result 0",
                                           "CDlgUpdateConnection::OnInitDialog(): update mode 1",
                                           "CDlgUpdateConnection::OnCmdDone(): result 0"};
    std::string trace;
    const auto allSeen = [&] {
        size_t at = 0;
        for (const std::string& update : updates) {
            at = trace.find(update, at);
            if (at == std::string::npos)
                return false;
        }
        return true;
    };
    for (int wait = 0; wait < 120 && !allSeen() && process.state() == QProcess::Running; ++wait) {
        process.waitForReadyRead(1000);
        trace += process.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(inOrder(trace, updates)) << trace;
    ASSERT_EQ(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const AppRun run = finish(process);
    EXPECT_EQ(run.exitCode, 0) << trace << run.trace;
}

} // namespace
