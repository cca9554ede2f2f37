#pragma once

#include <array>
#include <string>

// The main frame's status bar. Stand-in until the real status-bar code is built: seven plain
// text panes with the setters the frame and the image window call; the window that shows them
// follows PaneChanged. Filling the profile list is recorded.
class VykStatusBar {
public:
    static constexpr int kPaneCount = 7;

    virtual ~VykStatusBar() = default;
    void FillProfileCombo();
    // The position and colour panes of the image window's pixel information.
    virtual void SetPosText(int x, int y);
    virtual void SetRgbText(int blue, int green, int red);
    // Pane 1 position, 2 colour.
    virtual void SetPaneText(int pane, const std::string& text);
    // The information text (pane 0).
    void SetInfoText(const std::string& text) { SetPane(0, text); }
    // Pane 3: -2 no image, -1 loaded image, 0 live stopped, a rate otherwise.
    void SetFpsText(int value);
    // The text pane (pane 6).
    void SetTextPane(const std::string& text) { SetPane(6, text); }
    const std::string& PaneText(int pane) const { return panes_[static_cast<size_t>(pane)]; }

protected:
    virtual void PaneChanged(int) {}

private:
    void SetPane(int pane, const std::string& text);

    std::array<std::string, kPaneCount> panes_;
};
