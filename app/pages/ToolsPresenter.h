#pragma once

class VykCmdProcIF;

// The Tools page's camera-settings group without its widgets: what the refresh reads of the
// active camera (cooling, trigger, scanner, intensity correction) and the two toggles, each
// read back from the command processor after the change.
class ToolsPresenter {
public:
    explicit ToolsPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    void Refresh();
    void OnCooling();
    void OnIntensityCorrection();

    // Cooling: an open camera that is not a USB camera.
    bool coolingEnabled = false;
    bool coolingOn = false;
    bool triggerEnabled = false;
    // "Scanner...", its label and the intensity correction: a scanner camera.
    bool scannerEnabled = false;
    bool intensityOn = false;

private:
    VykCmdProcIF* cmdProc_;
};
