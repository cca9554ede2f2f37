#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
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
    if (!app.InitInstance())
        return app.ExitInstance(0);
    if (unattended)
        QTimer::singleShot(0, app.GetMainFrame(), [&app] { app.GetMainFrame()->close(); });
    return app.ExitInstance(app.exec());
}
