#pragma once

#include "app/dialogs/DialogClock.h"
#include "app/shell/VykMsgHub.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VykCmdProcIF;

// What the connection dialog shows.
struct UpdateConnectionView {
    std::string status;       // 141
    std::string hint;         // 2319, shown only when not empty
    bool listShown = false;   // 2301
    std::vector<std::string> cameras;
    int selected = -1;
    bool okEnabled = true;
    bool choicesEnabled = false; // the group 2318 with "Retry connection" and "Cancel - work without camera"
    bool loaderEnabled = false;  // "Connect in Loader Mode to update the firmware."
    int choice = 0;              // 0 none, 1 retry, 2 loader mode, 3 without camera
    bool waitCursor = false;
};

// The connection update dialog's rules without its window: it starts the attempt after the
// delay of its mode, shows the result the command processor posts (WM_CMD_DONE), offers the
// camera list when several cameras came up, and starts a new attempt by itself when a further
// camera event is pending. It is the window the command processor reports to while it runs.
// Unattended, a state that waits for the user ends at once: a failure without camera, the
// list with the active camera.
class UpdateConnectionPresenter : public VykMsgReceiver<QObject> {
public:
    enum Timer : int { kStartTimer = 1, kListTimer = 2, kWaitTimer = 3 };
    enum { IDOK = 1, IDCANCEL = 2 };
    using Changed = std::function<void()>;
    using End = std::function<void(int result)>;

    UpdateConnectionPresenter(VykCmdProcIF* cmdProc, DialogClock& clock, Changed changed, End end);
    ~UpdateConnectionPresenter() override;

    void Open(int mode);
    void OnTimer(int id);
    void OnCmdDone(int result);
    void OnChoice(int choice);
    void OnSelectCamera(int index);
    void OnOk();
    void OnCancel();
    void SetHint(const std::string& text);

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    const UpdateConnectionView& View() const { return view_; }
    bool IsEnded() const { return ended_; }
    // A failure or the camera list is shown and no attempt runs: a camera event now is the
    // user's, not one the attempt brought about.
    bool WaitsForUser() const { return waitsForUser_; }
    bool unattended = false;
    // Runs when a result arrives (the program hides its splash there).
    std::function<void()> resultArrived;

private:
    void Retry();
    void OfferList(int count);
    bool ActivateSelected();
    void Finish(int result);
    void Update();

    VykCmdProcIF* cmdProc_;
    DialogClock& clock_;
    Changed changed_;
    End end_;
    int mode_ = 0;
    bool listMode_ = false;
    bool ended_ = false;
    bool waitsForUser_ = false;
    std::vector<uint64_t> ids_;
    UpdateConnectionView view_;
};
