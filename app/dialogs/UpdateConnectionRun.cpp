#include "app/dialogs/UpdateConnectionRun.h"

#include "app/dialogs/UpdateConnectionPresenter.h"
#include "app/shell/InstalledHook.h"

#include <QEventLoop>

namespace {

InstalledHook<UpdateConnectionRunner>& Runner()
{
    static InstalledHook<UpdateConnectionRunner> hook;
    return hook;
}

} // namespace

void SetUpdateConnectionRunner(UpdateConnectionRunner runner)
{
    Runner().Set(std::move(runner));
}

int RunUpdateConnection(VykCmdProcIF* cmdProc, int mode)
{
    if (const UpdateConnectionRunner runner = Runner().Get())
        return runner(cmdProc, mode);
    QtDialogClock clock;
    QEventLoop loop;
    int result = UpdateConnectionPresenter::IDCANCEL;
    UpdateConnectionPresenter presenter(cmdProc, clock, {}, [&](int ended) {
        result = ended;
        loop.exit();
    });
    presenter.unattended = true;
    presenter.Open(mode);
    if (!presenter.IsEnded())
        loop.exec();
    return result;
}
