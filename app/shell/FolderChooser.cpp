#include "app/shell/FolderChooser.h"

#include <mutex>

namespace {

std::mutex chooserMutex;
FolderChooser installedChooser;

} // namespace

void SetFolderChooser(FolderChooser chooser)
{
    std::lock_guard lock(chooserMutex);
    installedChooser = std::move(chooser);
}

std::string ChooseFolder(const std::string& title)
{
    FolderChooser chooser;
    {
        std::lock_guard lock(chooserMutex);
        chooser = installedChooser;
    }
    return chooser ? chooser(title) : std::string();
}
