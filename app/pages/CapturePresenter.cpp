#include "app/pages/CapturePresenter.h"

#include "app/dialogs/NameCharacters.h"
#include "app/camera/VykCamCtrl.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/pages/ResModeNames.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int IDS_FILE_NAME_CONFLICT = 522;
constexpr int IDS_SELECT_TARGET_FOLDER = 539;
constexpr int IDS_INVALID_NAME_CHARACTER = 680;
constexpr int IDS_CREATE_FOLDER = 5031;
constexpr int IDS_FILE_EXISTS = 5032;
constexpr int IDS_FOLDER_NOT_CREATED = 5033;
constexpr int IDS_FORMAT_TEXTS = 51;
constexpr int kStatusNameEmpty = 1;
constexpr int kStatusReady = 2;

// The format list by save-format index: name and resource text 51 + index.
constexpr const char* kFormatNames[] = {"BMP", "TIFF", "TIFF", "JPEG", "JPEG", "JPEG"};

void Say(int id, PromptButtons buttons = PromptButtons::Ok, PromptIcon icon = PromptIcon::Warning, int* answer = nullptr)
{
    const int pressed = ShowPrompt({LoadAppString(id), buttons, icon});
    if (answer)
        *answer = pressed;
}

void Log(const char* text)
{
    C42Log::GetInstance().Write(text, LOG_WARNING, C42Log::kAllDetailBits);
}

