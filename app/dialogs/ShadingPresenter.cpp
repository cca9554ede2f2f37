#include "app/dialogs/ShadingPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/ShadingOwnerIF.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <filesystem>

namespace {

enum Text : int {
    kWhiteHeading = 555,
    kRemoveSlide = 556,
    kWhiteSteps = 557,
    kBlackAgain = 558,
    kWhiteAgain = 562,
    kCoverInput = 566,
    kBlackHeading = 571,
    kNotForMode = 586,
    kIdle = 669,
    kDeleteBlack = 670,
    kDeleteWhite = 671,
    kBlackFailed = 672,
    kWhiteFailed = 673,
    kNoCamera = 832,
    kLiveFailed = 841,
    kBlackNeeded = 857,
    kBadBlackName = 852,
    kBadWhiteName = 853,
};
constexpr int kProgressMs = 350;
constexpr int kProgressLimit = 20;
constexpr int kCodeNone = 1000;
constexpr const char* kCancelling = "\n\n-- Cancelled - Please wait... --";

std::string Text(int id)
{
    return LoadAppString(id);
}

void Tell(int id)
{
    ShowPrompt({Text(id), PromptButtons::Ok, PromptIcon::Warning});
}

void Log(const char* line)
{
    C42Log::GetInstance().Write(line, LOG_ERROR, C42Log::kAllDetailBits);
}

std::string CodeText(int code)
{
    switch (code) {
    case 1004:
        return Text(846);
    case 1012:
        return Text(845);
    case 1013:
        return Text(847);
    case 1014:
        return Text(848);
    default:
        return {};
    }
}

// The part of a stored reference name after its third underscore; none with fewer.
std::optional<std::string> ShownName(const std::string& stored)
{
    size_t at = std::string::npos;
    for (int underscore = 0; underscore < 3; ++underscore) {
        at = stored.find('_', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
            return std::nullopt;
    }
    return stored.substr(at + 1);
}

} // namespace

ShadingPresenter::ShadingPresenter(DialogClock& clock, std::function<void()> changed)
    : clock_(clock), changed_(std::move(changed))
{
    clock_.SetTick([this](int id) { OnTimer(id); });
}

ShadingPresenter::~ShadingPresenter()
{
    clock_.Kill(kProgressTimer);
    clock_.SetTick({});
}

void ShadingPresenter::Init(VykCmdProcIF* cmdProc)
{
    cmdProc_ = cmdProc;
    if (cmdProc_)
        liveWasOn_ = cmdProc_->IsLive();
    UpdateRefLists(3, 1);
    SetInfo(Text(kIdle));
}

void ShadingPresenter::UpdateRefLists(int which, int select)
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    for (int kind = 0; kind < 2; ++kind) {
        if (!(which & (1 << kind)))
            continue;
        std::string wanted;
        if (select == 1 && cmdProc_)
            wanted = kind == 0 ? cmdProc_->GetRefFileName1(nullptr) : cmdProc_->GetRefFileName2();
        else if (select == 2)
            wanted = lastName_[kind];
        std::vector<std::string>& list = view_.lists[kind];
        list.clear();
        int found = -1;
        static const std::vector<std::string> kNone;
        const std::vector<std::string>& stored = owner_ ? owner_->RefNames(kind) : kNone;
        for (const std::string& name : stored) {
            const std::optional<std::string> shown = ShownName(name);
            if (!shown) {
                Tell(kind == 0 ? kBadBlackName : kBadWhiteName);
                continue;
            }
            if (select > 0 && *shown == wanted)
                found = static_cast<int>(list.size());
            list.push_back(*shown);
        }
        view_.deleteEnabled[kind] = !stored.empty();
        if (!stored.empty() && select > 0)
            view_.selected[kind] = found;
        else if (select == 0)
            view_.selected[kind] = -1;
    }
    view_.whiteAddEnabled = camCtrl != nullptr;
    if (!camCtrl) {
        view_.lists[1].clear();
        view_.selected[1] = -1;
        view_.deleteEnabled[1] = false;
    }
    Changed();
}

