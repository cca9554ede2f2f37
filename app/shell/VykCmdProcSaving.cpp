// Image saving, the overlay merge and the saved-file list of the command processor.
#include "app/measure/FormManager.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/FrameText.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <filesystem>

namespace {

// Save format indexes of the capture settings.
enum SaveFormat : int { kFormatBmp, kFormatTiff8, kFormatTiff16, kFormatJpeg100, kFormatJpeg90, kFormatJpeg80, kFormatAvi };

// The writer's parameter for a format: the TIFF mode (1 8-bit, 0 16-bit colour, 2 16-bit grey)
// or the JPEG quality; BMP and the video file take none.
int writerParameter(int format, bool colorCam)
{
    switch (format) {
    case kFormatTiff8:
        return 1;
    case kFormatTiff16:
        return colorCam ? 0 : 2;
    case kFormatJpeg100:
        return 100;
    case kFormatJpeg90:
        return 90;
    case kFormatJpeg80:
        return 80;
    default:
        return 0;
    }
}

} // namespace

bool VykCmdProc::SaveImage(VykImg* image, int bitsPerChannel, bool colorCam, const std::string& path, int format)
{
    if (format == -1)
        format = GetSaveFormat();
    const std::string fileName = path;
    bool result = BurnTextStamps(image, bitsPerChannel) == 1;

    if (mergeState_.m_bMergeRequested) {
        if (IsFluorSceneMode()) {
            ShowPrompt({LoadAppString(IDS_MERGE_IN_FLUOR_CAPTURE), PromptButtons::Ok, PromptIcon::Warning});
            SendMsg(6, WM_IMAGE_CAPTURED, 0, 0);
            return false;
        }
        if (mergeState_.m_pFormManager)
            result = MergeOverlay(image, bitsPerChannel) || result;
        else
            mergeState_.m_bMerged = true;
        mergeState_.m_bMergeRequested = false;
        if (!result) {
            ShowPrompt({LoadAppString(IDS_MERGE_FAILED), PromptButtons::Ok, PromptIcon::None});
            return false;
        }
    }

    result = image && image->Write(fileName, writerParameter(format, colorCam));

    if (result) {
        if (CPropertyMeasure* page = GetMeasurePage()) {
            page->EndAllModes();
            if (!mergeState_.m_bMerged)
                page->SyncOverlayFile(fileName);
            mergeState_.m_bMerged = false;
        }
    }
    return result;
}

bool VykCmdProc::MergeOverlay(VykImg* image, int bitsPerChannel)
{
    GetImageWndWidth();
    mergeState_.m_bMerged =
        FormManager::RenderToBitmap(mergeState_.m_pFormManager, image, bitsPerChannel, mergeState_.m_bMergeOption) != 0;
    return mergeState_.m_bMerged;
}

int VykCmdProc::BurnTextStamps(VykImg* image, int bitsPerChannel)
{
    return textStamps_.BurnIntoImage(image, bitsPerChannel, StampPlacementNow());
}

void VykCmdProc::SetMergeState(unsigned flags, const std::string& name, FormManager* formManager)
{
    mergeState_.m_bMergeRequested = (flags & 0xFF) != 0;
    mergeState_.m_bMerged = ((flags >> 8) & 0xFF) != 0;
    mergeState_.m_bMergeOption = ((flags >> 16) & 0xFF) != 0;
    mergeState_.m_strMergeName = name;
    mergeState_.m_pFormManager = formManager;
}

MergeState& VykCmdProc::GetMergeState()
{
    return mergeState_;
}

CPropertyMeasure* VykCmdProc::GetMeasurePage()
{
    CPropertyFunc* sheet = frame_ ? frame_->PropertySheet() : nullptr;
    return sheet ? &sheet->measurePage : nullptr;
}

bool VykCmdProc::AddGalleryEntry(const std::string& path, int number)
{
    savedFiles_.Add(path, number);
    return true;
}

std::string VykCmdProc::FindSavedPathByName(const std::string& name)
{
    return savedFiles_.FindPathByName(name);
}

std::string VykCmdProc::GetSavedFileName(int index)
{
    return savedFiles_.GetName(index);
}

namespace {

// The "Save image" question's last answer for a video file that exists (0 cancel, 1 new
// name, 2 overwrite), for the rest of the process.
int g_videoClashAnswer = 1;

} // namespace

bool VykCmdProc::PrepareCaptureFile(std::string& name, bool check)
{
    if (!frame_ || frame_->MakeCaptureFileName() != 1)
        return false;
    captureFileName_ = GetImageFileName();
    // Any file of that name counts, readable or not, so that none is overwritten unasked.
    std::error_code error;
    if (check && std::filesystem::exists(captureFileName_, error) && (recordMode_.load() & 0x100) &&
        preferences_.timeLapse[0] > 1) {
        g_videoClashAnswer = frame_->RunSaveImageDialog(captureFileName_, g_videoClashAnswer);
        if (g_videoClashAnswer == 0) {
            name.clear();
            return false;
        }
        if (g_videoClashAnswer == 1) {
            const std::string chosen =
                frame_->RunFileDialog(true, captureFileName_, SharedString(this, IDS_EXT_AVI), "AVI-File (*.avi)|*.avi||");
            if (chosen.empty()) {
                name.clear();
                return false;
            }
            captureFileName_ = chosen;
        }
    }
    name = captureFileName_;
    return true;
}

void VykCmdProc::SetCaptureFileName(const std::string& name)
{
    captureFileName_ = name;
}
