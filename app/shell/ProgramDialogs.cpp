#include "app/shell/ProgramDialogs.h"

#include "app/dialogs/CDlgUpdateConnection.h"
#include "app/dialogs/CDlgUpdateFirmware.h"
#include "app/dialogs/FirmwareQuestion.h"
#include "app/dialogs/UpdateConnectionRun.h"
#include "app/shell/ReuseOldDataDialog.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/VykApp.h"
#include "app/shell/VykFrame.h"

void InstallProgramDialogs(VykApp& app, bool unattended)
{
    SetReuseOldDataDialog([&app, unattended](int mask, const std::string& oldProduct) {
        ReuseOldDataAnswer answer;
        int values[2] = {};
        VykFrame* frame = app.GetMainFrame();
        if (!unattended && frame && frame->ShowReuseOldDataDialog(mask, oldProduct, values) != 0)
            answer = {false, values[0], values[1]};
        return answer;
    });
    SetUpdateConnectionRunner([&app, unattended](VykCmdProcIF* cmdProc, int mode) {
        CDlgUpdateConnection dialog(cmdProc, app.GetMainFrame());
        dialog.updateMode = mode;
        dialog.Presenter().unattended = unattended;
        dialog.Presenter().resultArrived = [] {
            if (SplashScreen::GetInstance().GetWindow())
                SplashScreen::GetInstance().Close();
        };
        return dialog.DoModal();
    });
    SetFirmwareQuestion(unattended ? FirmwareQuestion{} : FirmwareQuestion(&CDlgUpdateFirmware::Ask));
}
