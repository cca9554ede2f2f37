// The side file of the image's overlay and the saves with the overlay merged into the image.
#include "app/image/VykImg.h"
#include "app/measure/FormManager.h"
#include "app/measure/MeasureHostIF.h"
#include "app/measure/MeasurePageModel.h"
#include "app/measure/OverlayWindow.h"
#include "app/shell/CmdProcRecords.h"
#include "app/util/C42Log.h"
#include "app/util/FileChecks.h"
#include "app/util/StringLookup.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"

#include <filesystem>

namespace {

// Keeps an image's overlay in a side file named after the image plus ".xml", and writes images
// with the overlay drawn in. OpenImage detaches the old overlay and loads the new side file, while
// the save and sync methods write or delete it. For merged saves, BeginMerge fills the host's
// merge state, MergeImageAndSave adds the chosen name and saves, and EndAllModes acts once that
// state is marked merged. `imagePath_` ties both halves together, as it decides which side file is
// meant.
constexpr int kNoImageString = 530;
constexpr int kUnknownTypeString = 588;
constexpr int kOverlayModifiedString = 589;
constexpr int kOverlayEmptyString = 592;
constexpr int kXmlFilterString = 593;

void RemoveFile(const std::string& path)
{
    // The error code overload does not throw, and a file that does not exist is no error, so
    // callers need not check first.
    std::error_code error;
    std::filesystem::remove(path, error);
}

// The name and extension without the folder.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& lowered, const char* ending)
{
    const std::string_view e(ending);
    // `ending` must be lower case like the name. The size test comes first because the subtraction
    // would wrap around for a name shorter than the ending.
    return lowered.size() >= e.size() && lowered.compare(lowered.size() - e.size(), e.size(), e) == 0;
}

int Ask(int stringId, const std::string& argument)
{
    return ShowPrompt({FormatWithText(LoadAppString(stringId), argument), PromptButtons::YesNo, PromptIcon::Question});
}

} // namespace

void MeasurePageModel::OpenImage(const std::string& path)
{
    // Detaches without the save question, so callers who want changes kept must ask before opening
    // the next image.
    DetachFromImage(false);
    if (!HasWindow())
        host_->ActivatePage(false);
    imagePath_ = path;
    if (!manager_)
        return;
    bool loaded = false;
    if (std::string schema; GetConfigFilePath(2, schema)) {
        loaded = manager_->LoadOverlay(path + ".xml", schema);
        if (loaded) {
            SetMask(kPresetButton, kPresetStored, false);
            EnableByMask(kPresetButton);
        } else {
            // A missing or unreadable side file falls back to the default configuration. Without
            // the schema path neither is loaded.
            LoadDefaultConfig(true);
        }
    }
    const int flags = manager_->Flags();
    if (flags & FormManager::kShapesExist)
        SwitchShapeMode(true);
    // A scale that comes from the default configuration is not switched on; it has to be in the
    // loaded side file.
    if ((flags & FormManager::kScaleExists) && loaded)
        SwitchScaleMode(true);
    if (flags & FormManager::kAnnotationsExist)
        SwitchAnnotationMode(true);
}

void MeasurePageModel::AskSaveModifiedOverlay()
{
    if (!manager_ || (manager_->Flags() & FormManager::kModified) == 0 || imagePath_.empty())
        return;
    const std::string name = FileNameOf(imagePath_);
    const std::string sideFile = imagePath_ + ".xml";
    // Asks only when the image already has a side file: for "a.tif" that is "a.tif.xml". With
    // forms left, yes rewrites it; with none left, yes deletes it.
    if (!FileExists(sideFile))
        return;
    if (!manager_->Forms().empty()) {
        if (Ask(kOverlayModifiedString, name) == kPromptYes)
            SaveOverlayFile(imagePath_);
    } else if (Ask(kOverlayEmptyString, name) == kPromptYes) {
        RemoveFile(sideFile);
    }
}

