#include "app/dialogs/UpdateConnectionPresenter.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "platform/debug/DebugOutput.h"

#include <cstdio>

namespace {

enum Text : int {
    kWillUpdate = 35048,
    kNewCamera = 35049,
    kCameraRemoved = 35050,
    kFoundNotConnected = 35051,
    kSeveralNotConnected = 35052,
    kConnectionFailed = 35053,
    kNoCamera = 35054,
    kSelectCamera = 35055,
};
enum Result : int { kConnected = 0, kNotActivated = 1, kNoneFound = 2 };
constexpr int kListMs = 50;
constexpr int kWaitMs = 10;
constexpr int kPendingStartMs = 10;

std::string Text(int id)
{
    return LoadAppString(id);
}

std::string Format(const char* format, int count, const std::string& text)
{
    char line[256];
    std::snprintf(line, sizeof line, format, count, text.c_str());
    return line;
}

} // namespace

UpdateConnectionPresenter::UpdateConnectionPresenter(VykCmdProcIF* cmdProc, DialogClock& clock, Changed changed, End end)
    : cmdProc_(cmdProc), clock_(clock), changed_(std::move(changed)), end_(std::move(end))
{
    clock_.SetTick([this](int id) { OnTimer(id); });
}

UpdateConnectionPresenter::~UpdateConnectionPresenter()
{
    for (int id : {kStartTimer, kListTimer, kWaitTimer})
        clock_.Kill(id);
    clock_.SetTick({});
    if (cmdProc_)
        cmdProc_->SetUpdateDialog(nullptr);
}

void UpdateConnectionPresenter::Open(int mode)
{
    vyk::platform::debugOutput("CDlgUpdateConnection::OnInitDialog(): update mode " + std::to_string(mode) + "\n");
    mode_ = mode;
    view_ = {};
    view_.choice = 0;
    int delayMs = 250;
    switch (mode) {
    case 0:
        view_.hint = Text(kWillUpdate);
        delayMs = 10;
        break;
    case 1:
        view_.hint = Text(kNewCamera);
        delayMs = 1250;
        break;
    case 2:
        view_.hint = Text(kCameraRemoved);
        delayMs = 1250;
        break;
    default:
        view_.hint = "## unknown 'UpdateMode' ##";
        break;
    }
    view_.waitCursor = true;
    if (cmdProc_)
        cmdProc_->SetUpdateDialog(this);
    clock_.Start(kStartTimer, delayMs);
    Update();
}

void UpdateConnectionPresenter::OnTimer(int id)
{
    if (id == kStartTimer) {
        clock_.Kill(kStartTimer);
        Retry();
        return;
    }
    if ((id != kListTimer && id != kWaitTimer) || !cmdProc_ || !cmdProc_->IsConnectionUpdatePending())
        return;
    clock_.Kill(id);
    if (id == kListTimer) {
        view_.listShown = false;
        view_.cameras.clear();
        view_.selected = -1;
        ids_.clear();
        listMode_ = false;
    }
    view_.hint = Text(kWillUpdate);
    Retry();
}

void UpdateConnectionPresenter::Retry()
{
    waitsForUser_ = false;
    view_.okEnabled = false;
    view_.waitCursor = true;
    Update();
    if (cmdProc_)
        cmdProc_->RetryConnection();
}

void UpdateConnectionPresenter::OnCmdDone(int result)
{
    if (ended_)
        return;
    vyk::platform::debugOutput("CDlgUpdateConnection::OnCmdDone(): result " + std::to_string(result) + "\n");
    view_.waitCursor = false;
    clock_.Kill(kWaitTimer);
    if (resultArrived)
        resultArrived();
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    const int count = camCtrl ? camCtrl->CountCams(0) : 0;
    view_.choice = 1;
    if (result == kConnected) {
        view_.choice = 0;
        if (mode_ == 0 || count <= 1) {
            Finish(IDOK);
            return;
        }
        OfferList(count);
        return;
    }
    std::string text;
    if (result == kNotActivated)
        text = count == 1   ? "## " + Text(kFoundNotConnected) + " ##"
               : count > 1 ? Format("## %i %s ##", count, Text(kSeveralNotConnected))
                           : "## " + Text(kConnectionFailed) + " ##";
    else
        text = Text(kNoCamera);
    if (cmdProc_ && cmdProc_->IsConnectionUpdatePending()) {
        view_.hint = Text(kWillUpdate);
        clock_.Start(kStartTimer, kPendingStartMs);
        Update();
        return;
    }
    view_.hint = text;
    view_.choicesEnabled = true;
    view_.okEnabled = true;
    view_.loaderEnabled = count > 0;
    waitsForUser_ = true;
    clock_.Start(kWaitTimer, kWaitMs);
    Update();
    if (unattended)
        OnCancel();
}

