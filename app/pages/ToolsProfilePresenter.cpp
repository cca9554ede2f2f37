#include "app/pages/ToolsProfilePresenter.h"

#include "app/shell/ProfileSwitch.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/FilePath.h"
#include "app/util/UserPrompt.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <filesystem>

namespace profiles = vyk::profiles;

namespace {

constexpr int kWriteFailed = 296;
constexpr const char* kFirstName = "myNew";

std::string NameOf(const std::string& path)
{
    FilePath file;
    file.SetPath(path);
    return file.GetName();
}

} // namespace

void ToolsProfilePresenter::SetDialogs(AskUseLast useLast, AskName name, RunDelete remove)
{
    askUseLast_ = std::move(useLast);
    askName_ = std::move(name);
    runDelete_ = std::move(remove);
}

void ToolsProfilePresenter::Fill()
{
    cmdProc_->ListFiles(1, names);
    items.clear();
    items.emplace_back(profiles::kLastUsedEntry);
    items.insert(items.end(), names.begin(), names.end());
    items.emplace_back(profiles::kDefaultEntry);
    defaultIndex = static_cast<int>(items.size()) - 1;

    VykPreferences& preferences = cmdProc_->GetPreferences();
    switch (cmdProc_->GetProfileMode()) {
    case 1:
        selection = 0;
        break;
    case 2: {
        const auto found = std::find(names.begin(), names.end(), NameOf(preferences.filePath));
        if (found != names.end()) {
            selection = static_cast<int>(found - names.begin()) + 1;
            break;
        }
        cmdProc_->SetProfileMode(1);
        preferences.filePath = profiles::LastUsedPath(*cmdProc_);
        selection = 0;
        break;
    }
    default:
        selection = defaultIndex;
    }
    if (VykStatusBar* bar = cmdProc_->GetStatusBar())
        bar->FillProfileCombo();
}

void ToolsProfilePresenter::Select(int item)
{
    if (item < 0 || item > defaultIndex)
        return;
    if (item == 0) {
        const std::optional<int> choice = askUseLast_ ? askUseLast_() : std::optional<int>(0);
        if (choice)
            profiles::Switch(*cmdProc_, profiles::Target::LastUsed, {}, *choice == 1);
    } else if (item == defaultIndex) {
        profiles::Switch(*cmdProc_, profiles::Target::Default, {}, false);
    } else {
        const std::string path = profiles::NamedPath(*cmdProc_, names[static_cast<std::size_t>(item - 1)]);
        if (!path.empty())
            profiles::Switch(*cmdProc_, profiles::Target::Named, path, false);
    }
}

std::string ToolsProfilePresenter::Proposal() const
{
    const std::string current = NameOf(cmdProc_->GetPreferences().filePath);
    if (current != profiles::kLastUsedName)
        return current;
    return names.empty() ? kFirstName : names.front() + "1";
}

void ToolsProfilePresenter::SaveAs()
{
    if (cmdProc_->GetProfileMode() == 0 || cmdProc_->GetProfileMode() == 1)
        cmdProc_->SetProfileMode(2);
    const std::optional<std::string> name = askName_ ? askName_(Proposal(), names) : std::nullopt;
    if (!name)
        return;
    const std::string path = profiles::NamedPath(*cmdProc_, *name);
    if (path.empty())
        return;
    VykPreferences& preferences = cmdProc_->GetPreferences();
    if (const auto* frame = qobject_cast<const QWidget*>(cmdProc_->GetWnd(0, false))) {
        const QRect rect = frame->geometry();
        std::ranges::copy(std::array{rect.left(), rect.top(), rect.width(), rect.height()}, preferences.windowRect);
    }
    preferences.filePath = path;
    cmdProc_->StoreStampsToPreferences();
    if (!preferences.Save())
        ShowWarningText(kWriteFailed, path);
}

void ToolsProfilePresenter::Delete()
{
    if (runDelete_)
        runDelete_(cmdProc_->GetSubFolder());
    std::error_code error;
    const std::string& current = cmdProc_->GetPreferences().filePath;
    if (std::filesystem::is_regular_file(current, error) && std::filesystem::file_size(current, error) > 0 && !error)
        return;
    profiles::Switch(*cmdProc_, profiles::Target::LastUsed, {}, false);
}