void ShadingPresenter::Select(int kind, int index)
{
    view_.selected[kind] = index;
}

void ShadingPresenter::Add(int kind)
{
    if (!cmdProc_ || !cmdProc_->IsCamReady()) {
        Tell(kNoCamera);
        return;
    }
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    if (!camCtrl || !camCtrl->IsColorLiveMode(cmdProc_->GetLiveRes()) ||
        !camCtrl->IsColorLiveMode(cmdProc_->GetCaptureRes())) {
        Tell(kNotForMode);
        return;
    }
    autoExposureWasOn_ = cmdProc_->IsAutoExposureAllowed();
    cmdProc_->SetContinuousAutoExposure(false);
    if (!cmdProc_->StartLive(false)) {
        Tell(kLiveFailed);
        return;
    }
    if (kind == 0) {
        SetInfo("\n" + Text(kBlackHeading) + "\n" + Text(kCoverInput));
        state_ = kShadingBlackRequested;
    } else {
        SetInfo(Text(kWhiteHeading) + "\n" + Text(kRemoveSlide) + Text(kWhiteSteps));
        state_ = kShadingWhiteRequested;
    }
}

void ShadingPresenter::Ok()
{
    switch (state_) {
    case kShadingBlackFailed:
        SetInfo("\n\n" + Text(kBlackAgain));
        [[fallthrough]];
    case kShadingBlackRequested:
        StartProgress();
        Capture(0);
        return;
    case kShadingWhiteFailed:
        SetInfo("\n\n" + Text(kWhiteAgain));
        [[fallthrough]];
    case kShadingWhiteRequested:
        Capture(1);
        return;
    case kShadingIdle:
        break;
    default:
        // A capture runs: the dialog closes only after its result was handled.
        return;
    }
    unsigned flags = 0;
    bool changed = false;
    if (cmdProc_) {
        if (view_.selected[0] >= 0 && view_.selected[0] < static_cast<int>(view_.lists[0].size())) {
            const std::string& name = view_.lists[0][view_.selected[0]];
            changed = name != cmdProc_->GetRefFileName1(nullptr);
            cmdProc_->SetRefFileName1(name);
            flags = 1;
        }
        if (view_.selected[1] >= 0 && view_.selected[1] < static_cast<int>(view_.lists[1].size())) {
            const std::string& name = view_.lists[1][view_.selected[1]];
            changed = changed || name != cmdProc_->GetRefFileName2();
            cmdProc_->SetRefFileName2(name);
            flags += 2;
        }
        if (flags > 0)
            cmdProc_->SetShadingFlags(changed ? flags + 8 : flags);
    }
    RestoreAndClose(WM_SHADING_REF1_DONE);
}

void ShadingPresenter::Cancel()
{
    switch (state_) {
    case kShadingBlackRequested:
    case kShadingWhiteRequested:
    case kShadingBlackFailed:
    case kShadingWhiteFailed:
        state_ = kShadingIdle;
        SetInfo(Text(kIdle));
        return;
    case kShadingBlackRunning:
    case kShadingWhiteRunning:
        state_ = kShadingCancelling;
        view_.okEnabled = false;
        view_.cancelEnabled = false;
        if (cmdProc_)
            cmdProc_->AbortRefImage();
        SetInfo(kCancelling);
        return;
    case kShadingCancelling:
        return;
    default:
        RestoreAndClose(WM_SHADING_REF2_DONE);
    }
}

void ShadingPresenter::RestoreAndClose(unsigned msg)
{
    if (cmdProc_) {
        if (autoExposureWasOn_)
            cmdProc_->SetContinuousAutoExposure(true);
        if (liveWasOn_)
            cmdProc_->StartLive(false);
    }
    if (owner_)
        VykMsgHub::Post(owner_->ShadingOwnerWindow(), msg, 0, 0);
}

void ShadingPresenter::Capture(int kind)
{
    state_ = kind == 0 ? kShadingBlackRunning : kShadingWhiteRunning;
    view_.okEnabled = false;
    Changed();
    if (cmdProc_)
        cmdProc_->CaptureRefImage(kind);
}

