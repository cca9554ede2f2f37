#pragma once

#include "app/shell/SmallComboItems.h"

#include <array>
#include <string>
#include <vector>

class VykCmdProcIF;

// The main frame's status bar without its window: the seven panes' texts and widths, the
// three lists (profile, camera, shading) with their filling and choice handlers, the
// frame-info flag and the ready flag that keeps the notifications of filling from starting a
// handler. The window (VykStatusBarView) shows the panes and mirrors the lists.
class VykStatusBar {
public:
    static constexpr int kPaneCount = 7;
    enum Pane : int { kMessagePane = 0, kListPane = 1, kInfoPane = 2, kFpsPane = 3, kZoomPane = 4, kPosPane = 5, kRgbPane = 6 };
    enum ListId : int { kProfileList = 1, kCameraList = 2, kShadingList = 3 };
    static constexpr int kListWidth = 100;
    static constexpr int kListHeight = 18;
    static constexpr int kCameraDropDownExtra = 80;

    explicit VykStatusBar(VykCmdProcIF* cmdProc = nullptr);
    virtual ~VykStatusBar() = default;
    VykStatusBar(const VykStatusBar&) = delete;
    VykStatusBar& operator=(const VykStatusBar&) = delete;

    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    // The initial pane texts; each list selects its first entry.
    void Create();
    // Width of pane `pane` in pixels (pane 0 stretches from this width).
    int PaneWidth(int pane) const;
    // The widest texts a pane shows, which size it by the font in use.
    std::vector<std::string> PaneSamples(int pane) const;

    // Pane 3: -2 no image, -1 loaded image, 0 live stopped, a rate of live above 0, the negated
    // rate while the detail window is shown.
    void SetFpsText(double value);
    void SetRatioText(int numerator, int denominator);
    void SetScaleText(double scale);
    void SetPosText(int x, int y);
    void SetRgbText(int r, int g, int b);
    // The message pane's text.
    void SetMessageText(const std::string& text) { SetPane(kMessagePane, text); }
    // Part 0..2 of the status text, shown only while frame info is on.
    void SetInfoText(const std::string& text, int part = 0);
    // The "LogInfo in status line" option: also blanks the status text.
    void SetFrameInfoShown(bool on);
    bool IsFrameInfoShown() const { return showFrameInfo_; }

    void FillProfileCombo();
    // The selection-change notification of list `id`.
    void OnSelChange(int id);

    const std::string& PaneText(int pane) const { return panes_[static_cast<size_t>(pane)]; }
    SmallComboItems& List(int id) { return lists_[static_cast<size_t>(id - 1)]; }
    bool IsReady() const { return ready_; }
    int DefaultEntry() const { return defaultEntry_; }

protected:
    // Text panes are written only while the bar's window exists.
    virtual bool HasWindow() const { return true; }
    virtual void PaneChanged(int) {}
    // The "Switch to 'myLast'" question: false on Cancel; `choice` 0 load the latest version,
    // 1 use the current settings (preset by the caller).
    virtual bool AskUseLast(int& choice);

private:
    void SetPane(int pane, const std::string& text);
    void FillProfiles();
    void FillShading();
    void FillCameras();
    void OnProfileChoice();
    void OnCameraChoice();
    void OnShadingChoice();

    VykCmdProcIF* cmdProc_;
    std::array<SmallComboItems, 3> lists_;
    int defaultEntry_ = -1;
    std::array<std::string, kPaneCount> panes_;
    std::array<std::string, 3> infoTexts_;
    bool showFrameInfo_ = false;
    bool ready_ = true;
};
