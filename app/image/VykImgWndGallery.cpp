// The image window's side of the gallery: showing it for the pictures folder, opening an entry,
// the question before a delete and the rename of an entry's file.
#include "app/image/VykImgWnd.h"

#include "app/dialogs/CPicCtrl.h"
#include "app/image/VykImgAccess.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/FileChecks.h"
#include "app/util/StringLookup.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"
#include "platform/files/RenameNoReplace.h"

#include <QLineEdit>
#include <QSplitter>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kNoGalleryImages = 685;
constexpr int kConfirmDelete = 580;
constexpr int kConfirmRename = 581;
constexpr int kRenameFailed = 617;

std::string RenameReason(int error)
{
    switch (error) {
    case ENOENT: return "File or path specified by 'oldname' not found.";
    case EEXIST:
    case EACCES:
        return "File or directory specified by 'newname' already exists or could not be created (invalid path);"
               " or 'oldname' is a directory and 'newname' specifies a different path";
    case EINVAL: return "Name contains invalid characters.";
    default: return std::strerror(error);
    }
}

// The typed label as the new name in the old file's folder, with the old extension when the
// label does not end in it; empty when the label is no plain file name.
std::string NewPathFor(const fs::path& old, const std::string& label)
{
    if (!IsPlainFileName(label))
        return {};
    std::string name = label;
    const std::string extension = old.extension().string();
    if (Lowered(fs::path(label).extension().string()) != Lowered(extension))
        name += extension;
    return (old.parent_path() / name).string();
}

} // namespace

CPicGalleryView* VykImgWnd::Gallery()
{
    if (!gallery_)
        if (auto* splitter = qobject_cast<QSplitter*>(parentWidget()); splitter && splitter->count() > 1)
            gallery_ = dynamic_cast<CPicGalleryView*>(splitter->widget(1));
    return gallery_;
}

bool VykImgWnd::ShowGallery(bool report)
{
    const bool found = gallery_ != nullptr;
    CPicGalleryView* gallery = Gallery();
    if (!gallery || !cmdProc_)
        return true;
    if (found)
        gallery->ClearSelection();
    gallery->SetParentNotification(this);
    gallery->SetFolder(cmdProc_->GetPicturesPath());
    gallery->mode = 1;
    // An empty folder's scan leaves no entry, so the reload also clears what was shown before.
    const bool images = gallery->ScanFolder();
    gallery->Reload();
    gallery->Refresh(0);
    if (!images && report)
        ShowPrompt({LoadAppString(kNoGalleryImages)});
    return true;
}

void VykImgWnd::OnSelectPic(int index)
{
    if (CPicGalleryView* gallery = Gallery())
        gallery->OpenItem(index);
}

bool VykImgWnd::ConfirmDelete(const std::string&)
{
    return ShowPrompt({LoadAppString(kConfirmDelete), PromptButtons::YesNo, PromptIcon::Question}) == kPromptYes;
}

bool VykImgWnd::OnRenamePic(int index, const std::string&)
{
    CPicGalleryView* gallery = Gallery();
    GalleryItem* item = gallery ? gallery->GetItem(index) : nullptr;
    if (!item || !item->access)
        return false;
    const std::string oldPath = item->access->GetName();
    std::string path = oldPath;
    bool result = true;
    if (ShowPrompt({LoadAppString(kConfirmRename), PromptButtons::YesNo, PromptIcon::Question}) == kPromptYes) {
        // The label names a file in the entry's own folder only, and never one that exists.
        const std::string newPath = NewPathFor(oldPath, gallery->GetLabel(index));
        const int error = newPath.empty() ? EINVAL : vyk::platform::renameNoReplace(oldPath, newPath);
        if (error == 0) {
            path = newPath;
            // The overlay side file goes with its image.
            if (std::error_code ec; fs::exists(oldPath + ".xml", ec))
                vyk::platform::renameNoReplace(oldPath + ".xml", newPath + ".xml");
            C42Log& log = C42Log::GetInstance();
            log.Write(FormatText("OnRenamePic():                renamed img '%s'...", oldPath.c_str()), LOG_INFO,
                      C42Log::kAllDetailBits);
            log.Write(FormatText("                              ...as '%s'", newPath.c_str()), LOG_INFO,
                      C42Log::kAllDetailBits);
        } else {
            const std::string reason = RenameReason(error);
            ShowPrompt({LoadAppString(kRenameFailed) + "\n" + reason, PromptButtons::Ok, PromptIcon::Error});
            C42Log::GetInstance().Write(FormatText("OnRenamePic():                ## failed (%s) ##", reason.c_str()),
                                        LOG_ERROR, C42Log::kAllDetailBits);
            result = false;
        }
    }
    // A failed rename leaves the entry on the file it still names.
    item->access->SetName(path);
    gallery->SetLabel(index, fs::path(path).stem().string());
    if (CImgListEntry* entry = gallery->List().AtPosition(index))
        entry->name = fs::path(path).stem().string();
    return result;
}
