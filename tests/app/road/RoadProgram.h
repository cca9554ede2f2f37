#pragma once

#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykApp.h"
#include "app/shell/VykFrame.h"
#include "tests/support/ProgramHome.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// The program's main window started in a test process as vykapp starts it, in a private home,
// with the simulated cameras a configuration names (none: the simulators' default cameras).
namespace vyk::test::road {

struct Program {
    VykApp* app = nullptr;
    std::filesystem::path home;
};
// The running program while the tests run.
inline Program g_program;

// Waits for what a person would wait for, at most `seconds`; the events keep flowing meanwhile.
inline bool waitUntil(const std::function<bool()>& done, int seconds = 20)
{
    for (int step = 0; step < seconds * 20; ++step) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
}

// The test program's main: starts the program, runs the tests against its window and closes it.
// `install` puts in what else the test's program installs before it starts (its dialogs).
inline int RunTests(int argc, char** argv, const std::string& homePrefix, const std::string& simConfig = {},
                    const std::function<void(VykApp&)>& install = {})
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests starts nothing.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const ProgramHome home(homePrefix);
    if (!home.IsMade())
        return 1;
    g_program.home = home.Path();
    if (!simConfig.empty()) {
        const std::filesystem::path config = home.Path() / "cameras.ini";
        std::ofstream(config) << simConfig;
        ::setenv("VYK_SIM_CONFIG", config.c_str(), 1);
    }
    int result = 1;
    {
        VykApp app(argc, argv);
        InstallQtPrompt(true);
        InstallQtFolderChooser(true);
        InstallRcStringLookup();
        InstallRcImageLookup();
        if (install)
            install(app);
        if (app.InitInstance()) {
            g_program.app = &app;
            result = RUN_ALL_TESTS();
            app.GetMainFrame()->close();
            QTest::qWait(0);
        }
        app.ExitInstance(0);
        g_program.app = nullptr;
    }
    return result;
}

} // namespace vyk::test::road
