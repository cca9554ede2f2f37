#pragma once

#include <string>

class VykCmdProcIF;

// What the additional settings dialog shows, read from the command processor.
struct InternalSettingsState {
    bool logInfo = false;
    bool logFile = false;
    int logEntry = 0;          // 0 Minimum (3), 1 Medium (5), 2 Detailed (6)
    int scanSteps = -1;        // -1 indeterminate: no scanner camera
    bool captureWithoutLive = false;
    bool blindImage = false;
    bool saveAwbImages = false;
    bool showSkipped = false;  // display option 8
    bool imageThread = false;  // display option 9
    bool doNot[3] = {};        // display options 0, 1, 2 off
    bool marginNotProcessed = false;
    bool matrixOn = false;
    bool matrixInRaw = false;
    bool matrixLocationEnabled = false;
    bool processingInCallback = false;
    int callbackMode = 0;      // 2 sleep, 4 copy, 8 copy and show, 0 none
    bool callbackModesEnabled = false;
    bool delayEnabled = false;
    std::string delay;
    std::string threshold;
    bool thresholdEnabled = false;
    std::string scanDelay;
    bool scanDelayEnabled = false;
    int gammaEntry = 0;
    int puxSdkEntry = 0;
    int pixClock = 1;          // 1 12 MHz, 2 18/24 MHz
    bool fastClockEnabled = true;
    int packSize = 1;          // 1 small, 2 large
};

// The additional settings dialog's rules without its window: each control acts at once on the
// command processor; Cancel puts back gamma, colour matrix, log info and log file as they were
// at the opening; the three typed values are parsed without regard to locale and clamped.
class InternalSettingsPresenter {
public:
    explicit InternalSettingsPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    // Reads everything and keeps what Cancel restores.
    void Open();
    InternalSettingsState Read() const;

    void ToggleLogInfo();
    void ToggleLogFile();
    void SetLogEntry(int entry);
    void ToggleScanSteps();
    void ToggleCaptureWithoutLive();
    void ToggleBlindImage();
    void SetSaveAwbImages(bool on);
    // Options 8 and 9 take the tick; options 0, 1 and 2 ("Do NOT ...") its opposite.
    void SetDisplayOption(int option, bool ticked);
    void SetMarginNotProcessed(bool ticked);
    void SetColorMatrix(bool on, bool inRaw);
    void SetProcessingInCallback(bool ticked);
    void SetCallbackMode(int flag);
    void SetGammaEntry(int entry);
    void SetPuxSdkEntry(int entry);
    void SetMergeEntry(int entry);
    void SetPixClock(int mode);
    void SetPackSize(int mode);
    // The typed values as their controls lose the focus (and at OK).
    void ApplyThreshold(const std::string& text);
    void ApplyCallbackDelay(const std::string& text);
    void ApplyScanDelay(const std::string& text);
    // The manual firmware update of the active camera.
    void UpdateFirmware();
    void Cancel();

    // The measurement layer's free-form distance: its global value while the measurement page
    // exists, else 3; stored back (clamped) only while the page exists.
    int FreeFormDistance() const;
    void StoreFreeFormDistance(int distance);

    static int EntryOfLevel(int level);
    static int LevelOfEntry(int entry);

private:
    VykCmdProcIF* cmdProc_;
    int gammaAtOpen_ = 0;
    unsigned matrixFlagsAtOpen_ = 0;
    bool logInfoAtOpen_ = false;
    bool logFileAtOpen_ = false;
};
