#include "app/shell/CommandLine.h"
#include "app/shell/ProgramClose.h"
#include "app/shell/ProgramDialogs.h"
#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykApp.h"
#include "app/shell/VykFrame.h"
#include "platform/signals/CloseRequest.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    if (const CommandLineOutcome outcome = CheckCommandLine(argc, argv, [](const char* name) { return std::getenv(name); },
                                                            std::cout, std::cerr);
        outcome.exitCode)
        return *outcome.exitCode;
    VykApp app(argc, argv);
    // Unattended runs (the smoke test) close the main window once start-up is done and answer
    // every message box without showing it.
    const char* closeAfterStart = std::getenv("VYK_CLOSE_AFTER_START");
    const bool unattended = closeAfterStart && std::strcmp(closeAfterStart, "1") == 0;
    InstallQtPrompt(unattended);
    InstallQtFolderChooser(unattended);
    InstallRcStringLookup();
    InstallRcImageLookup();
    InstallProgramDialogs(app, unattended);
    // SIGTERM and SIGINT close the main window as the user would, so settings and profile are
    // written on the way out; a dialog that waits for an answer, also one of the start, is
    // cancelled first.
    ProgramClose programClose;
    QSocketNotifier closeSignals(vyk::platform::CloseRequest::Install(), QSocketNotifier::Read);
    QObject::connect(&closeSignals, &QSocketNotifier::activated, &app, [&programClose] {
        if (vyk::platform::CloseRequest::Take())
            programClose.Request();
    });
    if (!app.InitInstance()) {
        vyk::platform::CloseRequest::Uninstall();
        return app.ExitInstance(0);
    }
    if (unattended)
        QTimer::singleShot(0, app.GetMainFrame(), [&app] { app.GetMainFrame()->close(); });
    programClose.MarkRunning(app.GetMainFrame());
    const int code = app.ExitInstance(app.exec());
    vyk::platform::CloseRequest::Uninstall();
    return code;
}
