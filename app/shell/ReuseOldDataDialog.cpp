#include "app/shell/ReuseOldDataDialog.h"

#include <mutex>

namespace {

std::mutex dialogMutex;
ReuseOldDataDialog installedDialog;

} // namespace

void SetReuseOldDataDialog(ReuseOldDataDialog dialog)
{
    std::lock_guard lock(dialogMutex);
    installedDialog = std::move(dialog);
}

ReuseOldDataAnswer ShowReuseOldDataDialog(int mask, const std::string& oldProduct)
{
    ReuseOldDataDialog dialog;
    {
        std::lock_guard lock(dialogMutex);
        dialog = installedDialog;
    }
    return dialog ? dialog(mask, oldProduct) : ReuseOldDataAnswer{};
}
