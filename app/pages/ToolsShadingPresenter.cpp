#include "app/pages/ToolsShadingPresenter.h"

#include "app/camera/RefFileName.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/RefFileStatus.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

namespace {

constexpr int kNoShadingForMode = 587;
constexpr int kNotAvailable = 844;
// Makes the camera load the references again although the on-bits stay as they were.
constexpr unsigned kReferenceChanged = 8;

constexpr unsigned BitOf(int kind)
{
    return kind == 0 ? 1u : 2u;
}

} // namespace

std::string ToolsShadingPresenter::CurrentName(int kind)
{
    return kind == 0 ? cmdProc_->GetRefFileName1(nullptr) : cmdProc_->GetRefFileName2();
}

void ToolsShadingPresenter::SetName(int kind, const std::string& name)
{
    if (kind == 0)
        cmdProc_->SetRefFileName1(name);
    else
        cmdProc_->SetRefFileName2(name);
}

void ToolsShadingPresenter::Refresh()
{
    unsigned flags = cmdProc_->GetShadingFlags();
    const auto fileOpens = [this](int kind) {
        std::string path;
        return cmdProc_->SaveRefImage(CurrentName(kind), kind, path) == 0;
    };
    if (!fileOpens(0)) {
        SetName(0, {});
        SetName(1, {});
        flags &= ~3u;
    } else if (!fileOpens(1)) {
        SetName(1, {});
        flags &= ~2u;
    }
    cmdProc_->SetShadingFlags(flags);
    VykCamCtrlIF* camCtrl = cmdProc_->GetCamCtrl();
    for (int kind = 0; kind < 2; ++kind) {
        active[kind] = (flags & BitOf(kind)) != 0;
        FillList(kind);
        activeEnabled[kind] = selection[kind] >= 0 && camCtrl && camCtrl->HasRef(kind);
    }
}

void ToolsShadingPresenter::FillList(int kind)
{
    cmdProc_->ListFiles(kind + 2, names[kind]);
    const std::string current = CurrentName(kind);
    std::vector<std::string>& list = items[kind];
    list.clear();
    if (current.empty())
        list.emplace_back(kVoid);
    selection[kind] = -1;
    for (const std::string& name : names[kind]) {
        std::string shown = vyk::camera::ShownRefLabel(name);
        if (selection[kind] < 0 && !current.empty() && shown == current)
            selection[kind] = static_cast<int>(list.size());
        list.push_back(std::move(shown));
    }
}

void ToolsShadingPresenter::Select(int kind, int item)
{
    if (item < 0 || item >= static_cast<int>(items[kind].size()))
        return;
    const std::string chosen = items[kind][static_cast<std::size_t>(item)];
    const unsigned bit = BitOf(kind);
    const unsigned flags = cmdProc_->GetShadingFlags();
    const bool white = kind == 1;
    const bool restartLive = white && cmdProc_->IsLive();
    if (restartLive)
        cmdProc_->StopLive(true);

    bool switched = false;
    if (chosen == kVoid) {
        if (flags & bit)
            cmdProc_->SetShadingFlags(flags - bit);
    } else {
        const std::string previous = CurrentName(kind);
        SetName(kind, chosen);
        const unsigned wanted = (flags | bit) + (chosen != previous ? kReferenceChanged : 0);
        switched = cmdProc_->SetShadingFlags(wanted) && (cmdProc_->GetShadingFlags() & bit) != 0;
        if (!switched) {
            SetName(kind, previous);
            cmdProc_->SetShadingFlags(flags != 0 ? flags + kReferenceChanged : 0);
        }
    }
    if (restartLive)
        cmdProc_->StartLive(false);
    if (white && switched)
        Refresh();
    if (chosen != kVoid && (switched || white))
        CheckResolution();
}

void ToolsShadingPresenter::ToggleActive(int kind)
{
    const unsigned bit = BitOf(kind);
    const unsigned flags = cmdProc_->GetShadingFlags();
    cmdProc_->SetShadingFlags(flags & bit ? flags - bit : flags + bit);
    active[kind] = (cmdProc_->GetShadingFlags() & bit) != 0;
    if (!(flags & bit))
        CheckResolution();
}

void ToolsShadingPresenter::CheckResolution()
{
    const VykCamCtrlIF* camCtrl = cmdProc_->GetCamCtrl();
    if (camCtrl && camCtrl->IsColorLiveMode(cmdProc_->GetLiveRes()) &&
        camCtrl->IsColorLiveMode(cmdProc_->GetCaptureRes()))
        return;
    ShowPrompt({LoadAppString(kNoShadingForMode), PromptButtons::Ok, PromptIcon::Warning});
}

std::string ToolsShadingPresenter::InfoText(int kind)
{
    VykCamCtrlIF* camCtrl = cmdProc_->GetCamCtrl();
    const bool held = camCtrl && camCtrl->HasRef(kind) && (kind == 0 || camCtrl->HasRef(0));
    if (held) {
        const RefFileStatus status = camCtrl->GetRefImgStatus(kind);
        if (status.year != 0)
            return status.GetDateText() + " / " + status.GetTimeText();
    }
    return LoadAppString(kNotAvailable);
}
