// The main frame's capture file names and its file dialog.
#include "app/shell/VykFrameCore.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FrameText.h"
#include "app/shell/NextImageNumber.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrameUiIF.h"
#include "app/util/UserPrompt.h"

#include <filesystem>

namespace {

constexpr int kCaptureText = 4049;
constexpr int kCapturePageTarget = 15;

// The capture-done dialog's last answer (0 cancel, 1 new name, 2 overwrite) for the process's
// lifetime.
int g_lastCaptureDoneAnswer = 0;

const char* captureExtension(int format)
{
    switch (format) {
    case 0:
        return "BMP";
    case 1:
    case 2:
        return "TIF";
    case 6:
        return "AVI";
    default:
        return "JPG";
    }
}

// Default extension and filter string ids of a save format; 0 for none.
struct DialogTexts {
    int extension;
    int filter;
};

DialogTexts formatDialogTexts(int format)
{
    switch (format) {
    case 0:
        return {IDS_EXT_BMP, IDS_FILTER_BMP};
    case 1:
    case 2:
        return {IDS_EXT_TIF, IDS_FILTER_TIF};
    case 3:
    case 4:
    case 5:
        return {IDS_EXT_JPG, IDS_FILTER_JPG};
    default:
        return {0, 0};
    }
}

DialogTexts modeDialogTexts(int mode, int format)
{
    switch (mode) {
    case 2:
        return {IDS_EXT_BMP, IDS_FILTER_OPEN_IMAGE};
    case 3:
        return {IDS_EXT_HEX, IDS_FILTER_HEX};
    case 4:
        return {IDS_EXT_BMP, IDS_FILTER_OPEN_ANY};
    case 5:
        return {IDS_EXT_AVI, IDS_FILTER_AVI};
    default:
        return formatDialogTexts(format);
    }
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int VykFrameCore::NextNumber(const std::string& folder, const std::string& extension)
{
    return numberSource_ ? numberSource_(folder, extension) : cmdProc_->GetNextImageNumber(1, folder, extension);
}

int VykFrameCore::MakeCaptureFileName()
{
    int result = 1;
    const int format = cmdProc_->GetSaveFormat();
    std::string path = BuildFileNames(false, format == 6 ? 5 : 1);
    const bool autoSave = cmdProc_->IsAutoSave();
    int number = 0;
    if (autoSave && !path.empty()) {
        const std::string extension = captureExtension(format);
        number = NextNumber(path, extension);
        std::string base = CaptureDateStamp() + FormatText("_%03i", number);
        CPropertyMeasure* measurePage = cmdProc_->GetMeasurePage();
        if (cmdProc_->IsOverlayVisible() && measurePage && measurePage->IsMeasuring())
            base += "_ovl";
        path += base + "." + extension;
    }
    if (path.empty())
        return 2;
    // Only the name is asked after: a file that exists but cannot be read is still there.
    std::error_code error;
    if (autoSave && std::filesystem::exists(path, error))
        result = ConfirmExistingFile(path, format);
    if (result == 1) {
        cmdProc_->SetImageFileName(path);
        cmdProc_->SetNextImageIndex(autoSave ? number : 0);
        cmdProc_->PostMsg(kCapturePageTarget, WM_NEW_DATA, 0, 0);
    }
    return result;
}

int VykFrameCore::ConfirmExistingFile(std::string& path, int format)
{
    if (cmdProc_->GetRecordMode() != 0) {
        if (!overwriteConfirmed_) {
            cmdProc_->SetRecordStopFlag(true);
            if (ShowPrompt({FrameString(IDS_FILES_EXIST_OVERWRITE), PromptButtons::OkCancel, PromptIcon::Question}) ==
                kPromptCancel) {
                cmdProc_->AbortCapture();
                overwriteConfirmed_ = false;
            } else {
                overwriteConfirmed_ = true;
            }
            cmdProc_->SetRecordStopFlag(false);
        }
        return 1;
    }
    int answer = cmdProc_->GetCaptureDoneChoice();
    if (answer == 0) {
        answer = ui_.RunCaptureDoneDialog(path, g_lastCaptureDoneAnswer);
        if (answer < 0 || answer > 2)
            answer = 0;
        g_lastCaptureDoneAnswer = answer;
    }
    if (answer == 0) {
        ui_.SetCaptureDialogText(kCaptureText, FrameString(IDS_CANCEL_PLEASE_WAIT));
        return 2;
    }
    if (answer == 1) {
        const DialogTexts texts = formatDialogTexts(format);
        const std::string chosen =
            ui_.RunFileDialog(false, path, texts.extension ? SharedString(cmdProc_, texts.extension) : std::string(),
                              texts.filter ? FrameString(texts.filter) : std::string());
        if (chosen.empty()) {
            ui_.SetCaptureDialogText(kCaptureText, FrameString(IDS_CANCEL_PLEASE_WAIT));
            return 0;
        }
        path = chosen;
    }
    return 1;
}

std::string VykFrameCore::BuildFileNames(bool open, int mode)
{
    if (!cmdProc_)
        return {};
    std::string result;
    const std::string pictures = cmdProc_->GetPicturesPath();
    const std::string project = cmdProc_->GetProjectFolder();
    const DialogTexts texts = modeDialogTexts(mode, cmdProc_->GetSaveFormat());
    if (!open && (mode == 1 || mode == 5)) {
        result = pictures + project;
        if (cmdProc_->IsAutoSave() && !pictures.empty())
            return result;
    }
    result = ui_.RunFileDialog(open, result, texts.extension ? SharedString(cmdProc_, texts.extension) : std::string(),
                               texts.filter ? FrameString(texts.filter) : std::string());
    if (result.empty())
        return result;
    const std::string folder = folderOf(result);
    if (open ? folder != pictures : pictures.empty())
        cmdProc_->SetCaptureFolder(folder, true);
    return result;
}
