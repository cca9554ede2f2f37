#include "app/dialogs/CDlgPrefDelete.h"

#include "app/shell/CmdProcText.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

enum Text : int { kAskDelete = 683, kDeleteFailed = 684 };

bool IsProfile(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".vkp";
}

} // namespace

CDlgPrefDelete::CDlgPrefDelete(std::string folder, QWidget* parent)
    : QDialog(parent), removeFile([](const std::filesystem::path& file) {
          std::error_code error;
          return std::filesystem::remove(file, error) && !error;
      }),
      folder_(std::move(folder))
{
    setWindowTitle("Delete user profiles");
    auto* layout = new QVBoxLayout(this);
    list_ = new QComboBox(this);
    list_->setObjectName("2200");
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(list_, &QComboBox::activated, this, [this](int index) { OnSelect(index); });
    ListProfiles();
}

void CDlgPrefDelete::ListProfiles()
{
    profileNames.clear();
    fileNames_.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& file = it->path();
        if (it->is_regular_file(error) && IsProfile(file)) {
            fileNames_.push_back(file.filename().string());
            profileNames.push_back(file.stem().string());
        }
    }
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& name : profileNames)
        list_->addItem(QString::fromStdString(name));
    list_->setCurrentIndex(profileNames.empty() ? -1 : 0);
}

void CDlgPrefDelete::OnSelect(int index)
{
    if (index < 0 || index >= static_cast<int>(profileNames.size()))
        return;
    const std::string& name = profileNames[static_cast<std::size_t>(index)];
    const std::string question = FormatText("? %s ?\n( '%s' )", LoadAppString(kAskDelete), name);
    if (ShowPrompt({question, PromptButtons::OkCancel, PromptIcon::Warning}) == kPromptOk) {
        // The file as listed: the extension keeps the case it was found with.
        const std::filesystem::path file = folder_ / fileNames_[static_cast<std::size_t>(index)];
        if (!removeFile(file))
            ShowPrompt({FormatText("%s\n   (File: '%s')", LoadAppString(kDeleteFailed), file.string()),
                        PromptButtons::Ok, PromptIcon::Warning});
    }
    ListProfiles();
}