void ShadingPresenter::StartProgress()
{
    view_.progressShown = true;
    view_.progress = 0;
    clock_.Start(kProgressTimer, kProgressMs);
}

void ShadingPresenter::StopProgress()
{
    clock_.Kill(kProgressTimer);
    view_.progressShown = false;
    // The bar goes before the name prompt opens over the dialog.
    Changed();
}

void ShadingPresenter::OnTimer(int id)
{
    if (id != kProgressTimer)
        return;
    view_.progress = view_.progress >= kProgressLimit ? 0 : view_.progress + 1;
    Changed();
}

void ShadingPresenter::OnRefImageCaptured(int code)
{
    StopProgress();
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    std::string codeText;
    if (code != kCodeNone) {
        if (state_ == kShadingWhiteRunning && !(camCtrl && camCtrl->HasRef(0)))
            Tell(kBlackNeeded);
        codeText = CodeText(code);
        if (!codeText.empty())
            SetInfo(codeText);
    }
    if (state_ == kShadingBlackRunning || state_ == kShadingWhiteRunning) {
        view_.okEnabled = true;
        HandleCaptured(state_ == kShadingBlackRunning ? 0 : 1, codeText);
    } else if (state_ == kShadingCancelling) {
        view_.okEnabled = true;
        view_.cancelEnabled = true;
        state_ = kShadingIdle;
    }
    if (state_ == kShadingIdle)
        SetInfo(Text(kIdle));
    Changed();
}

void ShadingPresenter::HandleCaptured(int kind, const std::string& codeText)
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    if (camCtrl && camCtrl->HasRef(kind)) {
        const std::optional<std::string> name = askName_ ? askName_(kind, "default") : std::nullopt;
        if (!name) {
            state_ = kShadingIdle;
            return;
        }
        lastName_[kind] = *name;
        const bool wait = camCtrl->IsPuxSupported() && pleaseWait_;
        if (wait)
            pleaseWait_(true);
        const bool written = camCtrl->WriteRefImg(kind, *name);
        if (wait)
            pleaseWait_(false);
        if (written) {
            if (owner_)
                VykMsgHub::Send(owner_->ShadingOwnerWindow(), WM_NEW_DATA, 0, 0);
            UpdateRefLists(kind == 0 ? 1 : 2, 2);
            state_ = kShadingIdle;
            return;
        }
        Log(kind == 0 ? "OnRefImageCaptured():  black reference image created, but failed to write"
                      : "OnRefImageCaptured():  white shading reference image created, but failed to write");
    }
    Log(kind == 0 ? "OnRefImageCaptured():  ## Failed to create black reference image ##"
                  : "OnRefImageCaptured():  ## Failed to create white shading correction reference ## (=> Please try again)");
    const std::string failed = Text(kind == 0 ? kBlackFailed : kWhiteFailed);
    SetInfo(codeText.empty() ? failed : "\n-- " + codeText + " --" + failed);
    state_ = kind == 0 ? kShadingBlackFailed : kShadingWhiteFailed;
}

void ShadingPresenter::Delete(int kind)
{
    const int index = view_.selected[kind];
    if (!cmdProc_ || index < 0 || index >= static_cast<int>(view_.lists[kind].size()))
        return;
    std::string path;
    if (cmdProc_->SaveRefImage(view_.lists[kind][index], kind, path) != 0)
        return;
    const std::string question = Text(kind == 0 ? kDeleteBlack : kDeleteWhite) + "\n'" + path + "'";
    if (ShowPrompt({question, PromptButtons::YesNo, PromptIcon::Question}) != kPromptYes)
        return;
    std::error_code error;
    std::filesystem::remove(path, error);
    if (owner_)
        VykMsgHub::Send(owner_->ShadingOwnerWindow(), WM_NEW_DATA, 0, 0);
    UpdateRefLists(kind == 0 ? 1 : 2, 0);
}

void ShadingPresenter::SetInfo(const std::string& text)
{
    view_.info = text;
    Changed();
}

void ShadingPresenter::Changed()
{
    if (changed_)
        changed_();
}