// Returns 0 without a manager or when writing fails. A cancelled file dialog returns 1, so
// cancelling does not look like a failure. An empty `path` asks for a name and proposes the last
// one chosen.
int MeasurePageModel::SaveOverlayFile(const std::string& path)
{
    if (!manager_)
        return 0;
    std::string file;
    if (!path.empty()) {
        file = path + ".xml";
    } else if (std::optional<std::string> chosen = host_->AskSaveFileName(
                   lastOverlayFile_.empty() ? "Overlay.xml" : lastOverlayFile_, LoadAppString(kXmlFilterString), ".xml")) {
        file = *chosen;
        lastOverlayFile_ = file;
    }
    if (file.empty())
        return 1;
    return manager_->SaveOverlay(file) ? 1 : 0;
}

void MeasurePageModel::OnSaveOverlay()
{
    if (IsActiveOverlay())
        SaveOverlayFile({});
}

void MeasurePageModel::SyncOverlayFile(const std::string& savedPath)
{
    if (manager_ && !manager_->Forms().empty() && IsActiveOverlay())
        SaveOverlayFile(savedPath);
    else if (!savedPath.empty())
        RemoveFile(savedPath + ".xml");
}

void MeasurePageModel::EndAllModes()
{
    MergeState& state = host_->GetMergeState();
    if (!state.m_bMerged)
        return;
    if (host_->IsOverlaySaveEnabled()) {
        if (OverlayWindowIF* window = Window())
            window->SetModeBits(OverlayWindowIF::kMeasureMode | OverlayWindowIF::kScaleMode |
                                    OverlayWindowIF::kAnnotationMode,
                                false);
        if (manager_) {
            manager_->SetShapeMode(false);
            manager_->SetScaleMode(false);
            manager_->SetAnnotationMode(false);
        }
    }
    // From here on the page's image is the merged file, so later side-file work uses its name.
    imagePath_ = state.m_strMergeName;
}

bool MeasurePageModel::BeginMerge(const char* caller, bool mergeFlag)
{
    const bool stamps = IsAppOverlayReady();
    // Nothing to merge ends quietly, while forms that are present but hidden end with a message to
    // the user.
    if (!IsOverlayShown() && !stamps)
        return false;
    const std::string prefix = std::string(caller) + "()             ";
    if (!IsMeasuring() && !stamps) {
        host_->Log(prefix + "No visible overlay - skip saving", LOG_DETAIL);
        ShowPrompt({LoadAppString(kNoImageString), PromptButtons::Ok, PromptIcon::None});
        return false;
    }
    host_->Log(prefix + "visible overlay - merging", LOG_DETAIL);
    MergeState& state = host_->GetMergeState();
    const int shown = FormManager::kScaleExists | FormManager::kScaleShown;
    state.m_bMergeRequested = mergeFlag;
    state.m_bMerged = false;
    state.m_bMergeOption = manager_ && (manager_->Flags() & shown) == shown;
    // The state borrows the manager; the page keeps ownership.
    state.m_pFormManager = manager_.get();
    state.m_strMergeName.clear();
    return true;
}

void MeasurePageModel::PrepareMergeAndSaveImageBeforeCapture()
{
    BeginMerge("CPropertyMeasure::PrepareMergeAndSaveImageBeforeCapture", host_->IsOverlayVisible());
}

// The extension outranks the configured format. "Scan.TIFF" with 2 configured and two-byte samples
// gives format 2 and `bits` 0, but with 1 configured it gives 1 and 8. A JPEG name keeps 3 or 5
// and otherwise gets 4. Other extensions return `configured` unchanged, including -1.
int MeasurePageModel::MergedSaveFormat(const std::string& name, int configured, bool twoByteSamples, int& bits)
{
    bits = 8;
    const std::string lowered = Lowered(name);
    if (EndsWith(lowered, ".bmp"))
        return 0;
    if (EndsWith(lowered, ".tif") || EndsWith(lowered, ".tiff")) {
        if (configured == 1)
            return 1;
        if (twoByteSamples) {
            bits = 0;
            return 2;
        }
        return 1;
    }
    if (EndsWith(lowered, ".jpg") || EndsWith(lowered, ".jpeg"))
        return configured == 3 || configured == 5 ? configured : 4;
    return configured;
}

