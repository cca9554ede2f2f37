#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/ReuseOldDataDialog.h"
#include "app/shell/VykApp.h"
#include "app/shell/VykFrame.h"

#include <QTimer>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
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
    if (!app.InitInstance())
        return app.ExitInstance(0);
    if (unattended)
        QTimer::singleShot(0, app.GetMainFrame(), [&app] { app.GetMainFrame()->close(); });
    return app.ExitInstance(app.exec());
}
