#include "app/pages/DeptarisPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/NameCharacters.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/StackCaption.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/FilePath.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

enum Text : int {
    kTransferFailed = 57,
    kComputeFailed = 58,
    kSaveLast = 59,
    kUndoFailed = 60,
    kCaptureOnLoaded = 62,
    kLoadInCapture = 63,
    kSavingError = 604,
    kInvalidName = 680,
    kSaveResult = 5021,
    kReadyText = 5524,
    kCaptureNext = 5522,
    kLoadNext = 5523,
    kWorkingText = 5525,
    kPleaseStart = 5526,
    kClickStart = 5527,
    kWrongResolution = 5528,
    kNoTiff16 = 5529,
    kNotCreated = 5530,
    kReduceDistance = 5531,
};

constexpr std::uint32_t kLampIdle = 64250;
constexpr std::uint32_t kLampReady = 64000;
constexpr std::uint32_t kLampWorking = 250;
constexpr int kTiff16 = 2;
constexpr int kResultBuffer = 6;
constexpr int kCaptureBuffer = 5;
constexpr int kImageWindow = 1;

// The capture and live modes a camera type stacks with, and the hint that names them.
struct ResolutionPair {
    int capture;
    int live;
    const char* hint;
};

const ResolutionPair* RequiredPair(int type)
{
    static const ResolutionPair kPairs[] = {
        {3, 9, "\n\nCapture: 2080 x 1542 HQ, Live: 692 x 514 (progressive)"},
        {12, 10, "\n\nCapture: 2580 x 1944 HQ, Live: 1290 x 972 (progressive)"},
        {23, 21, "\n\nCapture: 1360 x 1024 HQ, Live: 1360 x 1024"},
        {32, 32, "\n\nCapture: 1360 x 1024, Live: 1360 x 1024"},
        {39, 40, "\n\nCapture: 2048 x 1536 QXGA, Live: 1024 x 768 2x Bin"},
        {48, 43, "\n\nCapture: 3072 x 2300 Shut, Live: 1228 x 920 HFRM"},
        {50, 50, "\n\nCapture: 1280 x 1024 SXGA, Live: 1280 x 1024 SXGA"},
        {54, 54, "\n\nCapture: 1280 x 1024 SXGA, Live: 1280 x 1024 SXGA"},
        {58, 61, "\n\nCapture: 2048 x 1536 QXGA, Live: 1024 x 768 XGA"},
        {66, 73, "\n\nCapture: 2592 x 1944, Live: 1296 x 972 2x Bin"},
        {75, 82, "\n\nCapture: 2592 x 1944, Live: 1296 x 972 2x Bin"},
        {84, 84, "\n\nCapture: 768 x 576, Live: 768 x 576"},
        {86, 86, "\n\nCapture: 768 x 576, Live: 768 x 576"},
        {88, 88, "\n\nCapture: 1360 x 1024, Live: 1360 x 1024"},
        {96, 96, "\n\nCapture: 1360 x 1024, Live: 1360 x 1024"},
        {104, 105, "\n\nCapture: 2080 x 1542, Live: 688 x 512 (progressive)"},
        {111, 113, "\n\nCapture: 2580 x 1944, Live: 1290 x 972 (progressive)"},
    };
    // Camera types 3..27 to their pair.
    static const int kPairOfType[] = {0, 1, 2, 3, 2, 2, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 15, 16};
    if (type < 3 || type > 27)
        return nullptr;
    return &kPairs[kPairOfType[type - 3]];
}

void Log(const std::string& text, int level)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

void Say(int id)
{
    ShowPrompt({LoadAppString(id), PromptButtons::Ok, PromptIcon::Warning});
}

std::string FileNameOf(const std::string& path)
{
    FilePath file;
    file.SetPath(path);
    return file.GetFileName();
}

bool SamePath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

PrefSettingsVariant& Preset(VykPreferences& preferences)
{
    return preferences.settingsVariants[static_cast<std::size_t>(std::clamp(preferences.settingsVariant, 0, 2))];
}

} // namespace