void MeasurePageModel::MergeImageAndSave()
{
    if (!BeginMerge("CPropertyMeasure::MergeImageAndSave", true))
        return;
    MergeState& state = host_->GetMergeState();
    std::string name;
    if (!AskMergedFileName(name)) {
        state.m_bMergeRequested = false;
        state.m_bMerged = true;
        return;
    }
    const bool twain = host_->IsTwainMode();
    if (!name.empty() || twain) {
        // The overlay becomes part of the pixels, so an old side file under this name would draw
        // its forms over the merged ones.
        RemoveFile(name + ".xml");
        VykImg* image = host_->WindowImage();
        const std::string lowered = Lowered(name);
        const bool tiff = EndsWith(lowered, ".tif") || EndsWith(lowered, ".tiff");
        const int configured = host_->GetSaveFormat();
        if (tiff && configured != 1 && image && !image->HasPlanes())
            image->PreparePlanes();
        int bits = 8;
        const int format = MergedSaveFormat(name, configured, image && image->GetBytesPerSample() >= 2, bits);
        if (format == -1) {
            // Nothing was written: the image window keeps its image.
            ShowWarningText(kUnknownTypeString, {});
            return;
        }
        const bool saveOption = host_->IsOverlaySaveEnabled();
        // Forced on for this one save; the user's setting is put back right after it.
        host_->SetOverlaySaveEnabled(true);
        state.m_strMergeName = name;
        imagePath_ = name;
        host_->SaveImage(image, bits, imagePath_, format);
        host_->SetOverlaySaveEnabled(saveOption);
        host_->AddToGallery(name);
    }
    if (host_->IsOverlayVisible())
        DetachFromImage(true);
    else
        host_->SetDetachOverlayOnLive(true);
    if (!twain)
        host_->ShowSavedImage(name);
}

bool MeasurePageModel::AskMergedFileName(std::string& name)
{
    // The current image's path comes first, then the host's file name, then the next capture name.
    // With none of them there is no dialog, and the caller treats that like a cancel.
    std::string proposal = imagePath_;
    if (proposal.empty())
        proposal = host_->CurrentImageFileName();
    if (proposal.empty())
        proposal = host_->NextCaptureFileName();
    if (proposal.empty())
        return false;
    const SaveDialogParts parts =
        MakeSaveDialogParts(proposal, host_->GetSaveFormat(), [this](int id) { return host_->SharedString(id); });
    std::optional<std::string> chosen = host_->AskSaveFileName(parts.proposal, parts.filter, parts.defaultExtension);
    if (!chosen)
        return false;
    name = *chosen;
    return true;
}

MeasurePageModel::SaveDialogParts MeasurePageModel::MakeSaveDialogParts(
    const std::string& name, int format, const std::function<std::string(int)>& sharedString)
{
    std::string proposal = name;
    const std::size_t dot = proposal.rfind('.');
    // Text after the last dot longer than five characters is taken as part of the name. The added
    // suffix supplies an extension for the code below to cut: "a.longname" becomes
    // "a.longname000", and "image" without a dot becomes "image000".
    if (dot != std::string::npos ? proposal.size() - dot - 1 > 5 : proposal.size() >= 5)
        proposal += "000.xxx";
    const std::size_t slash = proposal.find_last_of("/\\");
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t extension = proposal.rfind('.');
    // A dot in a folder name must not cut the path: "C:/v1.2/img" stays whole, while
    // "C:/img/scan.tif" becomes "C:/img/scan".
    if (extension != std::string::npos && extension >= baseStart)
        proposal.erase(extension);
    const int filter = format >= 1 && format <= 2 ? 924 : format >= 3 && format <= 5 ? 925 : 923;
    // The shared string with the extension sits eight ids below its filter: format 4 uses filter
    // 925 and extension string 917.
    return {proposal, LoadAppString(filter), "." + sharedString(filter - 8)};
}
