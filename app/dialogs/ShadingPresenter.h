#pragma once

#include "app/dialogs/DialogClock.h"
#include "app/dialogs/ShadingDlgState.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ShadingOwnerIF;
class VykCmdProcIF;

// What the shading reference dialog shows.
struct ShadingView {
    std::vector<std::string> lists[2]; // 2300 black, 2302 white
    int selected[2] = {-1, -1};
    bool deleteEnabled[2] = {};        // 4047, 4067
    bool whiteAddEnabled = false;      // 4061
    std::string info;                  // 2303
    bool progressShown = false;        // 2307
    int progress = 0;
    bool okEnabled = true;
    bool cancelEnabled = true;
};

// The shading reference dialog's rules without its window: the two lists of the owner's
// reference names, "Add" with its instructions, the capture on the command processor's worker
// with the progress display, the naming and writing of the captured reference, "Delete", and
// OK and Cancel by state. While a capture runs OK waits: the dialog closes only after the
// result was handled.
class ShadingPresenter {
public:
    enum { kProgressTimer = 1 };
    // Asks the name of a captured reference of `kind`, proposing `proposal`; none on Cancel.
    using AskName = std::function<std::optional<std::string>(int kind, const std::string& proposal)>;
    // Shows or hides the "Please wait ..." note while a reference is written.
    using PleaseWait = std::function<void(bool shown)>;

    ShadingPresenter(DialogClock& clock, std::function<void()> changed);
    ~ShadingPresenter();

    void SetOwner(ShadingOwnerIF* owner) { owner_ = owner; }
    void SetAskName(AskName ask) { askName_ = std::move(ask); }
    void SetPleaseWait(PleaseWait wait) { pleaseWait_ = std::move(wait); }

    // The window came: binds the command processor and shows the lists.
    void Init(VykCmdProcIF* cmdProc);
    void Add(int kind);
    void Delete(int kind);
    void Select(int kind, int index);
    void Ok();
    void Cancel();
    void OnRefImageCaptured(int code);
    void OnTimer(int id);

    // which: bit 0 black, bit 1 white; select: 0 nothing, 1 the current names, 2 the last given.
    void UpdateRefLists(int which, int select);

    ShadingDlgState State() const { return state_; }
    const ShadingView& View() const { return view_; }

private:
    void SetInfo(const std::string& text);
    void StartProgress();
    void StopProgress();
    void Capture(int kind);
    void HandleCaptured(int kind, const std::string& codeText);
    void RestoreAndClose(unsigned msg);
    void Changed();

    DialogClock& clock_;
    std::function<void()> changed_;
    AskName askName_;
    PleaseWait pleaseWait_;
    ShadingOwnerIF* owner_ = nullptr;
    VykCmdProcIF* cmdProc_ = nullptr;
    ShadingDlgState state_ = kShadingIdle;
    bool autoExposureWasOn_ = false;
    bool liveWasOn_ = false;
    std::string lastName_[2];
    ShadingView view_;
};