DeptarisPresenter::DeptarisPresenter(VykCmdProcIF* cmdProc, const DeptarisCalls& calls)
    : cmdProc_(cmdProc), calls_(calls)
{
}

DeptarisPresenter::~DeptarisPresenter()
{
    if (state > kNoSession)
        EndSession();
}

bool DeptarisPresenter::HasRefusedCharacter(std::string_view name)
{
    return HasRefusedNameCharacter(name, true);
}

void DeptarisPresenter::OnStart()
{
    const int capture = cmdProc_->GetCaptureRes();
    const int live = cmdProc_->GetLiveRes();
    const VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const int type = camCtrl ? camCtrl->GetCamTypeId() : 0;
    std::string text = LoadAppString(kWrongResolution);
    const ResolutionPair* pair = RequiredPair(type);
    if (!pair) {
        ShowPrompt({text, PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    if (capture != pair->capture || live != pair->live) {
        ShowPrompt({text + pair->hint, PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    if (cmdProc_->GetSaveFormat() == kTiff16) {
        Say(kNoTiff16);
        return;
    }
    StartSession();
}

bool DeptarisPresenter::StartSession()
{
    if (state > kNoSession)
        return false;
    auto session = std::make_unique<DeptarisSession>(calls_);
    if (session->handle == 0)
        session->lastError = calls_.init(&session->handle);
    if (session->handle == 0 || session->lastError != 0)
        return false;
    session_ = std::move(session);
    DeptarisSession::SetProgressBar(progressBar_);
    if (cmdProc_->IsAutoExposureAllowed())
        cmdProc_->SetContinuousAutoExposure(false);
    savedDisplay_ = cmdProc_->IsDisplayAfterCapture();
    cmdProc_->SetDisplayAfterCapture(false);
    cmdProc_->SetToolActive(true);
    cmdProc_->SetFocusStackMode(true);
    cmdProc_->StartLive(false);

    VykPreferences& preferences = cmdProc_->GetPreferences();
    const PrefSettingsVariant& preset = Preset(preferences);
    const DpHandle handle = session_->handle;
    const double quality = preset.factor;
    const double gain = preset.limit;
    const auto catchX = static_cast<uint32_t>(preset.values[1]);
    const auto catchY = static_cast<uint32_t>(preset.values[2]);
    const auto filter = static_cast<uint32_t>(preset.values[0]);
    session_->lastError = calls_.setValue(handle, ALIGNMENTQUAL, dtDOUBLE, &quality);
    session_->lastError = calls_.setValue(handle, WEIGHTGAIN, dtDOUBLE, &gain);
    session_->lastError = calls_.setValue(handle, CATCHRANGEX, dtUINT32, &catchX);
    session_->lastError = calls_.setValue(handle, CATCHRANGEY, dtUINT32, &catchY);
    session_->lastError = calls_.setValue(handle, FILTER_SIZE, dtUINT32, &filter);
    session_->cutBorder = preferences.focusStackFlags[0];
    if (mode == kCapture || mode == kLoad) {
        ClearFolder({});
        CreateSessionFolder();
    }
    state = kReady;
    mode = kCapture;
    UpdateControls();
    if (auto* window = dynamic_cast<ImageWindowIF*>(cmdProc_->GetWnd(kImageWindow, false))) {
        window->EndShapeDrawing();
        window->SetStretch(true);
        window->RecalcView();
    }
    RepaintImageWindow();
    return true;
}

std::string DeptarisPresenter::SessionFolder() const
{
    return targetPath + sessionName + "/";
}

bool DeptarisPresenter::CreateSessionFolder()
{
    targetPath = cmdProc_->GetPicturesPath();
    // Only below a real capture folder, never below whatever the current folder is.
    if (targetPath.empty() || targetPath.front() != '/')
        return false;
    if (targetPath.back() != '/')
        targetPath += '/';
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    sessionName = FormatText("%s%02d%02d%02d_%02d%02d%02d", cmdProc_->GetStackFileRoot(), local.tm_year % 100,
                             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::error_code error;
    createdFolder_ = std::filesystem::create_directory(SessionFolder(), error);
    if (error)
        return false;
    cmdProc_->SetCaptureFolder(SessionFolder(), false);
    return true;
}

void DeptarisPresenter::ClearFolder(const std::vector<std::string>& images)
{
    if (sessionName.empty())
        return;
    const std::filesystem::path folder = SessionFolder();
    // Only the session's own images go: a folder that existed before keeps its other files.
    std::error_code error;
    for (const std::string& path : images)
        if (std::filesystem::path(path).parent_path() == folder.parent_path())
            std::filesystem::remove(path, error);
    sessionName.clear();
    cmdProc_->SetCaptureFolder(targetPath, false);
    if (!createdFolder_)
        return;
    createdFolder_ = false;
    if (std::filesystem::remove(folder, error) && !error) {
        Log("CPropertyDeptaris::ClearFolder():              empty folder deleted", LOG_INFO);
        return;
    }
    if (error == std::errc::directory_not_empty)
        Log("CPropertyDeptaris::ClearFolder():              folder NOT deleted->No empty.", LOG_WARNING);
    else if (error == std::errc::no_such_file_or_directory || !error)
        Log("CPropertyDeptaris::ClearFolder():              empty folder NOT deleted->Path is invalid.", LOG_WARNING);
    else if (error == std::errc::permission_denied)
        Log("CPropertyDeptaris::ClearFolder():              empty folder NOT deleted->Opened handle", LOG_WARNING);
}

bool DeptarisPresenter::EndSession()
{
    if (state > kNoSession) {
        if (unsaved) {
            const int answer =
                ShowPrompt({LoadAppString(kSaveResult), PromptButtons::YesNoCancel, PromptIcon::Question});
            if (answer == kPromptCancel)
                return false;
            if (answer == kPromptYes && !SaveResult(*cmdProc_->GetImg(kResultBuffer))) {
                // The result would be lost with the session folder: keep both.
                Say(kSavingError);
                return false;
            }
        }
        if (detailCapture_) {
            detailCapture_ = false;
            cmdProc_->SetFocusStackCapture(0);
        }
        if (cmdProc_->IsDetailShown())
            cmdProc_->EnableDetail(0);
        cmdProc_->ClearFocusStackMode();
        // The session's image paths are still needed to clear its folder.
        const std::vector<std::string> images = session_ ? session_->imagePaths : std::vector<std::string>();
        if (session_)
            session_->Reset();
        session_.reset();
        resultFiles.clear();
        ClearFolder(images);
        DeptarisSession::SetProgressBar(nullptr);
        state = kNoSession;
        mode = kNotChosen;
        unsaved = false;
        if (VykImg* result = cmdProc_->GetImg(kResultBuffer))
            result->FreePlanes();
        if (savedDisplay_)
            cmdProc_->SetDisplayAfterCapture(true);
        cmdProc_->SetToolActive(false);
        cmdProc_->SetFocusStackMode(false);
    }
    UpdateControls();
    return true;
}

int DeptarisPresenter::CheckAction(int type, const std::string& path)
{
    if (type == kCaptureAction) {
        if (mode == kLoad) {
            Say(kCaptureOnLoaded);
            return 1;
        }
        if (mode == kCapture && state == kReady)
            state = kWorking;
        UpdateStatus();
        return 0;
    }
    if (type == kLoadAction) {
        if (IsSessionImage(path) || IsResultImage(path))
            return 0;
        if (mode == kCapture) {
            Say(kLoadInCapture);
            return 2;
        }
        if (mode == kLoad && state == kReady)
            state = kWorking;
        UpdateStatus();
        return 0;
    }
    return 0;
}

bool DeptarisPresenter::IsSessionImage(const std::string& path)
{
    if (state <= kNoSession || !session_ || session_->ImageCount() < 1)
        return false;
    FilePath file;
    for (int i = 0; session_->GetImagePath(i, &file); ++i)
        if (SamePath(file.GetFullPath(), path))
            return true;
    session_->lastError = 0;
    return false;
}

bool DeptarisPresenter::IsResultImage(const std::string& path) const
{
    return state > kNoSession && std::any_of(resultFiles.begin(), resultFiles.end(),
                                             [&path](const std::string& file) { return SamePath(file, path); });
}

intptr_t DeptarisPresenter::OnCaptureDone(int outcome, const std::string& file)
{
    if (file.empty() || !session_) {
        Say(kTransferFailed);
        return 0;
    }
    Log("OnCaptureDone():              DP => load image into DP-tool", LOG_INFO);
    if (!session_->LoadImage(file) || outcome != 1) {
        Say(kTransferFailed);
        return 0;
    }
    Log("OnCaptureDone():              DP => call 'Compute()'...", LOG_INFO);
    const bool computed = ComputeResult();
    Log("OnCaptureDone():              DP => ...'Compute()' done", LOG_INFO);
    if (computed) {
        if (session_ && session_->ImageCount() > 1)
            unsaved = true;
        state = kReady;
        UpdateControls();
    } else {
        RepaintImageWindow();
    }
    return 0;
}

intptr_t DeptarisPresenter::OnLoadDone(const std::string& file)
{
    if (!session_ || mode != kLoad || state != kWorking)
        return 0;
    if (!session_->LoadImage(file)) {
        Say(kTransferFailed);
        return 0;
    }
    Log("OnLoadDone():                 DP => call 'Compute()'...", LOG_INFO);
    const bool computed = ComputeResult();
    Log("OnLoadDone():                 DP => ...'Compute()' done", LOG_INFO);
    if (computed) {
        state = kReady;
        if (session_ && session_->ImageCount() > 1)
            unsaved = true;
    }
    UpdateControls();
    return 0;
}

void DeptarisPresenter::ShowResult(VykImg* target)
{
    RefreshImageList(false);
    target->UpdateBitmap();
    RepaintImageWindow();
}

bool DeptarisPresenter::ComputeResult()
{
    VykImg* target = cmdProc_->GetImg(kResultBuffer);
    if (session_->Compute(target)) {
        lastGood_.Copy(*target);
        ShowResult(target);
        return true;
    }
    const int error = session_->lastError;
    session_->lastError = 0;
    const int count = session_->ImageCount();
    if (error == DeptarisSession::kTooFewImages) {
        if (count != 1)
            return false;
        VykImg first;
        if (!first.Read(session_->lastImagePath) || !first.IsValid()) {
            Say(kTransferFailed);
            return false;
        }
        target->Copy(first);
        ShowResult(target);
        return true;
    }
    std::string text = error == ALIGNMENTFAILURE
                           ? FormatText("%s \n %s", LoadAppString(kNotCreated), LoadAppString(kReduceDistance))
                           : LoadAppString(kComputeFailed);
    if (count <= 2) {
        ShowPrompt({text, PromptButtons::Ok, PromptIcon::Warning});
    } else {
        text += "\n" + LoadAppString(kComputeFailed) + "\n" + LoadAppString(kSaveLast);
        if (ShowPrompt({text, PromptButtons::YesNo, PromptIcon::Question}) == kPromptYes) {
            SaveResult(lastGood_);
            target->Copy(lastGood_);
        }
    }
    unsaved = false;
    EndSession();
    return false;
}

bool DeptarisPresenter::SaveResult(VykImg& image)
{
    const int preset = cmdProc_->GetColorPreset();
    if (preset == 0 || preset == 2)
        image.ComputeLuminance();
    VykImg* capture = cmdProc_->GetImg(kCaptureBuffer);
    bool stored = false;
    const std::string remembered = cmdProc_->GetPicturesPath();
    if (capture && capture->Copy(image)) {
        cmdProc_->SetCaptureFolder(targetPath, true);
        stored = cmdProc_->SaveImageFile(capture, nullptr) == 1;
        if (stored) {
            resultFiles.push_back(cmdProc_->GetImageFileName());
            RefreshResultList(false);
            if (cmdProc_->IsGalleryShown())
                cmdProc_->ShowGallery(true, true);
            unsaved = false;
        }
        cmdProc_->SetCaptureFolder(remembered, true);
    }
    UpdateControls();
    return stored;
}

void DeptarisPresenter::OnSave()
{
    if (state > kNoSession && unsaved && !SaveResult(*cmdProc_->GetImg(kResultBuffer)))
        Say(kSavingError);
}

void DeptarisPresenter::OnUndo()
{
    if (state == kNoSession || !session_ || session_->ImageCount() < 2)
        return;
    VykImg* target = cmdProc_->GetImg(kResultBuffer);
    if (session_->UndoLastImage(target)) {
        unsaved = true;
        target->UpdateBitmap();
        RefreshImageList(true);
        RepaintImageWindow();
        return;
    }
    Say(kUndoFailed);
    EndSession();
}

intptr_t DeptarisPresenter::SyncSessionMode(int inside)
{
    if (state > kNoSession && cmdProc_->IsDetailShown() && !busy_) {
        busy_ = true;
        if (inside == 1 && !detailCapture_) {
            detailCapture_ = true;
            cmdProc_->SetFocusStackCapture(1);
        } else if (inside == 0 && detailCapture_) {
            detailCapture_ = false;
            cmdProc_->SetFocusStackCapture(0);
        }
        UpdateStatus();
        busy_ = false;
    }
    return 0;
}

void DeptarisPresenter::RefreshImageList(bool all)
{
    if (!session_)
        return;
    if (all || session_->imagePaths.empty())
        view_.images.clear();
    if (all) {
        for (const std::string& path : session_->imagePaths)
            view_.images.push_back(FileNameOf(path));
    } else if (!session_->imagePaths.empty()) {
        view_.images.push_back(FileNameOf(session_->imagePaths.back()));
    }
    view_.imageSelection = static_cast<int>(view_.images.size()) - 1;
    view_.nextEnabled = false;
    view_.previousEnabled = session_->ImageCount() >= 2;
}

void DeptarisPresenter::RefreshResultList(bool all)
{
    if (!session_)
        return;
    if (all || resultFiles.empty())
        view_.results.clear();
    if (all) {
        for (const std::string& path : resultFiles)
            view_.results.push_back(FileNameOf(path));
    } else if (!resultFiles.empty()) {
        view_.results.push_back(FileNameOf(resultFiles.back()));
    }
    view_.resultSelection = static_cast<int>(view_.results.size()) - 1;
}

void DeptarisPresenter::UpdateControls()
{
    if (!session_) {
        view_.images.clear();
        view_.results.clear();
        view_.imageSelection = view_.resultSelection = -1;
        view_.previousEnabled = view_.nextEnabled = false;
    }
    RefreshImageList(true);
    RefreshResultList(true);
    UpdateStatus();
    view_.startEnabled = state <= kNoSession;
    view_.doneEnabled = state > kNoSession;
    view_.saveEnabled = state > kNoSession && unsaved;
    view_.sessionControlsEnabled = state > kNoSession;
    view_.nameReadOnly = state > kNoSession;
    if (state <= kNoSession) {
        view_.nameLabel = "Session base name:";
        view_.nameText = cmdProc_->GetStackFileRoot();
    } else if (mode == kCapture) {
        view_.nameLabel = "Running session's completed name:";
        view_.nameText = sessionName;
    } else {
        view_.nameLabel = "Running session's target path:";
        view_.nameText = cmdProc_->GetPicturesPath();
    }
    view_.cutBorder = cmdProc_->GetPreferences().focusStackFlags[0];
}

void DeptarisPresenter::UpdateStatus()
{
    if (state <= kNoSession) {
        view_.configurationEnabled = true;
        view_.statusText = LoadAppString(kClickStart);
        view_.lampColour = kLampIdle;
    } else {
        view_.configurationEnabled = false;
        if (state == kReady)
            view_.statusText = mode == kCapture ? FormatText("%s %s", LoadAppString(kReadyText), LoadAppString(kCaptureNext))
                               : mode == kLoad ? FormatText("%s %s", LoadAppString(kReadyText), LoadAppString(kLoadNext))
                                               : std::string("???");
        else if (state == kWorking)
            view_.statusText = LoadAppString(kWorkingText);
        else
            view_.statusText = LoadAppString(kPleaseStart);
        view_.lampColour = state == kReady ? kLampReady : state == kWorking ? kLampWorking : kLampIdle;
        if (mode == kCapture)
            cmdProc_->PostMsg(kImageWindow, WM_IMG_STATUS, 0, 0);
    }
    if (mode == kNotChosen)
        mode = cmdProc_->IsLive() ? kCapture : kLoad;
    view_.captureRadio = mode == kCapture;
}

int DeptarisPresenter::GetStatusTextId(int type)
{
    if (!session_ || state <= kNoSession || (type != 1 && type != 2))
        return -1;
    return StackCaptionTextId(type, cmdProc_->IsLive(), type == 2 ? session_->ImageCount() : 0);
}

void DeptarisPresenter::OnSelectImage(int index)
{
    if (session_ && index >= 0 && index < static_cast<int>(session_->imagePaths.size()))
        cmdProc_->LoadImageFile(session_->imagePaths[static_cast<std::size_t>(index)]);
}

void DeptarisPresenter::OnSelectResult(int index)
{
    if (index >= 0 && index < static_cast<int>(resultFiles.size()))
        cmdProc_->LoadImageFile(resultFiles[static_cast<std::size_t>(index)]);
}

void DeptarisPresenter::OnPreviousImage()
{
    if (session_ && view_.imageSelection > 0 &&
        cmdProc_->LoadImageFile(session_->imagePaths[static_cast<std::size_t>(view_.imageSelection - 1)]))
        --view_.imageSelection;
    view_.previousEnabled = view_.imageSelection > 0;
    view_.nextEnabled = view_.imageSelection < static_cast<int>(view_.images.size()) - 1;
}

void DeptarisPresenter::OnNextImage()
{
    const int next = view_.imageSelection + 1;
    if (session_ && next > 0 && next < static_cast<int>(session_->imagePaths.size()) &&
        cmdProc_->LoadImageFile(session_->imagePaths[static_cast<std::size_t>(next)]))
        view_.imageSelection = next;
    view_.previousEnabled = view_.imageSelection > 0;
    view_.nextEnabled = view_.imageSelection < static_cast<int>(view_.images.size()) - 1;
}

void DeptarisPresenter::OnSelectPreset(int index)
{
    cmdProc_->GetPreferences().settingsVariant = std::clamp(index, 0, 2);
}

void DeptarisPresenter::OnStatusColor(int index)
{
    cmdProc_->SetStatusTextColor(index);
}

void DeptarisPresenter::OnCutBorder(bool on)
{
    cmdProc_->GetPreferences().focusStackFlags[0] = on;
    view_.cutBorder = on;
}

void DeptarisPresenter::OnMode(int chosen)
{
    mode = chosen == kLoad ? kLoad : kCapture;
    view_.captureRadio = mode == kCapture;
    UpdateStatus();
}

bool DeptarisPresenter::OnSessionBaseName(const std::string& text)
{
    if (state > kNoSession)
        return true;
    if (HasRefusedCharacter(text)) {
        Say(kInvalidName);
        view_.nameText = cmdProc_->GetStackFileRoot();
        return false;
    }
    cmdProc_->SetStackFileRoot(text);
    view_.nameText = text;
    return true;
}

void DeptarisPresenter::OnResultBaseName(const std::string& text)
{
    cmdProc_->SetResultFileRoot(text);
}

void DeptarisPresenter::RepaintImageWindow()
{
    if (auto* window = qobject_cast<QWidget*>(cmdProc_->GetWnd(kImageWindow, false)))
        window->update();
}
