#pragma once

#include "app/shell/FrameTimingRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class CPropertyFunc;
class CPuxCtrlIF;
class VykCmdProcIF;
class VykFrameUiIF;

// The main frame's decisions, without a window: the messages addressed to the frame, the page
// openers, the commands and their enable rules, the capture and time-lapse timer ticks, the
// naming of capture files and the close and minimise rules. Everything runs on the GUI thread;
// what it shows goes through the frame's window interface and ShowPrompt.
class VykFrameCore {
public:
    static constexpr int kCaptureTimer = 2;
    static constexpr int kTimeLapseTimer = 3;
    static constexpr int kCapturePeriodMs = 250;
    static constexpr int kTimeLapsePeriodMs = 20;
    // Accelerator tables: 228 always, 4113 adds "+" and "-" while no free-text edit has the focus.
    static constexpr int kAccelTable = 228;
    static constexpr int kAccelTableZoom = 4113;

    // The next running number of capture files in a folder for an extension.
    using NumberSource = std::function<int(const std::string& folder, const std::string& extension)>;

    explicit VykFrameCore(VykFrameUiIF& ui);

    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    VykCmdProcIF* CmdProc() const { return cmdProc_; }
    // The sheet's Fluorescence page runs this frame's capture command for its scene.
    void SetSheet(CPropertyFunc* sheet);
    // The driver wrapper that validates driver images; the process's wrapper unless set.
    void SetDriver(CPuxCtrlIF* driver) { driver_ = driver; }
    // Replaces the command processor's next-number search (tests hand in taken numbers).
    void SetNumberSource(NumberSource source) { numberSource_ = std::move(source); }
    void SetFrameMode(int mode) { frameMode_ = mode; }
    int GetFrameMode() const { return frameMode_; }
    int CurrentPage() const { return currentPage_; }
    int PreviousPage() const { return previousPage_; }

    // A posted application message addressed to the frame.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam);
    intptr_t OnImgForced(intptr_t wParam, intptr_t lParam);
    void OnImgFailed(intptr_t reason);
    void OnImgStatus(intptr_t kind, intptr_t value);
    void OnProblem();
    intptr_t OnContinueCapture();

    // Opens a control-panel page; answers the page index that is current afterwards.
    int ShowPage(int index);
    void PostNewDataToPage(int index);

    // A command of the frame by id; false when the id is not the frame's.
    bool OnCommand(int id);
    // Whether the capture command (32774) is enabled.
    bool IsCaptureEnabled();
    void OnToggleLive();
    void OnStartLive();
    void OnStopLive();
    int StartLiveView();
    void OnCapture();
    void OnRecSingleImage();
    void OnToggleTextStamp(int index);
    void OnToggleTextStamps();
    void OnToggleControlPanel();
    void OnEnterKey();
    void OnInternalSettings();
    void UpdateStatusPanes();

    // Timers and the capture's end.
    void StartCaptureTimer(int timeoutMs);
    void KillCaptureTimer();
    void StartTimeLapseTimer();
    void KillTimeLapseTimer();
    void OnTimer(int id);
    void AfterCapture();
    void EndTimeLapse(bool showGallery);
    void ShowFirmwareUpdate();
    void HideFirmwareUpdate();
    // A recording's start: the overwrite answer of the last series no longer holds.
    void ClearOverwriteConfirmed() { overwriteConfirmed_ = false; }

    // 1 name set, 2 no name (empty folder or "cancel" chosen), 0 file dialog cancelled.
    int MakeCaptureFileName();
    std::string BuildFileNames(bool open, int mode);

    void ShowHelpDialog();

    // True when the frame is to close (the program ends); in TWAIN mode 4 only the close
    // request goes to the TWAIN client.
    bool OnClose();
    void OnMinimize();
    void OnRestore();

    // A free-text edit has the keyboard focus.
    bool IsBusy() const;
    int AcceleratorTable() const { return IsBusy() ? kAccelTable : kAccelTableZoom; }

    void ResetFrameTiming();
    const FrameTimingRecord& TimingRecord(int index) const { return timing_[index]; }

private:
    CPuxCtrlIF* Driver() const;
    bool OpenPage(int index);
    int NextNumber(const std::string& folder, const std::string& extension);
    int ConfirmExistingFile(std::string& path, int format);

    VykFrameUiIF& ui_;
    VykCmdProcIF* cmdProc_ = nullptr;
    CPropertyFunc* sheet_ = nullptr;
    CPuxCtrlIF* driver_ = nullptr;
    NumberSource numberSource_;
    FrameTimingRecord timing_[3];
    int timeLapseTimer_ = 0;
    int captureTimer_ = 0;
    bool timeLapseRunning_ = false;
    bool overwriteConfirmed_ = false;
    int captureTimeoutMs_ = 0;
    int captureWaitedMs_ = 0;
    int currentPage_ = 1;
    int previousPage_ = 1;
    int frameMode_ = 0;
    int busy_ = 0;
};
