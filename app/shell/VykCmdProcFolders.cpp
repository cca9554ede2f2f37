// The per-user, shared and pictures folders and the capture folder.
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/FolderChooser.h"
#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/UserPrompt.h"

#include "platform/folders/UserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

constexpr int kCapturePageTarget = 15;

// mkdir with the folder rule: 1 created, 0 there already, -1 failed.
int makeFolder(const fs::path& folder, unsigned mode)
{
    if (::mkdir(folder.c_str(), mode) == 0) {
        ::chmod(folder.c_str(), mode);
        return 1;
    }
    std::error_code ec;
    return errno == EEXIST && fs::is_directory(folder, ec) ? 0 : -1;
}

std::string withSlash(const std::string& folder)
{
    return folder.empty() || folder.back() != '/' ? folder + "/" : folder;
}

} // namespace

std::string VykCmdProc::GetDataPath()
{
    if (!dataPath_.empty())
        return dataPath_;
    std::error_code ec;
    const fs::path base = vyk::platform::userDataFolder({}, {}, ec);
    std::string built = base.string();
    if (!base.empty()) {
        const fs::path maker = base / registryNames_.keyName;
        const int madeMaker = makeFolder(maker, vyk::platform::kPrivateFolderMode);
        built = maker.string();
        if (madeMaker >= 0) {
            const fs::path product = maker / registryNames_.title;
            const int madeProduct = makeFolder(product, vyk::platform::kPrivateFolderMode);
            built = product.string();
            if (madeProduct == 1 || (madeProduct == 0 && madeMaker == 0)) {
                dataPath_ = built + "/";
                return dataPath_;
            }
        }
    }
    std::string title;
    LoadRcString(IDS_CHOOSE_DATA_FOLDER, nullptr, title);
    const std::string chosen = ChooseFolder(title);
    dataPath_ = (chosen.empty() ? built : chosen) + "/";
    return dataPath_;
}

std::string VykCmdProc::GetSubFolder()
{
    if (!subFolder_.empty())
        return subFolder_;
    std::error_code ec;
    const fs::path folder =
        vyk::platform::sharedDataFolder(registryNames_.keyName, registryNames_.title, ec);
    if (folder.empty()) {
        std::string text;
        LoadRcString(IDS_SHARED_FOLDER_FAILED, nullptr, text);
        ShowPrompt({text, PromptButtons::Ok, PromptIcon::Warning});
        const char* shared = std::getenv("VYK_SHARED_DATA");
        subFolder_ = withSlash(shared && *shared == '/' ? std::string(shared)
                                                         : "/var/lib/" + registryNames_.keyName + "/" +
                                                               registryNames_.title);
        return subFolder_;
    }
    subFolder_ = withSlash(folder.string());
    return subFolder_;
}

std::string VykCmdProc::GetPicturesPath()
{
    if (preferences_.captureFolder.empty()) {
        // The pictures folder, else the desktop, else the data folder.
        std::error_code ec;
        fs::path folder = vyk::platform::picturesFolder(ec);
        if (folder.empty())
            folder = vyk::platform::desktopFolder(ec);
        preferences_.captureFolder = withSlash(folder.empty() ? GetDataPath() : folder.string());
    }
    return preferences_.captureFolder;
}

bool VykCmdProc::SetCaptureFolder(const std::string& path, bool refresh)
{
    std::error_code ec;
    const fs::path folder = fs::path(path).lexically_normal();
    if (path.empty() || !fs::is_directory(folder, ec))
        return false;
    const std::string text = withSlash(folder.string());
    if (CPropertyFunc* sheet = frame_ ? frame_->PropertySheet() : nullptr) {
        sheet->capturePage.folderText = text;
        sheet->capturePage.folderChanged = false;
    }
    PostMsg(kCapturePageTarget, WM_NEW_DATA, 0, 0);
    preferences_.captureFolder = text;
    if (refresh && IsGalleryShown() && frame_)
        frame_->ReloadGallery();
    return true;
}