void UpdateConnectionPresenter::OfferList(int count)
{
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    view_.status = Format("-- %i %s --", count, Text(kSelectCamera));
    view_.listShown = true;
    view_.okEnabled = true;
    std::string names;
    std::vector<VykCam*> cameras;
    camCtrl->UpdateCamList(names, cameras);
    view_.cameras.clear();
    ids_.clear();
    view_.selected = -1;
    const uint64_t active = camCtrl->GetActiveGuid();
    size_t from = 0;
    while (from < names.size()) {
        size_t end = names.find('*', from);
        if (end == std::string::npos)
            end = names.size();
        if (end > from) {
            const size_t index = view_.cameras.size();
            const uint64_t id = index < cameras.size() && cameras[index] ? cameras[index]->GetId() : 0;
            view_.cameras.push_back(names.substr(from, end - from));
            ids_.push_back(id);
            if (id != 0 && id == active)
                view_.selected = static_cast<int>(index);
        }
        from = end + 1;
    }
    if (static_cast<int>(view_.cameras.size()) != count)
        C42Log::GetInstance().Write("OnCmdDone():              ## found a camera which is NOT correct connected ##",
                                    LOG_ERROR, C42Log::kAllDetailBits);
    vyk::platform::debugOutput("CDlgUpdateConnection::OnCmdDone(): " + std::to_string(view_.cameras.size()) +
                               " cameras offered\n");
    listMode_ = true;
    waitsForUser_ = true;
    clock_.Start(kListTimer, kListMs);
    Update();
    if (unattended)
        Finish(IDOK);
}

void UpdateConnectionPresenter::OnChoice(int choice)
{
    view_.choice = choice;
}

void UpdateConnectionPresenter::OnSelectCamera(int index)
{
    view_.selected = index;
    view_.waitCursor = true;
    Update();
    const bool activated = ActivateSelected();
    view_.waitCursor = false;
    if (activated)
        Finish(IDOK);
    else
        Update();
}

bool UpdateConnectionPresenter::ActivateSelected()
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    if (!camCtrl || view_.selected < 0 || view_.selected >= static_cast<int>(ids_.size()))
        return false;
    const uint64_t id = ids_[view_.selected];
    return camCtrl->ActivateCamByGuid(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
}

void UpdateConnectionPresenter::OnOk()
{
    view_.waitCursor = true;
    clock_.Kill(kWaitTimer);
    Update();
    if (listMode_) {
        clock_.Kill(kListTimer);
        listMode_ = false;
        ActivateSelected();
        view_.status.clear();
    } else if (view_.choice == 1) {
        if (cmdProc_ && !cmdProc_->RetryConnection()) {
            // The posted result reports the failure.
            view_.waitCursor = false;
            Update();
            return;
        }
    } else if (view_.choice == 2 && cmdProc_) {
        cmdProc_->ConnectLoader();
    }
    view_.waitCursor = false;
    Finish(IDOK);
}

void UpdateConnectionPresenter::OnCancel()
{
    view_.waitCursor = false;
    Finish(IDCANCEL);
}

void UpdateConnectionPresenter::Finish(int result)
{
    if (ended_)
        return;
    ended_ = true;
    waitsForUser_ = false;
    for (int id : {kStartTimer, kListTimer, kWaitTimer})
        clock_.Kill(id);
    view_.waitCursor = false;
    if (cmdProc_)
        cmdProc_->SetUpdateDialog(nullptr);
    Update();
    if (end_)
        end_(result);
}

void UpdateConnectionPresenter::SetHint(const std::string& text)
{
    view_.hint = text;
    Update();
}

intptr_t UpdateConnectionPresenter::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg == WM_CMD_DONE)
        OnCmdDone(static_cast<int>(wParam));
    return 0;
}

void UpdateConnectionPresenter::Update()
{
    if (changed_)
        changed_();
}
