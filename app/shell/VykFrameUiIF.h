#pragma once

#include <cstdint>
#include <string>

// The values the "Additional settings" dialog shows and returns: the focus-stacking set and
// the driver's sharpness value.
struct InternalSettingsValues {
    int setIndex = 0;
    int filterWidth = 0;
    int alignRangeX = 0;
    int alignRangeY = 0;
    double alignThreshold = 0.0;
    double sharpness = 0.0;
};

// What the main frame's decisions ask of its windows and dialogs. The frame window answers
// with widgets; tests answer with a script. Message boxes go through ShowPrompt.
class VykFrameUiIF {
public:
    virtual ~VykFrameUiIF() = default;

    // The modeless capture dialog: created centred on the frame and shown.
    virtual void CreateCaptureDialog() = 0;
    virtual bool HasCaptureDialog() const = 0;
    virtual void DestroyCaptureDialog() = 0;
    virtual void SetCaptureDialogTitle(const std::string& text) = 0;
    // Text of control 4049 or 4050.
    virtual void SetCaptureDialogText(int control, const std::string& text) = 0;
    // Shows or hides control 4050 or the progress bar 2117.
    virtual void ShowCaptureDialogItem(int control, bool show) = 0;
    virtual intptr_t SendToCaptureDialog(unsigned msg, intptr_t wParam, intptr_t lParam) = 0;
    virtual void DestroyTimeLapseDialog() = 0;

    // The frame's timers (2 capture, 3 time lapse).
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    virtual void UpdateLiveButton() = 0;
    // Column 0 of the frame's splitter, laid out again.
    virtual void SetControlColumn(int width, int minimum) = 0;
    virtual void SetStatusInfoText(const std::string& text) = 0;
    virtual void SetStatusFpsText(int value) = 0;
    // The control-panel view repaints and its toolbar follows the command state.
    virtual void RefreshControlView() = 0;

    // Image window and gallery.
    virtual void RecalcImageView() = 0;
    virtual void UpdateNaviState() = 0;
    virtual bool IsGalleryShown() const = 0;
    virtual void ShowGallery() = 0;
    virtual bool IsGalleryRenaming() const = 0;
    virtual void EndGalleryRename() = 0;

    // Modal dialogs. The capture-done dialog answers 0 cancel, 1 new name, 2 overwrite, or -1
    // when it was closed without an answer.
    virtual int RunCaptureDoneDialog(const std::string& fileName, int preset) = 0;
    // A file dialog; `filter` in the resource form "Text|pattern|...||". Empty when cancelled.
    virtual std::string RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                                      const std::string& filter) = 0;
    virtual bool RunInternalSettings(InternalSettingsValues& values) = 0;
    virtual void RunHelpBox() = 0;
};
