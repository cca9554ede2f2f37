#include "app/shell/VykHelpCore.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FrameText.h"
#include "app/shell/HelpToolsIF.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include <cerrno>
#include <fstream>

namespace {

constexpr int kJapaneseBit = 128;
constexpr size_t kCaptionLimit = 64;

bool readable(const std::string& path)
{
    return !path.empty() && std::ifstream(path, std::ios::binary).is_open();
}

} // namespace

std::string ViewerStartErrorText(int error)
{
    switch (error) {
    case E2BIG:
        return "Argument list exceeds 1024 bytes";
    case EINVAL:
        return "Mode argument is invalid";
    case ENOENT:
        return "Evaluation program not found";
    case ENOEXEC:
        return "Evaluation program has invalid executable file format";
    case ENOMEM:
        return "Not enough memory to execute evaluation program";
    default:
        return {};
    }
}

HelpBoxTexts VykHelpCore::InitDialog(const std::string& caption)
{
    HelpBoxTexts texts;
    const InfoRecord version = cmdProc_.GetVersionInfo(0);
    texts.build = FormatText("V. %i.%i.%i.%i (%i-%02i-%02i)", version.major, version.minor, version.third,
                             version.fourth, version.year, version.month, version.day);
    std::string product = cmdProc_.GetProductName();
    if (cmdProc_.IsTwainMode())
        product += " (twain)";
    if (cmdProc_.GetLanguage(false, nullptr) == kJapaneseBit)
        texts.caption = product + " " + caption.substr(0, kCaptionLimit);
    else
        texts.caption = caption + " " + product;
    texts.product = product + " " + cmdProc_.GetProductVersion();
    texts.title = cmdProc_.GetTitleSuffix() + "\n" + cmdProc_.GetTitleText();
    viewer_ = cmdProc_.GetEvalToolPath();
    document_ = cmdProc_.GetManualPath(0);
    if (!readable(document_))
        document_ = cmdProc_.GetManualPath(1);
    return texts;
}

bool VykHelpCore::AskForTools()
{
    std::string viewer = viewer_;
    std::string document = document_;
    if (!tools_.RunHelpTools(viewer, document))
        return false;
    viewer_ = viewer;
    document_ = document;
    if (document_.empty()) {
        FrameLog("OnBtnClickedhelp():           -- no file name for manual available --", LOG_DETAIL, 1);
        return false;
    }
    return true;
}

void VykHelpCore::StorePaths()
{
    cmdProc_.SetEvalToolPath(viewer_);
    cmdProc_.SetManualPath(document_);
}

void VykHelpCore::OnBtnClickedHelp()
{
    if (document_.empty()) {
        if (ShowPrompt({FrameString(IDS_NO_HELP_DOCUMENT), PromptButtons::OkCancel, PromptIcon::Question}) !=
                kPromptOk ||
            !AskForTools())
            return;
    }
    if (tools_.OpenDocument(document_)) {
        StorePaths();
        return;
    }
    if (ShowPrompt({FrameString(IDS_MANUAL_FAILED), PromptButtons::OkCancel, PromptIcon::Question}) != kPromptOk ||
        !AskForTools())
        return;
    if (!tools_.OpenDocument(document_)) {
        if (const int error = tools_.StartViewer(viewer_, document_); error != 0) {
            if (const std::string text = ViewerStartErrorText(error); !text.empty())
                ShowPrompt({text, PromptButtons::Ok, PromptIcon::Error});
        }
    }
    StorePaths();
}
