/*
 * Forwards the question to the installed dialog function.
 */
#include "app/shell/ReuseOldDataDialog.h"

#include "app/shell/InstalledHook.h"

namespace {

InstalledHook<ReuseOldDataDialog> installedDialog;

} // namespace

void SetReuseOldDataDialog(ReuseOldDataDialog dialog) { installedDialog.Set(std::move(dialog)); }

ReuseOldDataAnswer ShowReuseOldDataDialog(int mask, const std::string& oldProduct)
{
    // A local copy, so replacing the hook while the dialog runs does not destroy the running
    // function.
    const ReuseOldDataDialog dialog = installedDialog.Get();
    return dialog ? dialog(mask, oldProduct) : ReuseOldDataAnswer{};
}
