#pragma once

#include "app/shell/FluorChannel.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class VykCmdProcIF;

// What the scene capture dialog shows.
struct FluorSceneView {
    std::string instruction;
    std::string label;
    // 0x00BBGGRR; 0 (black) for the RGB colour shot.
    std::uint32_t swatch = 0;
    bool captureEnabled = true;
    bool cancelEnabled = true;
};

// The scene capture dialog's rules without its window: it steps through the used channels in
// channel order (the skipped channel left out), sets each one's colour mode and exposure,
// runs a capture per channel and tells the page which channel comes next; at its end it
// restores what it changed. The page's messages are sent synchronously on the GUI thread.
class FluorScenePresenter {
public:
    // Sends `msg` (wParam, lParam) to the page.
    using PageMessage = std::function<void(unsigned msg, intptr_t wParam, intptr_t lParam)>;

    FluorScenePresenter(VykCmdProcIF* cmdProc, PageMessage toPage);

    // Set by the page before each scene.
    void SetChannels(std::span<const FluorChannel> channels, int skipped, int rgbShot);
    // Runs the main frame's capture command.
    void SetCapture(std::function<void()> capture) { capture_ = std::move(capture); }
    // Shows the colour mode the camera now has in the image window's button.
    void SetColorModeButton(std::function<void()> update) { colorModeButton_ = std::move(update); }

    const FluorSceneView& View() const { return view_; }
    int CurrentChannel() const { return current_; }

    void OnInitDialog();
    void OnCapture();
    // WM_IMAGE_CAPTURED: wParam 1 when the capture was stored.
    void OnCaptureStored(bool stored);
    void OnCancel();
    // The window is going: restores file name, scene mode, exposure, the TWAIN capture flag,
    // auto exposure and the colour mode.
    void OnDestroy();

private:
    int NextChannel(int after) const;
    void ShowChannel();
    void SetColorMode(int mode);

    VykCmdProcIF* cmdProc_;
    PageMessage toPage_;
    std::function<void()> capture_;
    std::function<void()> colorModeButton_;
    std::span<const FluorChannel> channels_;
    int skipped_ = -1;
    int rgbShot_ = -1;
    int current_ = -1;
    bool savedTwainFlag_ = false;
    bool wasRgb_ = false;
    unsigned savedAutoExposure_ = 0;
    double savedExposure_ = 1.0;
    std::string savedFileName_;
    FluorSceneView view_;
};
