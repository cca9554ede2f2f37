#include "app/shell/FolderChooser.h"

#include "app/shell/InstalledHook.h"

namespace {

InstalledHook<FolderChooser> installedChooser;

} // namespace

void SetFolderChooser(FolderChooser chooser) { installedChooser.Set(std::move(chooser)); }

std::string ChooseFolder(const std::string& title)
{
    const FolderChooser chooser = installedChooser.Get();
    return chooser ? chooser(title) : std::string();
}
