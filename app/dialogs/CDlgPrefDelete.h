#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QComboBox;

// "Delete user profiles" (template 352): the profiles of the shared data folder in list 2200;
// choosing one asks (683) and deletes its file, a failure is reported (684) with the full path.
// "Close" ends the dialog.
class CDlgPrefDelete : public QDialog {
public:
    // `folder`: the shared data folder (with or without its trailing '/').
    explicit CDlgPrefDelete(std::string folder, QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // Lists the ".vkp" files (extension in any case) by their base names.
    void ListProfiles();
    // The delete command of entry `index`.
    void OnSelect(int index);

    // The base names listed.
    std::vector<std::string> profileNames;
    // Deletes a file; tests replace it.
    std::function<bool(const std::filesystem::path&)> removeFile;

private:
    std::filesystem::path folder_;
    // The listed files' names, beside their base names.
    std::vector<std::string> fileNames_;
    QComboBox* list_;
};
