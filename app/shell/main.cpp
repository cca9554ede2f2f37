#include "app/dialogs/CDlgUpdateConnection.h"
#include "app/dialogs/UpdateConnectionRun.h"
#include "app/shell/CommandLine.h"
#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/ReuseOldDataDialog.h"
#include "app/shell/SplashScreen.h"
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
    // The offer of an older installation's data: the main frame's dialog; unattended runs
    // cancel it, so the offer comes again at the next start.
    SetReuseOldDataDialog([&app, unattended](int mask, const std::string& oldProduct) {
        ReuseOldDataAnswer answer;
        int values[2] = {};
        VykFrame* frame = app.GetMainFrame();
        if (!unattended && frame && frame->ShowReuseOldDataDialog(mask, oldProduct, values) != 0)
            answer = {false, values[0], values[1]};
        return answer;
    });
    // Connection updates show their dialog. It ends by itself where it would wait for the user:
    // without any camera the camera libraries report no arrival to wait for, and a closing
    // program cannot end a dialog that waits.
    SetUpdateConnectionRunner([&app](VykCmdProcIF* cmdProc, int mode) {
        CDlgUpdateConnection dialog(cmdProc, app.GetMainFrame());
        dialog.updateMode = mode;
        dialog.Presenter().unattended = true;
        dialog.Presenter().resultArrived = [] {
            if (SplashScreen::GetInstance().GetWindow())
                SplashScreen::GetInstance().Close();
        };
        return dialog.DoModal();
    });
    if (!app.InitInstance())
        return app.ExitInstance(0);
    if (unattended)
        QTimer::singleShot(0, app.GetMainFrame(), [&app] { app.GetMainFrame()->close(); });
    // SIGTERM and SIGINT close the main window as the user would, so settings and profile are
    // written on the way out.
    QSocketNotifier closeSignals(vyk::platform::CloseRequest::Install(), QSocketNotifier::Read);
    QObject::connect(&closeSignals, &QSocketNotifier::activated, &app, [&app] {
        if (vyk::platform::CloseRequest::Take() && app.GetMainFrame())
            app.GetMainFrame()->close();
    });
    const int code = app.ExitInstance(app.exec());
    vyk::platform::CloseRequest::Uninstall();
    return code;
}