int CamTypeOf(VykCmdProcIF* cmdProc)
{
    const VykCamCtrl* camCtrl = cmdProc->GetCamCtrl();
    return camCtrl ? camCtrl->GetCamTypeId() : 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool CapturePresenter::HasRefusedCharacter(std::string_view root)
{
    return HasRefusedNameCharacter(root, false);
}

void CapturePresenter::OnInitDialog()
{
    if (!cmdProc_)
        return;
    view_.twainMode = cmdProc_->IsTwainMode();
    if (view_.twainMode)
        view_.closeTwain = cmdProc_->GetCaptureDialogFlag();
    view_.formats.clear();
    for (int index = 0; index < static_cast<int>(std::size(kFormatNames)); ++index)
        view_.formats.push_back(std::string(kFormatNames[index]) + " (" + LoadAppString(IDS_FORMAT_TEXTS + index) + ")");
    view_.format = cmdProc_->GetSaveFormat();
    OnNewData();
}

void CapturePresenter::OnNewData()
{
    if (!cmdProc_)
        return;
    const int count = cmdProc_->GetSavedFileCount();
    if (count > 0) {
        view_.sessionImages.clear();
        for (int index = 0; index < count; ++index)
            view_.sessionImages.push_back(cmdProc_->GetSavedFileName(index));
        view_.sessionSelection = count - 1;
    }
    UpdateResmodeLists();
    RefreshFolders();
    nameText_ = cmdProc_->GetProjectFolder();
    SelectOrInsert(view_.names, nameText_);
    view_.nextIndex = cmdProc_->GetNextImageIndex() + 1;

    const int camType = CamTypeOf(cmdProc_);
    view_.captureSelection = ResModeNames::IndexOfKey(ResModeNames::CaptureTable(camType), cmdProc_->GetCaptureRes());
    view_.liveSelection = ResModeNames::IndexOfKey(ResModeNames::LiveTable(camType), cmdProc_->GetLiveRes());
    if (cmdProc_->IsCamReady() && ResModeNames::CaptureTable(camType).empty())
        Log("OnNewData():                  ## camera not supported ##");

    view_.showAfterCapture = cmdProc_->IsDisplayAfterCapture();
    view_.closeTwain = cmdProc_->GetCaptureDialogFlag();
    view_.fitToWindow = cmdProc_->IsOverlayMergeEnabled();
    rememberedChoice_ = cmdProc_->GetCaptureDoneChoice();
    view_.promptShown = rememberedChoice_ > 0;
    view_.promptChecked = false;
    view_.sceneCaptureOff = !cmdProc_->IsFluorSceneMode();
    // Without session images the list keeps its last entries, disabled.
    view_.sessionEnabled = count > 0 && view_.sceneCaptureOff;
}

void CapturePresenter::UpdateResmodeLists()
{
    view_.captureRes.clear();
    view_.liveRes.clear();
    if (cmdProc_ && cmdProc_->IsCamReady())
        ResModeNames::Fill(CamTypeOf(cmdProc_), true, view_.captureRes, view_.liveRes);
}

void CapturePresenter::OnCaptureRes(int index)
{
    const auto table = ResModeNames::CaptureTable(CamTypeOf(cmdProc_));
    if (table.empty()) {
        Log("OnCbnSelchangeComboCaptureRes(): ## camera not supported ##");
        return;
    }
    const int key = ResModeNames::KeyOfIndex(table, index);
    if (key <= 0)
        return;
    view_.captureSelection = index;
    cmdProc_->SetCaptureRes(key);
}

void CapturePresenter::OnLiveRes(int index)
{
    const auto table = ResModeNames::LiveTable(CamTypeOf(cmdProc_));
    if (table.empty()) {
        Log("OnCbnSelchangeComboLiveRes(): ## camera not supported ##");
        return;
    }
    const int key = ResModeNames::KeyOfIndex(table, index);
    if (key < 0)
        return;
    view_.liveSelection = index;
    // A refused mode: show the one that is really set.
    if (!cmdProc_->SetLiveRes(key))
        OnNewData();
}

void CapturePresenter::SelectOrInsert(EditList& list, const std::string& text) const
{
    const auto found = std::find(list.entries.begin(), list.entries.end(), text);
    if (found != list.entries.end()) {
        list.selection = static_cast<int>(found - list.entries.begin());
    } else if (!text.empty()) {
        list.entries.insert(list.entries.begin(), text);
        list.selection = 0;
    } else {
        list.selection = -1;
    }
    list.text = text;
}

void CapturePresenter::RefreshFolders()
{
    fields_.folderText = cmdProc_->GetPicturesPath();
    SelectOrInsert(view_.folders, fields_.folderText);
}

void CapturePresenter::OnFolderTyped(const std::string& text)
{
    view_.folders.text = text;
    fields_.folderChanged = true;
}

void CapturePresenter::OnFolderHighlighted(int index)
{
    folderChosen_ = true;
    folderHighlight_ = index;
}

void CapturePresenter::OnFolderSelected(int index)
{
    folderChosen_ = false;
    if (!cmdProc_ || index < 0 || index >= static_cast<int>(view_.folders.entries.size()))
        return;
    const std::string text = view_.folders.entries[index];
    if (text != fields_.folderText)
        cmdProc_->SetCaptureFolder(text, true);
    RefreshFolders();
}

void CapturePresenter::OnFolderKillFocus()
{
    if (!fields_.folderChanged || !cmdProc_)
        return;
    fields_.folderChanged = false;
    ApplyTypedFolder();
    // What is in force now, the new folder or the previous one.
    RefreshFolders();
}

// Only absolute folders are taken: a relative one would name a folder below whatever the
// current folder happens to be.
bool CapturePresenter::ApplyTypedFolder()
{
    const std::string text = view_.folders.text;
    const fs::path folder(text);
    if (text.empty())
        return false;
    std::error_code ec;
    if (folder.is_absolute() && fs::is_directory(folder, ec))
        return cmdProc_->SetCaptureFolder(text, true);
    int answer = kPromptNone;
    Say(IDS_CREATE_FOLDER, PromptButtons::YesNo, PromptIcon::Question, &answer);
    if (answer != kPromptYes)
        return false;
    if (folder.is_absolute() && fs::create_directory(folder, ec) && !ec)
        return cmdProc_->SetCaptureFolder(text, false);
    const bool isFile = folder.is_absolute() && fs::exists(folder, ec) && !fs::is_directory(folder, ec);
    Say(isFile ? IDS_FILE_EXISTS : IDS_FOLDER_NOT_CREATED);
    return false;
}

void CapturePresenter::OnBrowseFolder(const FolderBrowser& browse)
{
    if (browsing_ || !cmdProc_)
        return;
    browsing_ = true;
    const bool live = cmdProc_->IsLive();
    if (live)
        cmdProc_->StopLive(true);
    std::string chosen = browse(LoadAppString(IDS_SELECT_TARGET_FOLDER));
    if (live)
        cmdProc_->StartLive(false);
    browsing_ = false;
    if (chosen.empty())
        return;
    if (chosen.back() != '/')
        chosen += '/';
    if (chosen == fields_.folderText)
        return;
    fields_.folderText = chosen;
    cmdProc_->SetCaptureFolder(chosen, true);
    SelectOrInsert(view_.folders, chosen);
}

void CapturePresenter::OnNameTyped(const std::string& text)
{
    view_.names.text = text;
    nameTyped_ = true;
}

void CapturePresenter::OnNameHighlighted(int index)
{
    nameChosen_ = true;
    nameHighlight_ = index;
}

void CapturePresenter::OnNameSelected(int index)
{
    nameChosen_ = false;
    if (!cmdProc_ || index < 0 || index >= static_cast<int>(view_.names.entries.size()))
        return;
    nameText_ = view_.names.entries[index];
    cmdProc_->SetProjectFolder(nameText_);
    SelectOrInsert(view_.names, nameText_);
}

void CapturePresenter::OnNameKillFocus()
{
    if (!nameTyped_ || !cmdProc_)
        return;
    nameTyped_ = false;
    std::string text = view_.names.text;
    if (text.empty()) {
        cmdProc_->ShowStatusText(kStatusNameEmpty);
        text = cmdProc_->GetProjectFolder();
    } else if (HasRefusedCharacter(text)) {
        Say(IDS_INVALID_NAME_CHARACTER);
        text = cmdProc_->GetProjectFolder();
    } else {
        cmdProc_->ShowStatusText(kStatusReady);
        cmdProc_->SetProjectFolder(text);
    }
    nameText_ = text;
    SelectOrInsert(view_.names, text);
}

void CapturePresenter::OnCommitEdits()
{
    OnFolderKillFocus();
    OnNameKillFocus();
    if (folderChosen_)
        OnFolderSelected(folderHighlight_);
    if (nameChosen_)
        OnNameSelected(nameHighlight_);
}

void CapturePresenter::OnSessionImage(int index)
{
    if (!cmdProc_ || index < 0 || index >= static_cast<int>(view_.sessionImages.size()))
        return;
    const std::string& name = view_.sessionImages[index];
    view_.sessionSelection = index;
    const std::string path = cmdProc_->FindSavedPathByName(name);
    if (name.empty() || !EndsWith(path, name) || !cmdProc_->LoadImageFile(path)) {
        Say(IDS_FILE_NAME_CONFLICT);
        return;
    }
    if (CPropertyMeasure* measure = cmdProc_->GetMeasurePage())
        measure->OpenImage(path);
}

void CapturePresenter::OnFormat(int index)
{
    view_.format = index;
    cmdProc_->SetSaveFormatIndex(index);
}

void CapturePresenter::OnCloseTwain()
{
    view_.closeTwain = !view_.closeTwain;
    cmdProc_->SetCaptureDialogFlag(view_.closeTwain);
}

void CapturePresenter::OnAutoSave()
{
    fields_.autoSave = !fields_.autoSave;
    cmdProc_->SetAutoSave(fields_.autoSave);
}

void CapturePresenter::OnShowAfterCapture()
{
    view_.showAfterCapture = !view_.showAfterCapture;
    cmdProc_->SetDisplayAfterCapture(view_.showAfterCapture);
}

void CapturePresenter::OnFitToWindow()
{
    view_.fitToWindow = !view_.fitToWindow;
    cmdProc_->SetOverlayMergeEnabled(view_.fitToWindow);
}

void CapturePresenter::OnPrompt(bool checked)
{
    view_.promptChecked = checked;
    cmdProc_->SetCaptureDoneChoice(checked ? 0 : rememberedChoice_);
}

void CapturePresenter::OnSetNextIndex(int nextIndex)
{
    view_.nextIndex = nextIndex;
    cmdProc_->SetNextImageIndex(nextIndex - 1);
}

void CapturePresenter::OnMirrotate(const MirrotateRunner& run)
{
    const MirrotateResult result = run();
    if (!result.allowed || !cmdProc_)
        return;
    cmdProc_->SetColorMode(result.accepted ? static_cast<unsigned>(result.mirror + (16 << result.rotation))
                                           : static_cast<unsigned>(result.orientationAtOpen));
}
