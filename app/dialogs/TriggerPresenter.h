#pragma once

class VykCmdProcIF;

// The trigger dialog's rules without its window: the camera's trigger-in mode, trigger-out
// mode and output level read and shown, the level applied at once, the two modes applied by
// "Apply" and "OK" with live stopped around a change and started again only while no trigger
// is active afterwards.
class TriggerPresenter {
public:
    explicit TriggerPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    // False when the active camera has no trigger (the dialog then shows 619 and disables OK).
    bool HasTrigger() const;
    bool IsUsbCam() const;
    // Takes the camera's current values; false when they cannot be read.
    bool ReadCamera();
    void OnTriggerIn(int mode) { triggerIn = mode; }
    void OnTriggerOut(int mode) { triggerOut = mode; }
    void OnLevel(int value);
    void DoApply();
    // What OK and Cancel do before the dialog closes (each posts the close message).
    void OnOk();
    void OnCancel();

    int triggerIn = 0;
    int level = 0;
    int triggerOut = 0;
    bool restartLive = false;

private:
    bool Read(int& in, int& out, int& outLevel) const;
    void CloseMessage();

    VykCmdProcIF* cmdProc_;
};
