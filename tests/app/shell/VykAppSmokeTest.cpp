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

// The simulators' default USB camera with firmware as new as the driver's data, so that an
// attended start asks no firmware question. The default FireWire camera beside it stays
// unconnected while the USB camera runs.
const char* const kCurrentUsbCamera = "[torfex.camera1]\nunit = 0x00012345\nfirmwaremajor = 3\nfirmwareminor = 0\n";

// The environment of an offscreen run with its folders in `home` and the simulators configured
// by `simConfig` (default: no camera); unattended unless `attended`.
QProcessEnvironment appEnvironment(const fs::path& home,
                                   const std::string& simConfig = "[simulator]\nnocameras = 1\n\n[torfex]\nnocameras = 1\n",
                                   bool attended = false)
{
    const fs::path configFile = home / "cameras.ini";
    std::ofstream(configFile) << simConfig;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("VYK_SHARED_DATA", QString::fromStdString((home / "shared").string()));
    env.insert("XDG_PICTURES_DIR", QString::fromStdString((home / "pictures").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VYK_DEBUG_OUTPUT", "1");
    env.insert("VYK_SIM_CONFIG", QString::fromStdString(configFile.string()));
    if (!attended)
        env.insert("VYK_CLOSE_AFTER_START", "1");
    else
        env.remove("VYK_CLOSE_AFTER_START");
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

// vykapp started attended: the trace read while it runs, and its end after SIGTERM.
class AttendedRun {
public:
    AttendedRun(const fs::path& home, const std::string& simConfig)
    {
        process_.setProcessEnvironment(appEnvironment(home, simConfig, true));
        process_.start(QString::fromStdString((binFolder() / "vykapp").string()), {});
        started_ = process_.waitForStarted();
    }
    ~AttendedRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Reads the trace until `texts` have appeared in this order (at most two minutes); false
    // when they did not, or the program ended first.
    bool WaitFor(const std::vector<std::string>& texts)
    {
        const auto seen = [&] {
            size_t at = 0;
            for (const std::string& text : texts) {
                at = trace_.find(text, at);
                if (at == std::string::npos)
                    return false;
                at += text.size();
            }
            return true;
        };
        for (int wait = 0; wait < 120 && started_ && !seen() && process_.state() == QProcess::Running; ++wait) {
            process_.waitForReadyRead(1000);
            trace_ += process_.readAllStandardError().toStdString();
        }
        return seen() && process_.state() == QProcess::Running;
    }
    // SIGTERM, and the program's end.
    AppRun Terminate()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        AppRun run = finish(process_);
        run.trace = trace_ + run.trace;
        return run;
    }
    const std::string& Trace() const { return trace_; }

private:
    QProcess process_;
    bool started_ = false;
    std::string trace_;
};

void expectSettingsWritten(const fs::path& home)
{
    EXPECT_TRUE(fs::is_regular_file(home / "data/Veltrona/Kelvora Quorvantix/myLast.vkp"));
    bool settings = false;
    for (const auto& entry : fs::recursive_directory_iterator(home / "config"))
        settings = settings || entry.path().extension() == ".conf" || entry.path().extension() == ".ini";
    EXPECT_TRUE(settings) << "the settings store was written";
}

TEST(VykAppSmokeTest, TerminationDuringLiveClosesAsTheUserWouldAndWritesTheSettings)
{
    vyk::test::TempFolder home;
    AttendedRun app(home.path(), kCurrentUsbCamera);
    // Live runs once the driver acquires its live frames.
    ASSERT_TRUE(app.WaitFor({"CPuxCtrl::Acquire(Cnt=7)"})) << app.Trace();
    const AppRun run = app.Terminate();
    EXPECT_EQ(run.exitCode, 0) << run.trace;
    expectSettingsWritten(home.path());
}

// Without a camera the dialog of the start waits for the user's choice; a request to close
// cancels it, and the program closes as usual once it has started.
TEST(VykAppSmokeTest, TerminationWhileTheConnectionDialogWaitsEndsTheProgram)
{
    vyk::test::TempFolder home;
    AttendedRun app(home.path(), "[simulator]\nnocameras = 1\n\n[torfex]\nnocameras = 1\n");
    ASSERT_TRUE(app.WaitFor({"CDlgUpdateConnection::OnCmdDone(): result 2"})) << app.Trace();
    const AppRun run = app.Terminate();
    EXPECT_EQ(run.exitCode, 0) << run.trace;
    EXPECT_TRUE(inOrder(run.trace, {"CDlgUpdateConnection::OnCmdDone(): result 2", "VykStatusBar::FillProfileCombo: lists filled"}));
    expectSettingsWritten(home.path());
}

// One of two USB cameras is pulled out a while after it was opened and plugged in again: the
// program updates its connection through its dialog and goes on running. The return offers the
// list of both (in the removal's dialog when that still waits, else in one of its own), which
// waits for the user until the program is asked to close.
TEST(VykAppSmokeTest, AnUnpluggedAndReturnedCameraLeavesTheProgramRunning)
{
    vyk::test::TempFolder home;
    AttendedRun app(home.path(), std::string("[simulator]\nnocameras = 1\n\n") + kCurrentUsbCamera +
                                     "unplug_after_ms = 2000\nreplug_after_ms = 5000\n\n"
                                     "[torfex.camera2]\nunit = 0x00023456\nfirmwaremajor = 3\nfirmwareminor = 0\n");
    EXPECT_TRUE(app.WaitFor({"CDlgUpdateConnection::OnInitDialog(): update mode 2",
                             "CDlgUpdateConnection::OnCmdDone(): 2 cameras offered"}))
        << app.Trace();
    const AppRun run = app.Terminate();
    EXPECT_EQ(run.exitCode, 0) << run.trace;
}

// The only camera pulled out leaves the dialog in its failure state; its return starts a new
// attempt without the user, which connects it and ends the dialog.
TEST(VykAppSmokeTest, TheReturnOfTheOnlyCameraEndsTheWaitingDialog)
{
    vyk::test::TempFolder home;
    AttendedRun app(home.path(), std::string("[simulator]\nnocameras = 1\n\n") + kCurrentUsbCamera +
                                     "unplug_after_ms = 2000\nreplug_after_ms = 5000\n");
    EXPECT_TRUE(app.WaitFor({"CDlgUpdateConnection::OnInitDialog(): update mode 2",
                             "CDlgUpdateConnection::OnCmdDone(): result 2",
                             "CDlgUpdateConnection::OnCmdDone(): result 0",
                             "CPuxCtrl::Acquire(Cnt=7)"}))
        << app.Trace();
    const AppRun run = app.Terminate();
    EXPECT_EQ(run.exitCode, 0) << run.trace;
}

} // namespace
